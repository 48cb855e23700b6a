/*
 * Turns the CSV text of a sample list into checked rows and back, and finds, loads and saves the
 * file that holds it. Loading runs from the file's bytes through ParseSampleList, which locates
 * the columns by header, passes each line to ReadSampleRow and finally compares rows of one name
 * with each other. The first problem ends the reading: a sentence goes into the error string and
 * no partial list is returned. Saving goes the other way through SampleListText, which writes the
 * columns and words the parser accepts.
 */
#include "quantification/sample_list.h"

#include <algorithm>
#include <cctype>

#include "quantification/csv.h"

namespace quantification {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips spaces and tabs at the ends only; those inside a name stay, so "Std 1" and "Std  1" are
// different names.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Also true for a record without fields, so rows of bare commas and blank lines are treated alike.
bool AllEmpty(const CsvRecord& fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& f) { return Trimmed(f).empty(); });
}

} // namespace

const char* SampleTypeName(SampleType type) {
    switch (type) {
    case SampleType::standard:
        return "standard";
    case SampleType::blank:
        return "blank";
    case SampleType::sample:
        break;
    }
    return "sample";
}

// Case and outer blanks do not matter: " Standard " is read as standard. Empty text matches
// nothing.
std::optional<SampleType> SampleTypeFromName(std::string_view name) {
    const std::string n = Lower(Trimmed(name));
    for (SampleType t : {SampleType::standard, SampleType::blank, SampleType::sample})
        if (n == SampleTypeName(t))
            return t;
    return std::nullopt;
}

std::string SampleListFileName(const std::string& dataFileName) {
    const auto slash = dataFileName.find_last_of('/');
    const auto dot = dataFileName.find_last_of('.');
    // The dot must come after the start of the file name, so one in a directory does not count:
    // "runs.d/run1" has its last dot at 4 and its name at 7, and becomes
    // "runs.d/run1.samples.csv".
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A leading dot starts a hidden name, not an extension.
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return (hasExtension ? dataFileName.substr(0, dot) : dataFileName) + ".samples.csv";
}

std::optional<ReplicateContradiction>
FindReplicateContradiction(const std::vector<SampleRow>& rows) {
    // Going through the later rows on the outside returns the pair that shows up first when
    // reading downwards: with A at 2, B at 5 and A at 3 the result is earlier 0, later 2. Names
    // are compared exactly, case included. The excluded mark is not compared, so one replicate may
    // be left out while the others count.
    for (std::size_t later = 1; later < rows.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const SampleRow& a = rows[earlier];
            const SampleRow& b = rows[later];
            if (a.name == b.name && (a.type != b.type || a.concentration != b.concentration))
                return ReplicateContradiction{earlier, later};
        }
    return std::nullopt;
}

std::string ReplicateContradictionText(const std::vector<SampleRow>& rows,
                                       const ReplicateContradiction& c,
                                       const std::string& earlierPlace) {
    const auto described = [](const SampleRow& r) {
        std::string text = std::string("a ") + SampleTypeName(r.type);
        if (r.type == SampleType::standard && r.concentration)
            text += " of " + CsvNumber(*r.concentration);
        return text;
    };
    // The word "here" stands for the later row, so the caller has to put that row's place in
    // front, as ParseSampleList does with its line number.
    return "'" + rows[c.later].name + "' is " + described(rows[c.later]) + " here but " +
           described(rows[c.earlier]) + " on " + earlierPlace +
           "; rows of one name are replicates of one solution";
}

// Checks name, then type, then concentration, and sets error only when it returns nullopt. The
// excluded mark is not handled here; it stays false until the caller sets it.
std::optional<SampleRow> ReadSampleRow(const std::string& name, const std::string& type,
                                       const std::string& concentration, std::string& error) {
    SampleRow row;
    row.name = Trimmed(name);
    if (row.name.empty()) {
        error = "a row has no name";
        return std::nullopt;
    }
    const auto t = SampleTypeFromName(type);
    if (!t) {
        error = "'" + type + "' is not a type: standard, blank or sample";
        return std::nullopt;
    }
    row.type = *t;
    const std::string c = Trimmed(concentration);
    if (c.empty()) {
        if (row.type == SampleType::standard) {
            error = "the standard '" + row.name + "' has no concentration";
            return std::nullopt;
        }
        // Storing an explicit zero makes a blank with an empty field equal to a replicate that
        // spells out 0, which FindReplicateContradiction would otherwise report.
        if (row.type == SampleType::blank)
            row.concentration = 0.0;
        return row;
    }
    // Reached only with a concentration present, which for a sample is refused rather than
    // dropped.
    if (row.type == SampleType::sample) {
        error = "the sample '" + row.name +
                "' has a concentration; a sample's is found, so leave it empty";
        return std::nullopt;
    }
    const auto value = ReadCsvNumber(c);
    if (!value) {
        error = "'" + c + "' is not a number (a point as decimal separator) for the concentration";
        return std::nullopt;
    }
    if (*value < 0) {
        error = "the concentration " + c + " is below zero";
        return std::nullopt;
    }
    row.concentration = *value;
    return row;
}

std::optional<SampleList> ParseSampleList(std::string_view text, std::string& error) {
    std::string csvError;
    const auto records = ParseCsv(text, csvError);
    if (!records) {
        error = csvError;
        return std::nullopt;
    }
    // These pointers refer into records, which must stay unchanged while they are used. Each
    // CsvLine carries its own line number, so messages stay right when blank lines are skipped.
    std::vector<const CsvLine*> lines;
    for (const auto& r : *records)
        if (!AllEmpty(r.fields))
            lines.push_back(&r);
    if (lines.empty()) {
        error = "the file is empty; it needs the header name,type,concentration,unit and a row "
                "per injection";
        return std::nullopt;
    }
    // Columns by their header names.
    const CsvRecord& header = lines.front()->fields;
    // -1 means that the header does not name the column.
    int nameColumn = -1, typeColumn = -1, concentrationColumn = -1, unitColumn = -1,
        excludedColumn = -1;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string h = Lower(Trimmed(header[i]));
        // Picks the variable that receives the column's index; an unknown header gives null and is
        // passed over. A value already at 0 or above shows that the name occurred before.
        int* column = h == "name"            ? &nameColumn
                      : h == "type"          ? &typeColumn
                      : h == "concentration" ? &concentrationColumn
                      : h == "unit"          ? &unitColumn
                      : h == "excluded"      ? &excludedColumn
                                             : nullptr;
        if (!column)
            continue;
        if (*column >= 0) {
            error = "line " + std::to_string(lines.front()->line) + ": the column " + h +
                    " is named twice";
            return std::nullopt;
        }
        *column = static_cast<int>(i);
    }
    std::string missing;
    for (auto [column, name] : {std::pair{nameColumn, "name"}, std::pair{typeColumn, "type"}})
        if (column < 0)
            missing += std::string(missing.empty() ? "" : " and ") + name;
    if (!missing.empty()) {
        error = "the header has no column " + missing +
                " (it must name the columns name,type,concentration,unit)";
        return std::nullopt;
    }
    // A missing column and a row shorter than the header both read as empty text, so spreadsheets
    // that drop trailing empty cells cause no error by that alone.
    const auto field = [](const CsvRecord& r, int column) -> std::string {
        return column >= 0 && static_cast<std::size_t>(column) < r.size() ? r[column]
                                                                          : std::string();
    };
    SampleList list;
    std::vector<int> lineOf; // each row's line in the file
    bool unitGiven = false;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const CsvLine& line = *lines[k];
        const std::string where = "line " + std::to_string(line.line) + ": ";
        // Checked before ReadSampleRow, which would see an empty field and quietly give a blank
        // the concentration zero.
        if (concentrationColumn < 0 &&
            SampleTypeFromName(field(line.fields, typeColumn)) != SampleType::sample) {
            error = where + "a standard or blank needs the column concentration, which the "
                            "header does not name";
            return std::nullopt;
        }
        std::string rowError;
        auto row = ReadSampleRow(field(line.fields, nameColumn), field(line.fields, typeColumn),
                                 field(line.fields, concentrationColumn), rowError);
        if (!row) {
            error = where + rowError;
            return std::nullopt;
        }
        const std::string excluded = Lower(Trimmed(field(line.fields, excludedColumn)));
        if (excluded == "yes" || excluded == "true" || excluded == "1")
            row->excluded = true;
        else if (!excluded.empty() && excluded != "no" && excluded != "false" && excluded != "0") {
            error = where + "'" + excluded + "' in the column excluded is neither yes nor empty";
            return std::nullopt;
        }
        const std::string unit = Trimmed(field(line.fields, unitColumn));
        if (!unit.empty()) {
            // The first unit given sets the list's unit, wherever it stands; rows with an empty
            // unit are not compared. After "umol/L", a later "mmol/L" is an error, as no
            // conversion is made.
            if (unitGiven && unit != list.unit) {
                error = where + "the unit '" + unit + "' differs from the list's unit '" +
                        list.unit + "'";
                return std::nullopt;
            }
            list.unit = unit;
            unitGiven = true;
        }
        list.rows.push_back(std::move(*row));
        // Grows together with list.rows, so the same index finds a row and its line.
        lineOf.push_back(line.line);
    }
    if (list.rows.empty()) {
        error = "the file has a header but no rows";
        return std::nullopt;
    }
    // Needs all the rows, so it runs last. Row indices differ from line numbers because of the
    // header and any blank lines, hence the lookup in lineOf.
    if (const auto c = FindReplicateContradiction(list.rows)) {
        error =
            "line " + std::to_string(lineOf[c->later]) + ": " +
            ReplicateContradictionText(list.rows, *c, "line " + std::to_string(lineOf[c->earlier]));
        return std::nullopt;
    }
    return list;
}

std::string SampleListText(const SampleList& list) {
    const bool anyExcluded = std::any_of(list.rows.begin(), list.rows.end(),
                                         [](const SampleRow& r) { return r.excluded; });
    CsvRecord header{"name", "type", "concentration", "unit"};
    if (anyExcluded)
        header.push_back("excluded");
    std::string out = CsvRecordText(header);
    bool first = true;
    for (const SampleRow& row : list.rows) {
        // A sample's concentration is written empty because ReadSampleRow refuses one that has a
        // value.
        CsvRecord fields{row.name, SampleTypeName(row.type),
                         row.type == SampleType::sample ? "" : CsvNumber(row.concentration),
                         first ? list.unit : ""};
        // Every row needs this field once the header has the column; an empty one reads back as
        // not excluded.
        if (anyExcluded)
            fields.push_back(row.excluded ? "yes" : "");
        out += CsvRecordText(fields);
        first = false;
    }
    return out;
}

SampleListLoad LoadSampleList(const std::string& path) {
    // A list of injections is a few kilobytes; anything far larger is not one.
    constexpr std::size_t largest = 4 << 20;
    SampleListLoad load;
    // Asking for one byte more than the limit lets the size check below tell a file of exactly
    // 4194304 bytes from a larger one.
    ReadResult read = ReadWholeFile(path, largest + 1);
    load.status = read.status;
    // A missing list is a normal outcome and leaves error empty, unlike the failures below.
    if (read.status == ReadStatus::Missing)
        return load;
    if (read.status == ReadStatus::Failed) {
        load.error = read.error.message() + ".";
        return load;
    }
    if (read.bytes.size() > largest) {
        load.status = ReadStatus::Failed;
        load.error = path + ": too large for a sample list.";
        return load;
    }
    std::string error;
    load.list = ParseSampleList(
        std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
        error);
    // The file was read, so status still reports success at this point and must be changed to
    // Failed. The parser's sentence comes without path or full stop, and both are added here.
    if (!load.list) {
        load.status = ReadStatus::Failed;
        load.error = path + ": " + error + ".";
    }
    return load;
}

std::optional<FileError> SaveSampleList(const std::string& path, const SampleList& list) {
    const std::string text = SampleListText(list);
    return WriteFileAtomically(path, text.data(), text.size());
}

} // namespace quantification

/*
 * Turns the bytes of a sample list into checked rows, and a list back into CSV text.
 * ParseSampleList settles the encoding and separator, finds the columns from the header, sends
 * each later line through ReadSampleRow, and last compares the rows with one another. Reading
 * stops at the first refusal, which comes back as nullopt with a sentence in `error`.
 * SampleListText writes the form that ParseSampleList reads, so names and columns must change in
 * both together. No state is kept between calls.
 */
#include "quantification/sample_list.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>

#include "core/csv.h"
#include "quantification/sample_list_dialect.h"

namespace quantification {

namespace {

// The cast is needed because std::tolower is undefined for negative values, which bytes from 0x80
// up become where char is signed. It works byte by byte, so in the C locale the accented letters
// of UTF-8 keep their case.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Blank text has no first character to keep; going on would hand npos to substr, which throws
    // std::out_of_range.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// A record without fields counts as empty too, since all_of over nothing is true.
bool AllEmpty(const CsvRecord& fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& f) { return Trimmed(f).empty(); });
}

} // namespace

// These words go into the file and are what SampleTypeFromName compares against, so changing one
// makes lists already saved unreadable.
const char* SampleTypeName(SampleType type) {
    switch (type) {
    case SampleType::standard:
        return "standard";
    case SampleType::blank:
        return "blank";
    case SampleType::addition:
        return "addition";
    case SampleType::check:
        return "check";
    case SampleType::sample:
        break;
    }
    return "sample";
}

// Tries each type's SampleTypeName against the trimmed, lower-cased text, so " Standard" matches.
// A type added to the enum must join this loop too, or it could be written but not read back.
std::optional<SampleType> SampleTypeFromName(std::string_view name) {
    const std::string n = Lower(Trimmed(name));
    for (SampleType t : {SampleType::standard, SampleType::blank, SampleType::sample,
                         SampleType::addition, SampleType::check})
        if (n == SampleTypeName(t))
            return t;
    return std::nullopt;
}

std::string SampleListFileName(const std::string& dataFileName) {
    return SidecarFileName(dataFileName, ".samples.csv");
}

std::optional<ReplicateContradiction>
FindReplicateContradiction(const std::vector<SampleRow>& rows) {
    // The first row of each name, by a hash of the names: one pass, however long the list.
    std::unordered_map<std::string_view, std::size_t> first;
    // The keys are views into the names in `rows`, so the vector must not change while the map
    // lives.
    first.reserve(rows.size());
    for (std::size_t later = 0; later < rows.size(); ++later) {
        // emplace leaves an existing entry alone, so `it` still points at the first row of the
        // name. Comparing with that row is enough, because the rows in between have already agreed
        // with it.
        const auto [it, inserted] = first.emplace(rows[later].name, later);
        if (inserted)
            continue;
        const SampleRow& a = rows[it->second];
        const SampleRow& b = rows[later];
        // A sample measured alone and with its additions: one name, each its own amount.
        const auto ofSample = [](const SampleRow& r) {
            return r.type == SampleType::sample || r.type == SampleType::addition;
        };
        if (ofSample(a) && ofSample(b))
            continue;
        // Concentrations are compared as exact doubles. The excluded flag plays no part: a row
        // left out must still agree with its replicates.
        if (a.type != b.type || a.concentration != b.concentration)
            return ReplicateContradiction{it->second, later};
    }
    return std::nullopt;
}

// The map owns its keys because Lower returns a temporary that a view would outlive. For River A,
// River A, river a the second row finds its own spelling and passes; the third differs from row 0
// and gives the pair {0, 2}.
std::optional<ReplicateContradiction> FindNamesDifferingInCase(const std::vector<SampleRow>& rows) {
    std::unordered_map<std::string, std::size_t> first;
    first.reserve(rows.size());
    for (std::size_t later = 0; later < rows.size(); ++later) {
        const auto [it, inserted] = first.emplace(Lower(rows[later].name), later);
        if (!inserted && rows[it->second].name != rows[later].name)
            return ReplicateContradiction{it->second, later};
    }
    return std::nullopt;
}

std::string ReplicateContradictionText(const std::vector<SampleRow>& rows,
                                       const ReplicateContradiction& c,
                                       const std::string& earlierPlace) {
    const auto described = [](const SampleRow& r) {
        std::string text =
            std::string(r.type == SampleType::addition ? "an " : "a ") + SampleTypeName(r.type);
        // Two standards, or two checks, that clash differ only in the amount; without it both
        // halves of the sentence would read alike.
        if ((r.type == SampleType::standard || r.type == SampleType::check) && r.concentration)
            text += " of " + CsvNumber(*r.concentration);
        return text;
    };
    return "'" + rows[c.later].name + "' is " + described(rows[c.later]) + " here but " +
           described(rows[c.earlier]) + " on " + earlierPlace +
           "; rows of one name are replicates of one solution";
}

// Writes `error` only on failure, so callers must go by the returned optional. `excluded` comes
// back false; ParseSampleList sets it afterwards from its own column.
std::optional<SampleRow> ReadSampleRow(const std::string& name, const std::string& type,
                                       const std::string& concentration, std::string& error,
                                       bool decimalComma) {
    SampleRow row;
    row.name = Trimmed(name);
    if (row.name.empty()) {
        error = "a row has no name";
        return std::nullopt;
    }
    const auto t = SampleTypeFromName(type);
    if (!t) {
        error = "'" + type + "' is not a type: standard, blank, sample, addition or check";
        return std::nullopt;
    }
    row.type = *t;
    const std::string c = Trimmed(concentration);
    if (c.empty()) {
        if (row.type == SampleType::standard || row.type == SampleType::check) {
            error = std::string("the ") + SampleTypeName(row.type) + " '" + row.name +
                    "' has no concentration";
            return std::nullopt;
        }
        if (row.type == SampleType::addition) {
            error = "the addition to '" + row.name +
                    "' has no concentration: give the concentration added";
            return std::nullopt;
        }
        // Zero rather than no value, so that a blank left empty and its replicate typed as 0
        // compare equal in FindReplicateContradiction.
        if (row.type == SampleType::blank)
            row.concentration = 0.0;
        return row;
    }
    // Comes before the number is read, so whatever stands in a sample's field is refused, a 0
    // included.
    if (row.type == SampleType::sample) {
        error = "the sample '" + row.name +
                "' has a concentration; a sample's is found, so leave it empty";
        return std::nullopt;
    }
    const auto value = ReadListNumber(c, decimalComma);
    if (!value) {
        error = "'" + c + "' is not a number (" +
                (decimalComma ? "a point or a decimal comma" : "a point as decimal separator") +
                ") for the concentration";
        return std::nullopt;
    }
    if (*value < 0) {
        error = "the concentration " + c + " is below zero";
        return std::nullopt;
    }
    if (row.type == SampleType::blank && *value != 0) {
        error = "the blank '" + row.name + "' has the concentration " + c +
                "; a blank's is zero (or empty): make it a standard";
        return std::nullopt;
    }
    row.concentration = *value;
    return row;
}

std::optional<SampleList> ParseSampleList(std::string_view bytes, std::string& error) {
    bool converted = false;
    const std::string text = SampleListUtf8(bytes, converted);
    const char separator = FindSeparator(text);
    // A comma cannot both part the fields and mark the decimals, so decimal commas are accepted
    // only with semicolons or tabs.
    const bool decimalComma = separator != ',';
    std::string csvError;
    const auto records = ParseCsv(text, csvError, separator);
    if (!records) {
        error = csvError;
        return std::nullopt;
    }
    // Pointers into `records`, which must outlive them. Each CsvLine carries its own line number,
    // so dropping blank lines does not shift the places named in errors.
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
    int columns[6] = {-1, -1, -1, -1, -1, -1}; // by ListColumn
    std::string headerUnit;
    for (std::size_t i = 0; i < header.size(); ++i) {
        std::string unit;
        const auto column = HeaderColumn(header[i], unit);
        if (!column)
            continue;
        int& at = columns[static_cast<int>(*column)];
        // Also catches two spellings of one column, such as "sample" and "name", which
        // HeaderColumn maps to the same value. Headers it does not know were passed over above and
        // may repeat.
        if (at >= 0) {
            error = "line " + std::to_string(lines.front()->line) + ": the column " +
                    ListColumnName(*column) + " is named twice";
            return std::nullopt;
        }
        at = static_cast<int>(i);
        if (!unit.empty())
            headerUnit = unit;
    }
    // The fixed indices must follow the order of ListColumn's values; reordering the enum alone
    // would swap columns silently. A value of -1 means the header does not name the column.
    const int nameColumn = columns[0], typeColumn = columns[1], concentrationColumn = columns[2],
              unitColumn = columns[3], excludedColumn = columns[4], curveColumn = columns[5];
    std::string missing;
    for (auto [column, name] : {std::pair{nameColumn, "name"}, std::pair{typeColumn, "type"}})
        if (column < 0)
            missing += std::string(missing.empty() ? "" : " and ") + name;
    // A wrongly guessed separator can end here, with the whole header in one field, so the message
    // gives the separator and the names found.
    if (!missing.empty()) {
        std::string found;
        for (const std::string& h : header)
            found += (found.empty() ? "'" : ", '") + Trimmed(h) + "'";
        error = "the header has no column " + missing +
                " (it must name the columns name,type,concentration,unit; read with the " +
                SeparatorName(separator) + " as separator it names " + found + ")";
        return std::nullopt;
    }
    // Empty text stands both for a column the header lacks and for a row that ends early, so
    // "River A,sample" is complete under a four-column header.
    const auto field = [](const CsvRecord& r, int column) -> std::string {
        return column >= 0 && static_cast<std::size_t>(column) < r.size() ? r[column]
                                                                          : std::string();
    };
    SampleList list;
    list.unit = headerUnit;
    std::vector<int> lineOf; // each row's line in the file
    bool unitGiven = !headerUnit.empty();
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const CsvLine& line = *lines[k];
        const std::string where = "line " + std::to_string(line.line) + ": ";
        // Too many fields usually means a value was split: "Std 1,standard,2,5,umol/L" has five
        // under a four-column header, and reading on would take 2 as the concentration and 5 as
        // the unit.
        if (line.fields.size() > header.size()) {
            error = where + std::to_string(line.fields.size()) + " fields where the header names " +
                    std::to_string(header.size()) + " (separated by " + SeparatorName(separator) +
                    "s" +
                    (separator == ',' ? "; a number with a decimal comma needs quotes or a "
                                        "semicolon as separator)"
                                      : ")");
            return std::nullopt;
        }
        const auto type = SampleTypeFromName(field(line.fields, typeColumn));
        // Checked before ReadSampleRow, which would take a blank's absent field as zero and would
        // blame a standard's row instead of the header.
        if (concentrationColumn < 0 && type != SampleType::sample) {
            error = where +
                    (type == SampleType::addition ? "an addition"
                     : type == SampleType::check  ? "a check standard"
                                                  : "a standard or blank") +
                    " needs the column concentration, which the header does not name";
            return std::nullopt;
        }
        std::string rowError;
        auto row = ReadSampleRow(field(line.fields, nameColumn), field(line.fields, typeColumn),
                                 field(line.fields, concentrationColumn), rowError, decimalComma);
        if (!row) {
            error = where + rowError;
            return std::nullopt;
        }
        // An unknown word such as "x" is refused rather than read as no, which would bring the row
        // into the calculation unnoticed.
        const std::string excluded = Lower(Trimmed(field(line.fields, excludedColumn)));
        if (excluded == "yes" || excluded == "true" || excluded == "1")
            row->excluded = true;
        else if (!excluded.empty() && excluded != "no" && excluded != "false" && excluded != "0") {
            error = where + "'" + excluded + "' in the column excluded is neither yes nor empty";
            return std::nullopt;
        }
        // The first unit met, in the header or on a row, becomes the list's. Later ones must match
        // it exactly, case included: "mg/L" and "mg/l" clash.
        const std::string unit = Trimmed(field(line.fields, unitColumn));
        if (!unit.empty()) {
            if (unitGiven && unit != list.unit) {
                error = where + "the unit '" + unit + "' differs from the list's unit '" +
                        list.unit + "'";
                return std::nullopt;
            }
            list.unit = unit;
            unitGiven = true;
        }
        const std::string curve = Trimmed(field(line.fields, curveColumn));
        if (!curve.empty()) {
            if (!list.curve.empty() && curve != list.curve) {
                error = where + "the curve '" + curve + "' differs from the list's curve '" +
                        list.curve + "'";
                return std::nullopt;
            }
            list.curve = curve;
        }
        list.rows.push_back(std::move(*row));
        lineOf.push_back(line.line);
    }
    if (list.rows.empty()) {
        error = "the file has a header but no rows";
        return std::nullopt;
    }
    const auto lineText = [&](std::size_t row) { return "line " + std::to_string(lineOf[row]); };
    // Runs before the replicate check, which takes names as written: "Std 1" at 2 and "std 1" at 5
    // would pass there as two solutions.
    if (const auto c = FindNamesDifferingInCase(list.rows)) {
        error = lineText(c->later) + ": '" + list.rows[c->later].name + "' differs from '" +
                list.rows[c->earlier].name + "' on " + lineText(c->earlier) +
                " only in case; replicates need the same name, other solutions another one";
        return std::nullopt;
    }
    if (const auto c = FindReplicateContradiction(list.rows)) {
        error = lineText(c->later) + ": " +
                ReplicateContradictionText(list.rows, *c, lineText(c->earlier));
        return std::nullopt;
    }
    return list;
}

// The optional columns are added in the same order to the header and to each row, excluded before
// curve; out of step, values would land under the wrong name.
std::string SampleListText(const SampleList& list) {
    const bool anyExcluded = std::any_of(list.rows.begin(), list.rows.end(),
                                         [](const SampleRow& r) { return r.excluded; });
    CsvRecord header{"name", "type", "concentration", "unit"};
    if (anyExcluded)
        header.push_back("excluded");
    if (!list.curve.empty())
        header.push_back("curve");
    std::string out = CsvRecordText(header);
    bool first = true;
    for (const SampleRow& row : list.rows) {
        // A sample's field stays empty whatever the row holds, because ReadSampleRow refuses a
        // sample with a concentration.
        CsvRecord fields{row.name, SampleTypeName(row.type),
                         row.type == SampleType::sample ? "" : CsvNumber(row.concentration),
                         first ? list.unit : ""};
        if (anyExcluded)
            fields.push_back(row.excluded ? "yes" : "");
        if (!list.curve.empty())
            fields.push_back(first ? list.curve : "");
        out += CsvRecordText(fields);
        first = false;
    }
    return out;
}

// ParseSampleList is handed over as the parser of the bytes. The limit, 32 << 20, is 33,554,432
// bytes.
SampleListLoad LoadSampleList(const std::string& path) {
    // A day's list is a few kilobytes, a year of a sequencer's some megabytes; anything far
    // larger is not one.
    auto read = LoadSidecar<SampleList>(path, 32 << 20, "a sample list", ParseSampleList);
    return {read.status, std::move(read.value), std::move(read.error)};
}

// Writes the list as it stands, without the checks of ParseSampleList, so the caller must keep
// those rules for the file to load again.
std::optional<FileError> SaveSampleList(const std::string& path, const SampleList& list) {
    const std::string text = SampleListText(list);
    return WriteFileAtomically(path, text.data(), text.size());
}

} // namespace quantification

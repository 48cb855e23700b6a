/*
 * Turns the list of a run's injections into CSV text and back, and loads and saves it as a small
 * file beside the data file. SaveInjections builds the whole text with InjectionsText before
 * anything is written; LoadInjections hands ParseInjections to the sidecar reader as its parser.
 * Parsing is strict: the first bad line ends it with a message, and no partial list is returned.
 */
#include "datafile/injection_record.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/csv.h"
#include "core/sidecar_file.h"

namespace datafile {

namespace {

// The sizes are compared first because std::equal reads b for as many characters as a has. The
// casts are needed since tolower is undefined for a negative char.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A row number as the operator sees it: a whole number from 1, digits only.
std::optional<std::size_t> RowNumber(std::string_view text) {
    // " 3 " gives 3; "0", "3.0", "+3" and a number too large for size_t give nothing. The end test
    // is what refuses "3.0", where from_chars stops at the point.
    text = Trimmed(text);
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 1)
        return std::nullopt;
    return n;
}

} // namespace

std::string InjectionsFileName(const std::string& dataFileName) {
    return SidecarFileName(dataFileName, ".injections.csv");
}

std::string InjectionsText(std::span<const Injection> injections) {
    std::string out = CsvRecordText({"row", "name", "time [s]"});
    for (const Injection& i : injections)
        out += CsvRecordText({std::to_string(i.row + 1), i.name, CsvNumber(i.time)});
    return out;
}

std::optional<std::vector<Injection>> ParseInjections(std::string_view bytes, std::string& error) {
    const auto records = ParseCsv(bytes, error);
    if (!records)
        return std::nullopt;
    const auto blank = [](const CsvLine& l) {
        return std::all_of(l.fields.begin(), l.fields.end(),
                           [](const std::string& f) { return Trimmed(f).empty(); });
    };
    auto line = records->begin();
    while (line != records->end() && blank(*line))
        ++line;
    const char* const header[] = {"row", "name", "time [s]"};
    // The field count is tested before the comparison, which walks header by the number of fields
    // in the line. A file with the header alone is accepted and gives an empty list.
    if (line == records->end() || line->fields.size() != 3 ||
        !std::equal(line->fields.begin(), line->fields.end(), std::begin(header),
                    [](const std::string& f, const char* h) { return SameWord(Trimmed(f), h); })) {
        error = "the first line is not the header 'row,name,time [s]'";
        return std::nullopt;
    }
    std::vector<Injection> injections;
    for (++line; line != records->end(); ++line) {
        // Skipped before the field count is checked, so an empty line between injections is no
        // error.
        if (blank(*line))
            continue;
        const std::string at = "line " + std::to_string(line->line) + ": ";
        if (line->fields.size() != 3) {
            error = at + std::to_string(line->fields.size()) +
                    " fields where the header has 3 (row, name, time)";
            return std::nullopt;
        }
        Injection injection;
        const auto row = RowNumber(line->fields[0]);
        if (!row) {
            error = at + "'" + line->fields[0] + "' is not a row number (1, 2, ...)";
            return std::nullopt;
        }
        injection.row = *row - 1;
        // Kept as read, spaces included; only the header words and the row number are trimmed
        // here.
        injection.name = line->fields[1];
        const auto time = ReadCsvNumber(line->fields[2]);
        if (!time || *time < 0) {
            error = at + "'" + line->fields[2] + "' is not a time in seconds from 0";
            return std::nullopt;
        }
        injection.time = *time;
        // Times must rise strictly: after 35.5 both 35.5 and 5 are refused. The first injection
        // has nothing to follow, so 0 is allowed there.
        if (!injections.empty() && injection.time <= injections.back().time) {
            error = at + "the injection at " + line->fields[2] +
                    " s does not come after the one before it";
            return std::nullopt;
        }
        injections.push_back(std::move(injection));
    }
    return injections;
}

InjectionsLoad LoadInjections(const std::string& path) {
    // A sequence of a few hundred injections is some kilobytes; a file far larger is not one.
    auto read =
        LoadSidecar<std::vector<Injection>>(path, 16 << 20, "an injections file", ParseInjections);
    return {read.status, std::move(read.value), std::move(read.error)};
}

std::optional<FileError> SaveInjections(const std::string& path,
                                        std::span<const Injection> injections) {
    const std::string text = InjectionsText(injections);
    return WriteFileAtomically(path, text.data(), text.size());
}

} // namespace datafile

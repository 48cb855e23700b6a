#pragma once
// The sample list of a run: one row per injection, in injection order, each a standard of
// known concentration, a blank or a sample to be found, and one concentration unit for the
// whole list. Rows with the same name are replicates of one solution.
//
// It is kept beside the data file as CSV (run1.fia -> run1.samples.csv), a file a chemist
// can just as well prepare in a spreadsheet:
//
//   name,type,concentration,unit
//   Std 1,standard,2,umol/L
//   Std 1,standard,2,
//   Blank,blank,,
//   River A,sample,,
//
// The header names the columns (any order, any case, extra columns ignored); name and
// type must be there, concentration too unless the list has no standards, and unit is
// optional. type is standard, blank, sample, addition or check. A standard needs a
// concentration (zero or more); a blank's is zero or empty; a sample's must be empty.
// An addition is a sample measured with a known amount of the analyte added: its
// concentration is the one added (zero or more), and its name is the sample's, whose own
// rows (type sample) are the sample measured alone; the sample's concentration comes from
// its own line of additions (standard_addition.h), not from the curve. A check is a
// standard of known concentration read off the curve, never part of it: a run that takes
// its curve from a stored one proves it with its checks (stored_curve.h). An optional
// column "curve" names, on the first row, the stored curve the list is read against (a
// file name relative to the list's folder); a list that names one needs no standards. The unit may
// be given on the first row only, or in the concentration's header ("Concentration (mg/L)"); a
// later row that gives one must give the same. An optional column "excluded" (yes or empty) marks a
// row left out of the calculation, as the program writes it when a row is excluded. A row
// with more fields than the header and names that differ only in case are refused.
// Semicolon- and tab-separated lists, decimal commas and Windows-1252 text are read as
// sample_list_dialect.h describes; the program writes the form above, in UTF-8.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_io.h"
#include "core/sidecar_file.h"

namespace quantification {

enum class SampleType { standard, blank, sample, addition, check };

// "standard", "blank", "sample", "addition", "check"
const char* SampleTypeName(SampleType type);
std::optional<SampleType> SampleTypeFromName(std::string_view name); // any case
// Standards and blanks make the curve.
inline bool MakesCurve(SampleType type) {
    return type == SampleType::standard || type == SampleType::blank;
}

struct SampleRow {
    std::string name;
    SampleType type = SampleType::sample;
    // The known concentration of a standard, blank or check, the added one of an addition,
    // in the list's unit; none for samples.
    std::optional<double> concentration;
    // Left out: a failed injection, which left no peak; it takes none.
    bool excluded = false;
    friend bool operator==(const SampleRow&, const SampleRow&) = default;
};

struct SampleList {
    std::vector<SampleRow> rows;
    std::string unit; // e.g. "umol/L"
    // The stored curve the list is read against ("monday.curve.json"); empty: its standards.
    std::string curve;
    friend bool operator==(const SampleList&, const SampleList&) = default;
};

// Rows of one name are replicates of one solution, so a row that gives an earlier row's name
// another type or another known concentration contradicts it (a sample's rows and its
// additions share a name, each addition with its own amount): the first such pair (indices
// into `rows`), or nullopt when the rows agree. Its reason names the later row's name and
// both rows through `place` ("line 7", "row 5").
struct ReplicateContradiction {
    std::size_t earlier = 0, later = 0;
};
std::optional<ReplicateContradiction>
FindReplicateContradiction(const std::vector<SampleRow>& rows);
// Two rows whose names differ only in case ("River A", "river a"): a typing slip that would
// make two solutions of one. The first such pair, or nullopt.
std::optional<ReplicateContradiction> FindNamesDifferingInCase(const std::vector<SampleRow>& rows);
std::string ReplicateContradictionText(const std::vector<SampleRow>& rows,
                                       const ReplicateContradiction& c,
                                       const std::string& earlierPlace);

// The sidecar file of a data file: "run1.fia" -> "run1.samples.csv" (the last extension
// replaced; a name without one gets the suffix).
std::string SampleListFileName(const std::string& dataFileName);

// The list of a CSV file's bytes, or nullopt with one sentence in `error` saying what is
// wrong and where ("line 3: 'abc' is not a number in the column concentration"). Loading
// is linear in the length of the list.
std::optional<SampleList> ParseSampleList(std::string_view bytes, std::string& error);

// The CSV text of a list: CR LF line ends, the unit on the first row, the column
// "excluded" only when a row is excluded.
std::string SampleListText(const SampleList& list);

// The sample list file at `path`: Missing when there is none, Failed with one sentence
// naming the file and the reason in `error` when it cannot be read or is not a sample list.
struct SampleListLoad {
    ReadStatus status = ReadStatus::Failed;
    std::optional<SampleList> list;
    std::string error;
};
SampleListLoad LoadSampleList(const std::string& path);
// Writes the list whole or not at all (the old file stays on failure).
std::optional<FileError> SaveSampleList(const std::string& path, const SampleList& list);

// A row as the operator typed it into the table (name, type, concentration), checked as
// the reader checks a line of the file; nullopt with the reason in `error`.
std::optional<SampleRow> ReadSampleRow(const std::string& name, const std::string& type,
                                       const std::string& concentration, std::string& error,
                                       bool decimalComma = false);

} // namespace quantification

#pragma once
// The injections of a run: which row of the sample list was injected, under which name, and
// when, in the run's own time. A sequence writes one line per injection as it makes it; the
// quantification then gives each row the peak that rises after its own injection
// (injection_assignment.h) instead of pairing peaks and rows by their order in time.
//
// It is kept beside the data file as CSV (run1.fia -> run1.injections.csv):
//
//   row,name,time [s]
//   1,Std 1,5
//   2,Std 2,35.5
//
// row is the sample list's row number as the operator sees it (1 the first), name the row's
// name when it was injected (so a list edited afterwards is noticed), time the moment the
// valve went to inject, in seconds of the run. The reader takes the header above in any case
// and the lines in time order; a line out of order, a row that is no whole number from 1, a
// time that is no number or below zero, or a line of another length is refused with its line.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_io.h"

namespace datafile {

struct Injection {
    std::size_t row = 0; // index into the sample list (0 the first; the file counts from 1)
    std::string name;
    double time = 0; // seconds of the run
    friend bool operator==(const Injection&, const Injection&) = default;
};

// "run1.fia" -> "run1.injections.csv" (the last extension replaced, as for the sample list).
std::string InjectionsFileName(const std::string& dataFileName);

// The CSV text: the header, then one line per injection, CR LF line ends, times as the
// shortest text that reads back to the same double.
std::string InjectionsText(std::span<const Injection> injections);

// The injections of a file's bytes, or nullopt with one sentence in `error` naming the line.
std::optional<std::vector<Injection>> ParseInjections(std::string_view bytes, std::string& error);

// The injections file at `path`: Missing when there is none, Failed with the file's name and
// the reason in `error` when it cannot be read or is not an injections file.
struct InjectionsLoad {
    ReadStatus status = ReadStatus::Failed;
    std::optional<std::vector<Injection>> injections;
    std::string error;
};
InjectionsLoad LoadInjections(const std::string& path);
// Writes the file whole or not at all (the old one stays on failure).
std::optional<FileError> SaveInjections(const std::string& path,
                                        std::span<const Injection> injections);

} // namespace datafile

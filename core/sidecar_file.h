#pragma once
// The plain files kept beside a data file (its sample list, its injections, its
// quantification settings): their names, made from the data file's, and their reading.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_io.h"

// "run1.fia" + ".samples.csv" -> "run1.samples.csv": the data file's last extension replaced
// by `suffix` (a name without one, or a hidden name such as ".fia", gets the suffix added).
std::string SidecarFileName(const std::string& dataFileName, std::string_view suffix);

// A sidecar file beside the data, read and parsed by `parse` (which gives the value, or
// nullopt with its reason in `error`): Missing when there is none, Failed with the file's
// name and the reason when it is larger than `largest` bytes or cannot be read or parsed.
template <typename T> struct SidecarLoad {
    ReadStatus status = ReadStatus::Failed;
    std::optional<T> value;
    std::string error;
};
template <typename T, typename Parse>
SidecarLoad<T> LoadSidecar(const std::string& path, std::size_t largest, const char* what,
                           Parse parse) {
    SidecarLoad<T> load;
    ReadResult read = ReadWholeFile(path, largest + 1);
    load.status = read.status;
    if (read.status == ReadStatus::Missing)
        return load;
    if (read.status == ReadStatus::Failed) {
        load.error = read.error.message() + ".";
        return load;
    }
    if (read.bytes.size() > largest) {
        load.status = ReadStatus::Failed;
        load.error = path + ": too large for " + what + ".";
        return load;
    }
    std::string error;
    load.value =
        parse(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
              error);
    if (!load.value) {
        load.status = ReadStatus::Failed;
        load.error = path + ": " + error + ".";
    }
    return load;
}

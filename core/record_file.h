#pragma once
// Reading the program's fixed-size record files (quentaro.ini, norb.cal): only the first
// record counts, a missing file is normal, and a file that cannot give one whole record is
// not used at all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class LoadStatus {
    Missing, // no such file: the defaults, without any message
    Loaded,  // the first record of the file
    Failed,  // unreadable or short: the defaults, with a message
};

struct RecordRead {
    LoadStatus status = LoadStatus::Failed;
    std::vector<std::uint8_t> bytes; // the first recordSize bytes, when Loaded
    std::string reason;              // why not, when Failed ("Permission denied")
};

// Reads at most recordSize bytes of the file; fewer is a failure.
RecordRead ReadFirstRecord(const std::string& path, std::size_t recordSize);

// The reason given for a file of `size` bytes when a record needs `recordSize`.
std::string ShortRecordReason(std::size_t size, std::size_t recordSize);

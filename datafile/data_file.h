#pragma once
// The measurement data file (*.fia): the PointCollection written out item by item, each item
// preceded by its 16-bit type tag, with the working ParameterRecord as one extra item at the
// end. Little-endian throughout; with N DataPoints the file is exactly 769 + 14 x N bytes:
//
//   offset 0       tag of the collection, 50
//   offset 2       count, N + 1
//   offset 4       limit of the collection when written (16350 for every run of ours)
//   offset 6       delta, 0
//   offset 8+14k   tag 630, then time and current of DataPoint k as two Real6
//   offset 8+14N   tag 631, then the 759 bytes of the ParameterRecord
//
// There is no signature, version or checksum: the tags are the only marks of the format.
//
// Loading validates the whole file before anything is built, so a short, damaged or hostile
// file changes nothing and is reported in one sentence that names the file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "datafile/point_collection.h"
#include "settings/records.h"

namespace datafile {

constexpr std::int16_t collectionTag = 50;
constexpr std::int16_t dataPointTag = 630;
constexpr std::int16_t parameterItemTag = 631;
constexpr std::size_t headerSize = 8;
constexpr std::size_t dataPointItemSize = 2 + 2 * Real6::size;             // 14
constexpr std::size_t parameterItemSize = 2 + sizeof(ParameterRecord);     // 761
constexpr std::size_t emptyRunFileSize = headerSize + parameterItemSize;   // 769
// The largest file the format can describe: 16380 items, all but the last DataPoints.
constexpr std::size_t maxFileSize =
    emptyRunFileSize + dataPointItemSize * (PointCollection::maxLimit - 1);

inline constexpr std::size_t FileSizeFor(std::size_t points) {
    return emptyRunFileSize + dataPointItemSize * points;
}

} // namespace datafile

// Why a file was refused.
enum class DataFileProblem {
    None,
    CannotOpen,     // missing, unreadable, a directory
    Short,          // ends before the layout is complete
    NotACollection, // first tag is not 50
    BadCount,       // count below 1 or above 16380
    BadItemTag,     // an item not tagged 630 (all but the last) or 631 (the last)
};

// A loaded file: its DataPoints in a collection sized for a full run, and its parameters.
struct DataFileContents {
    PointCollection points;
    ParameterRecord parameters;
    std::int16_t storedLimit = 0; // as the file holds them, for inspection
    std::int16_t storedDelta = 0;
};

struct DataFileLoad {
    std::optional<DataFileContents> contents; // set exactly when problem is None
    DataFileProblem problem = DataFileProblem::None;
    FileError error; // the file's name and the reason, when refused
    bool ok() const { return problem == DataFileProblem::None; }
};

// The bytes of the file for a collection whose last item is its ParameterItem. Empty when the
// collection holds no ParameterItem (there is nothing valid to write).
std::vector<std::uint8_t> DataFileBytes(const PointCollection& items);

// Appends a ParameterItem with a copy of `parameters`, writes the collection to `path` (a
// temporary file renamed over the target when complete) and takes the item off again: the
// collection is the same before and after, whatever happens. Gives the reason on failure;
// an earlier file at `path` is then left whole.
std::optional<FileError> WriteDataFile(const std::string& path, PointCollection& points,
                                       const ParameterRecord& parameters);

// Reads and validates the file. Nothing outside the result is touched.
DataFileLoad LoadDataFile(const std::string& path);

// The same from bytes already in memory; `name` is the file's name for the messages.
DataFileLoad ParseDataFile(const std::uint8_t* bytes, std::size_t size, const std::string& name);

// The capacity a loaded collection gets: the stored limit, raised to the stored count and to
// what a full run needs (so a run started after loading a file with a small limit never
// appends beyond the capacity), at most the format's 16380.
std::int16_t LoadedCollectionLimit(std::int16_t storedLimit, std::int16_t storedCount);

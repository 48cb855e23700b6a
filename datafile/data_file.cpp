/*
 * Turns a PointCollection and its ParameterRecord into the bytes of a data file and back. Loading
 * reads the file into memory, walks every item's tag and size in a first pass, and builds the
 * collection only in a second, so a refusal carries no partial contents. Saving lends the
 * collection its parameters as a last item, lays out all bytes in a buffer, takes the item off
 * again and only then writes to disk. Both directions rely on the item sizes and tags in the
 * header, so a change of layout must be made in both.
 */
#include "datafile/data_file.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using namespace datafile;

// Both memcpy calls below depend on this. The record's size is also part of the format: a field
// added to it lengthens parameterItemSize, and files written earlier are then refused as too
// short.
static_assert(std::is_trivially_copyable_v<ParameterRecord>,
              "the ParameterRecord is stored byte for byte as held in memory");

namespace {

// The low byte comes first: 0x76 0x02 gives 0x0276, which is 630. A high byte of 0x80 or more
// gives a negative number.
std::int16_t le16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

// Moves the caller's pointer on by two, so successive calls must follow the order of the fields in
// the file.
void putLe16(std::uint8_t*& out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    *out++ = static_cast<std::uint8_t>(u & 0xFF);
    *out++ = static_cast<std::uint8_t>(u >> 8);
}

DataFileLoad refused(DataFileProblem problem, const std::string& name, std::string reason) {
    DataFileLoad r;
    r.problem = problem;
    r.error = {name, std::move(reason)};
    return r;
}

// Counts from one for the operator: index 0 of 3 items reads "item 1 of 3".
std::string itemName(std::size_t index, std::size_t count) {
    return "item " + std::to_string(index + 1) + " of " + std::to_string(count);
}

} // namespace

// A stored limit of 100 with 5 items gives runLimit; a stored limit of 20000 is cut to 16380. The
// cut never falls below the count, provided the count was checked against maxLimit first.
std::int16_t LoadedCollectionLimit(std::int16_t storedLimit, std::int16_t storedCount) {
    const int wanted = std::max({static_cast<int>(storedLimit), static_cast<int>(storedCount),
                                 static_cast<int>(PointCollection::runLimit)});
    return static_cast<std::int16_t>(std::min<int>(wanted, PointCollection::maxLimit));
}

DataFileLoad ParseDataFile(const std::uint8_t* bytes, std::size_t size, const std::string& name) {
    // First pass: check the whole layout without building anything.
    if (size < 2)
        return refused(DataFileProblem::Short, name,
                       "not a data file: it ends after " + std::to_string(size) +
                           " bytes, before its first tag");
    const std::int16_t tag = le16(bytes);
    if (tag != collectionTag)
        return refused(DataFileProblem::NotACollection, name,
                       "not a data file: it begins with tag " + std::to_string(tag) +
                           " instead of 50");
    // Tested after the tag, so a short file of another kind is reported as no data file rather
    // than as an incomplete one.
    if (size < headerSize)
        return refused(DataFileProblem::Short, name,
                       "not a complete data file: it ends after " + std::to_string(size) +
                           " bytes, inside its 8-byte header");
    const std::int16_t count = le16(bytes + 2);
    const std::int16_t storedLimit = le16(bytes + 4);
    const std::int16_t storedDelta = le16(bytes + 6);
    // The lower bound also catches counts that read as negative, and keeps items - 1 from wrapping
    // around below.
    if (count < 1 || count > PointCollection::maxLimit)
        return refused(DataFileProblem::BadCount, name,
                       "not a valid data file: it gives " + std::to_string(count) +
                           " items, where 1 to 16380 are possible");

    const auto items = static_cast<std::size_t>(count);
    const std::size_t points = items - 1;
    std::size_t offset = headerSize;
    for (std::size_t i = 0; i < items; ++i) {
        const bool last = i == points;
        // offset never exceeds size here, and each read is preceded by its own length test: two
        // bytes for the tag, then the whole item.
        if (size < offset + 2)
            return refused(DataFileProblem::Short, name,
                           "not a complete data file: it ends before the tag of " +
                               itemName(i, items));
        const std::int16_t itemTag = le16(bytes + offset);
        const std::int16_t expected = last ? parameterItemTag : dataPointTag;
        if (itemTag != expected)
            return refused(DataFileProblem::BadItemTag, name,
                           "a damaged data file: " + itemName(i, items) + " has tag " +
                               std::to_string(itemTag) + " where " +
                               (last ? "the parameters (631)" : "a measured point (630)") +
                               " belong" + (last ? "" : "s"));
        const std::size_t itemSize = last ? parameterItemSize : dataPointItemSize;
        if (size < offset + itemSize)
            return refused(DataFileProblem::Short, name,
                           "not a complete data file: it ends inside " + itemName(i, items));
        offset += itemSize;
    }
    // Bytes after the last item are not part of the collection and are ignored, as the
    // stream format reads only what its items need.

    // Second pass: the layout is sound, build the collection in file order.
    DataFileLoad r;
    // The capacity is at least count, which leaves room for every append below, the parameters
    // included.
    DataFileContents c{PointCollection(LoadedCollectionLimit(storedLimit, count), storedDelta),
                       ParameterRecord{}, storedLimit, storedDelta};
    const std::uint8_t* p = bytes + headerSize;
    // p + 2 skips the tag already checked. After the loop p stands at the parameter item.
    for (std::size_t i = 0; i < points; ++i, p += dataPointItemSize)
        c.points.append(DataPoint{Real6::fromBytes(p + 2), Real6::fromBytes(p + 2 + Real6::size)});
    auto item = std::make_unique<ParameterItem>();
    std::memcpy(&item->record, p + 2, sizeof(ParameterRecord));
    c.points.append(std::move(item));
    // The parameters travel as the last item; once taken off, the collection holds exactly
    // the DataPoints.
    c.parameters = c.points.takeParameterItem()->record;
    r.contents.emplace(std::move(c));
    return r;
}

DataFileLoad LoadDataFile(const std::string& path) {
    ReadResult file = ReadWholeFile(path, maxFileSize);
    if (file.status == ReadStatus::Missing)
        return refused(DataFileProblem::CannotOpen, path,
                       "cannot be opened: No such file or directory");
    if (file.status != ReadStatus::Ok)
        return refused(DataFileProblem::CannotOpen, path,
                       "cannot be opened: " + file.error.reason);
    return ParseDataFile(file.bytes.data(), file.bytes.size(), path);
}

std::vector<std::uint8_t> DataFileBytes(const PointCollection& items) {
    const ParameterItem* parameters = items.parameterItem();
    if (!parameters)
        return {};
    // The writes below go through a bare pointer with no bounds test, so this size must match them
    // exactly: 10 points need 769 + 140 = 909 bytes.
    std::vector<std::uint8_t> bytes(FileSizeFor(items.pointCount()));
    std::uint8_t* out = bytes.data();
    putLe16(out, collectionTag);
    // This count includes the parameter item, unlike pointCount() above.
    putLe16(out, items.count());
    putLe16(out, items.limit());
    putLe16(out, items.delta());
    for (const DataPoint& point : items.points()) {
        putLe16(out, dataPointTag);
        point.time.toBytes(out);
        point.current.toBytes(out + Real6::size);
        out += 2 * Real6::size;
    }
    putLe16(out, parameterItemTag);
    std::memcpy(out, &parameters->record, sizeof(ParameterRecord));
    return bytes;
}

std::optional<FileError> WriteDataFile(const std::string& path, PointCollection& points,
                                       const ParameterRecord& parameters) {
    // Fails when the collection is already at its capacity; nothing has been written by then.
    if (!points.append(std::make_unique<ParameterItem>(ParameterItem{parameters})))
        return FileError{path, "cannot be written: the collection has no room for the "
                               "parameters of the run"};
    const std::vector<std::uint8_t> bytes = DataFileBytes(points);
    points.takeParameterItem(); // disposed of here, before anything can fail
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

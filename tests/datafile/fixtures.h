#pragma once
// Shared values of the data-file tests: runs built by hand, axis ranges as the graph holds
// them, and the damaged files every reader must refuse.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/units.h"
#include "datafile/data_file.h"
#include "datafile/point_collection.h"
#include "settings/records.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

inline DataPoint Point(double seconds, double amperes) {
    return DataPoint{Real6::of(seconds), Real6::of(amperes)};
}

// The bytes of a data file holding these points and parameters.
inline Bytes FileBytes(const std::vector<DataPoint>& points,
                       const ParameterRecord& parameters = DefaultParameterRecord()) {
    // The run's capacity, as the program writes, unless the points need more.
    PointCollection c(points.size() < PointCollection::runLimit ? PointCollection::runLimit
                                                                : PointCollection::maxLimit,
                      0);
    bool fits = true;
    for (const auto& p : points)
        fits = fits && c.append(p);
    fits = fits && c.append(std::make_unique<ParameterItem>(ParameterItem{parameters}));
    if (!fits)
        throw std::length_error("more points than a data file holds");
    return DataFileBytes(c);
}

inline Bytes TwoPointFile() {
    return FileBytes({Point(1.0, 1e-6), Point(2.0, 2e-6)});
}

inline void PutLe16(Bytes& b, std::size_t offset, std::int16_t v) {
    b[offset] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFF);
    b[offset + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}

// An AxisRange as the values-with-units routines derive it; only unitFactor, decimals and
// unitText matter to the text export.
inline AxisRange Range(const char* unit, double factor, std::uint8_t decimals) {
    AxisRange r;
    r.unitText = CountedString(unit);
    r.unitFactor = Real6::of(factor);
    r.decimals = decimals;
    return r;
}
inline AxisRange Seconds() {
    return Range("s", 1.0, 1);
} // "0" .. "100 s"
inline AxisRange Microamperes() {
    return Range("uA", 1e-6, 3);
} // "-1" .. "1 uA"

// A damaged variant of the two-point file (3 items: two points, then the parameters).
struct DamagedFile {
    const char* name;
    DataFileProblem problem;
    std::function<Bytes()> bytes;
};

inline Bytes Cut(std::size_t size) {
    Bytes b = TwoPointFile();
    b.resize(size);
    return b;
}
inline Bytes WithLe16(std::size_t offset, std::int16_t v) {
    Bytes b = TwoPointFile();
    PutLe16(b, offset, v);
    return b;
}

inline std::vector<DamagedFile> DamagedFiles() {
    using P = DataFileProblem;
    return {
        {"empty", P::Short, [] { return Bytes{}; }},
        {"one byte", P::Short, [] { return Cut(1); }},
        {"header cut", P::Short, [] { return Cut(5); }},
        {"header only", P::Short, [] { return Cut(8); }},
        {"inside a point", P::Short, [] { return Cut(8 + 14 + 7); }},
        {"before the parameter tag", P::Short, [] { return Cut(8 + 2 * 14); }},
        {"inside the parameters", P::Short, [] { return Cut(796); }},
        {"first tag 51", P::NotACollection, [] { return WithLe16(0, 51); }},
        {"first tag 0", P::NotACollection, [] { return WithLe16(0, 0); }},
        {"first tag 630", P::NotACollection, [] { return WithLe16(0, 630); }},
        {"count 0", P::BadCount, [] { return WithLe16(2, 0); }},
        {"count -1", P::BadCount, [] { return WithLe16(2, -1); }},
        {"count 16381", P::BadCount, [] { return WithLe16(2, 16381); }},
        {"count 32767", P::BadCount, [] { return WithLe16(2, 32767); }},
        {"count 2 makes a point the last item", P::BadItemTag, [] { return WithLe16(2, 2); }},
        {"count 4 puts the parameters inside", P::BadItemTag, [] { return WithLe16(2, 4); }},
        {"first point tagged 631", P::BadItemTag, [] { return WithLe16(8, 631); }},
        {"empty item (tag 0) for a point", P::BadItemTag, [] { return WithLe16(22, 0); }},
        {"last item tagged 630", P::BadItemTag, [] { return WithLe16(36, 630); }},
        {"empty item (tag 0) for the parameters", P::BadItemTag, [] { return WithLe16(36, 0); }},
        {"unknown item tag", P::BadItemTag, [] { return WithLe16(8, 50); }},
    };
}

} // namespace fixtures

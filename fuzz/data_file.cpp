// The data-file loader against arbitrary bytes: it must refuse or accept without any fault,
// and whatever it accepts must write back as the same items.
#include <cstdint>
#include <cstring>

#include "datafile/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DataFileLoad load = ParseDataFile(data, size, "fuzz.fia");
    if (!load.ok()) {
        if (load.contents || load.error.reason.empty())
            __builtin_trap();
        return 0;
    }
    DataFileContents& c = *load.contents;
    if (c.points.limit() < c.points.count() + 1 || c.points.limit() < PointCollection::runLimit)
        __builtin_trap();
    if (!c.points.append(std::make_unique<ParameterItem>(ParameterItem{c.parameters})))
        __builtin_trap();
    const std::vector<std::uint8_t> again = DataFileBytes(c.points);
    // Tag and count as read; the items byte for byte. The capacity may have been raised.
    if (again.size() > size || std::memcmp(again.data(), data, 4) != 0 ||
        std::memcmp(again.data() + 8, data + 8, again.size() - 8) != 0)
        __builtin_trap();
    return 0;
}

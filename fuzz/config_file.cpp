// The configuration loader on arbitrary file contents: it must never read outside the bytes
// given or outside the ten methods, never use a short file in part, and always hand back
// method indexes that keep the invariants.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_check.h"
#include "settings/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ConfigLoad load = ConfigFromBytes(data, size, "quentaro.ini");
    check(load.image.lastMethod <= 9);
    check(load.image.currentMethod <= load.image.lastMethod);
    check(load.parameters == load.image.methods[load.image.currentMethod]);
    check(std::memcmp(&load.options, &load.image.options, sizeof load.options) == 0);
    if (size < sizeof(ConfigRecord)) {
        const ConfigRecord defaults = DefaultConfigRecord();
        check(load.status == LoadStatus::Failed && !load.message.empty());
        check(std::memcmp(&load.image, &defaults, sizeof defaults) == 0);
    } else {
        check(load.status == LoadStatus::Loaded);
        // Everything but the two index bytes is the file's first record as stored.
        ConfigRecord stored;
        std::memcpy(&stored, data, sizeof stored);
        check(std::memcmp(&load.image.methods, &stored.methods, sizeof stored.methods) == 0);
        check(std::memcmp(&load.image.options, &stored.options, sizeof stored.options) == 0);
        check(load.message.empty() == (stored.lastMethod == load.image.lastMethod &&
                                       stored.currentMethod == load.image.currentMethod));
    }
    return 0;
}

// The injections file against arbitrary bytes: a text is a list of injections or one reason,
// and injections that were read write back as a text that reads as the same injections.
#include <cstdint>
#include <string>
#include <string_view>

#include "datafile/injection_record.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto injections = datafile::ParseInjections(text, error);
    check(injections.has_value() == error.empty());
    if (!injections)
        return 0;
    for (std::size_t i = 1; i < injections->size(); ++i)
        check((*injections)[i].time > (*injections)[i - 1].time);
    std::string again;
    const auto reread = datafile::ParseInjections(datafile::InjectionsText(*injections), again);
    check(reread.has_value() && *reread == *injections);
    return 0;
}

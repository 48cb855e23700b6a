// The sample list's CSV against arbitrary bytes: a text is a list or one reason, and a list
// that was read writes back as a text that reads as the same list.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "quantification/sample_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto list = quantification::ParseSampleList(text, error);
    check(list.has_value() == error.empty());
    if (!list)
        return 0;
    check(!list->rows.empty());
    std::string again;
    const auto reread =
        quantification::ParseSampleList(quantification::SampleListText(*list), again);
    check(reread.has_value() && *reread == *list);
    return 0;
}

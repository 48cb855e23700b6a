// MethodSCRIPT data package lines against arbitrary text: a line is a package of variables
// or none; every variable has its two-letter type and a value that is a number or NaN,
// never beyond what seven hex digits and the largest prefix give; an error line is told.
#include <cmath>
#include <cstdint>
#include <string>

#include "../fuzz_check.h"
#include "instrument/methodscript/ms_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    mscript::IsErrorLine(line);
    const auto package = mscript::ParsePackage(line);
    if (!package)
        return 0;
    check(!line.empty() && line[0] == 'P' && !package->empty());
    for (const mscript::Variable& v : *package) {
        check(v.type.size() == 2);
        check(std::isnan(v.value) || std::fabs(v.value) <= 134217728.0 * 1e18);
        check(v.status >= 0 && v.status <= 15);
        check(v.overload == ((v.status & 0x2) != 0));
    }
    if (const auto current = mscript::CurrentOf(*package))
        check(current->type == "ba");
    return 0;
}

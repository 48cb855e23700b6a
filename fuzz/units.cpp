// Typed values with units: ReadNumber, ReadInteger, every ParseQuantity instance and both
// ParseRange instances on arbitrary text. The input is split at its first newline into a
// lower and an upper text for the ranges. A failed parse must leave its output untouched,
// and a successful range must keep its own promises.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/units.h"
#include "fuzz_check.h"

namespace {

void quantity(std::string_view text, bool (*parse)(std::string_view, Real6&)) {
    const Real6 before = Real6::of(-777.0);
    Real6 value = before;
    if (!parse(text, value))
        check(value.bytes() == before.bytes());
}

void range(std::string_view lower, std::string_view upper,
           bool (*parse)(std::string_view, std::string_view, AxisRange&)) {
    AxisRange before;
    check(ParseTimeRange("0", "100 s", before));
    AxisRange r = before;
    if (!parse(lower, upper, r)) {
        check(r == before);
        return;
    }
    check(r.decimals <= 4);
    check(!(r.min == r.max));
    check(!r.maxAbs.isNegative());
    check(r.maxAbs.value() >= std::abs(r.min.value()) &&
          r.maxAbs.value() >= std::abs(r.max.value()));
    check(!r.unitFactor.isZero() && !r.unitText.empty());
    const std::string shown = FormatInAxisUnit(r.min.value(), r);
    check(!shown.empty());
}

bool timeQuantity(std::string_view t, Real6& v) {
    return ParseQuantity(t, TimeUnits(), v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quantity(text, &ReadNumber);
    quantity(text, &timeQuantity);
    quantity(text, &ParseCurrent);
    quantity(text, &ParsePotential);
    quantity(text, &ParseResistance);
    Real6 ohms;
    if (ParseResistance(text, ohms))
        check(!ohms.isNegative());
    std::int16_t whole = 99;
    if (!ReadInteger(text, whole))
        check(whole == 99);

    const auto newline = text.find('\n');
    const std::string_view lower = text.substr(0, newline);
    const std::string_view upper =
        newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    range(lower, upper, &ParseTimeRange);
    range(lower, upper, &ParseCurrentRange);
    return 0;
}

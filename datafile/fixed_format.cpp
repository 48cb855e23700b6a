#include "datafile/fixed_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/fixed_point.h"

namespace {

constexpr int maxDecimals = 20;
using Wide = unsigned __int128;

constexpr std::uint64_t PowerOfFive(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 5;
    return p;
}

// Decimal digits of n at the end of [begin, end); gives the first one.
char* WideDigits(Wide n, char* end) {
    constexpr std::uint64_t chunk = 10'000'000'000'000'000'000u; // 10^19
    if (n <= UINT64_MAX) {
        char tmp[20];
        const auto r = std::to_chars(tmp, tmp + sizeof tmp, static_cast<std::uint64_t>(n));
        return std::copy_backward(tmp, r.ptr, end);
    }
    // Below 2^128 there are at most two full chunks of 19 digits and one more digit.
    char* p = end;
    while (n > UINT64_MAX) {
        auto low = static_cast<std::uint64_t>(n % chunk);
        n /= chunk;
        for (int i = 0; i < 19; ++i, low /= 10)
            *--p = static_cast<char>('0' + low % 10);
    }
    return WideDigits(n, p);
}

// Decimal digits of m x 2^e for a whole number too large for 128 bits (up to 309 digits),
// in limbs of nine decimal digits, least significant first.
std::string HugeDigits(std::uint64_t m, int e) {
    constexpr std::uint32_t limb = 1'000'000'000;
    std::vector<std::uint32_t> limbs;
    for (; m > 0; m /= limb)
        limbs.push_back(static_cast<std::uint32_t>(m % limb));
    while (e > 0) {
        const int step = std::min(e, 29); // a limb times 2^29 stays below 2^64
        e -= step;
        std::uint64_t carry = 0;
        for (auto& l : limbs) {
            const std::uint64_t v = (std::uint64_t{l} << step) + carry;
            l = static_cast<std::uint32_t>(v % limb);
            carry = v / limb;
        }
        for (; carry > 0; carry /= limb)
            limbs.push_back(static_cast<std::uint32_t>(carry % limb));
    }
    std::string digits = std::to_string(limbs.back());
    for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
        const std::string part = std::to_string(*it);
        digits.append(9 - part.size(), '0');
        digits += part;
    }
    return digits;
}

// The digits of |value| x 10^decimals rounded to a whole number, halves away from zero.
// Written to end just before `end` when they fit 128 bits (gives the first digit), otherwise
// into `huge` (gives nullptr).
char* ScaledDigits(double magnitude, int decimals, char* end, std::string& huge) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int e = -1074; // subnormal: no implied leading one
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
        e = biased - 1075;
    }
    static constexpr auto fives = [] {
        std::array<std::uint64_t, maxDecimals + 1> p{};
        for (int i = 0; i <= maxDecimals; ++i)
            p[static_cast<std::size_t>(i)] = PowerOfFive(i);
        return p;
    }();
    // m x 5^decimals < 2^53 x 2^47 = 2^100.
    const Wide scaled = Wide{m} * fives[static_cast<std::size_t>(decimals)];
    const int shift = e + decimals;
    if (shift < 0) {
        const int drop = -shift;
        if (drop > 101) // below a quarter: rounds to zero
            return WideDigits(0, end);
        return WideDigits((scaled + (Wide{1} << (drop - 1))) >> drop, end);
    }
    if (shift <= 27) // 2^100 x 2^27 fits
        return WideDigits(scaled << shift, end);
    // Only a whole value gets here (shift > decimals means e > 0): its own digits, then the
    // decimals' zeros.
    huge = HugeDigits(m, e);
    huge.append(static_cast<std::size_t>(decimals), '0');
    return nullptr;
}

} // namespace

void AppendFixed(std::string& out, double value, int decimals, int width) {
    decimals = std::clamp(decimals, 0, maxDecimals);
    const std::size_t start = out.size();
    if (!std::isfinite(value)) {
        out += NonFiniteText(value);
    } else {
        char buffer[48];
        char* const end = buffer + sizeof buffer;
        std::string huge;
        const char* first = ScaledDigits(std::fabs(value), decimals, end, huge);
        const char* last = end;
        if (!first) {
            first = huge.data();
            last = first + huge.size();
        }
        if (value < 0)
            out += '-';
        const auto count = static_cast<int>(last - first);
        if (count > decimals) {
            out.append(first, last - decimals);
        } else { // a zero before the point, then zeros after it up to the digits
            out += '0';
        }
        if (decimals > 0) {
            out += '.';
            const auto digits = std::min(count, decimals);
            out.append(static_cast<std::size_t>(decimals - digits), '0');
            out.append(last - digits, last);
        }
    }
    const auto written = static_cast<int>(out.size() - start);
    if (written < width)
        out.insert(start, static_cast<std::size_t>(width - written), ' ');
}

std::string FormatFixed(double value, int decimals, int width) {
    std::string text;
    AppendFixed(text, value, decimals, width);
    return text;
}

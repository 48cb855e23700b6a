#include "core/real6.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace {
constexpr double twoTo39 = 549755813888.0; // 2^39
}

std::optional<Real6> Real6::fromDouble(double value) {
    Real6 r;
    if (value == 0.0)
        return r;
    if (!std::isfinite(value))
        return std::nullopt;

    const bool negative = value < 0;
    int exponent2 = 0;
    // value = m x 2^exponent2 with 0.5 <= |m| < 1, so value = (2m) x 2^(exponent2 - 1).
    const double m = std::frexp(std::fabs(value), &exponent2);
    int exponent = exponent2 - 1 + exponentBias;
    double fraction = std::nearbyint((2.0 * m - 1.0) * twoTo39); // ties to even
    if (fraction >= twoTo39) {
        fraction = 0;
        ++exponent;
    }
    if (exponent > 255)
        return std::nullopt;
    if (exponent < 1) {
        // Below the smallest normal value: nearest of zero and 2^-128.
        if (std::fabs(value) < std::ldexp(1.0, -129))
            return r;
        exponent = 1;
        fraction = 0;
    }
    auto bits = static_cast<std::uint64_t>(fraction);
    r.bytes_[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        r.bytes_[i] = static_cast<std::uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
    if (negative)
        r.bytes_[5] |= 0x80;
    return r;
}

Real6 Real6::of(double value) {
    auto r = fromDouble(value);
    if (!r)
        throw std::range_error("value outside the range of the 6-byte real");
    return *r;
}

Real6 Real6::saturated(double value) {
    if (std::isnan(value))
        return Real6();
    if (const auto r = fromDouble(value))
        return *r;
    return *fromDouble(std::copysign(maxValue(), value));
}

Real6 Real6::fromBytes(const std::uint8_t* bytes) {
    Real6 r;
    for (int i = 0; i < size; ++i)
        r.bytes_[i] = bytes[i];
    return r;
}

void Real6::toBytes(std::uint8_t* out) const {
    for (int i = 0; i < size; ++i)
        out[i] = bytes_[i];
}

double Real6::value() const {
    if (isZero())
        return 0.0;
    std::uint64_t fraction = bytes_[5] & 0x7F;
    for (int i = 4; i >= 1; --i)
        fraction = (fraction << 8) | bytes_[i];
    // Every Real6 is a normal double: its exponent (-128..126) re-biased for the double,
    // its 39 fraction bits at the top of the double's 52, its sign as the double's sign.
    // Built directly, since the graph decodes two reals per point on every paint.
    const std::uint64_t sign = static_cast<std::uint64_t>(bytes_[5] & 0x80) << 56;
    const std::uint64_t exponent = static_cast<std::uint64_t>(bytes_[0] - exponentBias + 1023)
                                   << 52;
    return std::bit_cast<double>(sign | exponent | (fraction << (52 - fractionBits)));
}

double Real6::maxValue() {
    return std::ldexp(2.0 - std::ldexp(1.0, -fractionBits), 255 - exponentBias);
}

double Real6::minPositive() {
    return std::ldexp(1.0, 1 - exponentBias);
}

namespace {

// Whether `digits` significant digits of the stored value read back to it, the reading as
// the program reads: nearest double, then nearest Real6. Writes the text in the double's own
// shortest form ("100", not "1e+02") when they do; gives its end, or nothing.
char* ReadsBack(Real6 value, double exact, int digits, char* out) {
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, exact, std::chars_format::general, digits);
    double back = 0;
    std::from_chars(text, written.ptr, back);
    const auto r = Real6::fromDouble(back);
    if (!r || !(*r == value))
        return nullptr;
    return std::to_chars(out, out + shortestDecimalSize, back).ptr;
}

// 10^n for the decimal exponents of the 6-byte reals (about -39 to 38), else by std::pow.
double PowerOfTen(int n) {
    constexpr int lowest = -50, highest = 50;
    static const auto table = [] {
        std::array<double, highest - lowest + 1> t{};
        for (int i = lowest; i <= highest; ++i)
            t[static_cast<std::size_t>(i - lowest)] = std::pow(10.0, i);
        return t;
    }();
    return n >= lowest && n <= highest ? table[static_cast<std::size_t>(n - lowest)]
                                       : std::pow(10.0, n);
}

// Digits d1 d2 ... dk (no trailing zero) times 10^(exponent - k + 1), written as
// std::to_chars writes a double's shortest digits: fixed or scientific, whichever is shorter,
// fixed on a tie, the exponent with its sign and at least two digits. Nothing for a whole
// number of 16 digits and more that needs zeros after its digits: there std::to_chars writes
// the double's exact digits, which only the double knows.
char* PlainDecimal(bool negative, const char* digits, int k, int exponent, char* out) {
    const int e = exponent < 0 ? -exponent : exponent;
    const int exponentDigits = e >= 100 ? 3 : 2;
    const int scientific = k + (k > 1 ? 1 : 0) + 2 + exponentDigits;
    const int fixed =
        exponent >= 0 ? std::max(k, exponent + 1) + (k > exponent + 1 ? 1 : 0) : k + 1 - exponent;
    if (negative)
        *out++ = '-';
    if (fixed <= scientific) {
        if (exponent < 0) {
            *out++ = '0';
            *out++ = '.';
            for (int i = 0; i < -exponent - 1; ++i)
                *out++ = '0';
            return std::copy(digits, digits + k, out);
        }
        if (exponent + 1 > k && exponent >= 15)
            return nullptr;
        for (int i = 0; i < std::max(k, exponent + 1); ++i) {
            if (i == exponent + 1)
                *out++ = '.';
            *out++ = i < k ? digits[i] : '0';
        }
        return out;
    }
    *out++ = digits[0];
    if (k > 1) {
        *out++ = '.';
        out = std::copy(digits + 1, digits + k, out);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    if (e >= 100)
        *out++ = static_cast<char>('0' + e / 100);
    *out++ = static_cast<char>('0' + e / 10 % 10);
    *out++ = static_cast<char>('0' + e % 10);
    return out;
}

} // namespace

char* WriteShortestDecimal(Real6 value, char* out) {
    if (value.isZero()) {
        *out = '0';
        return out + 1;
    }
    const double exact = value.value();
    // The fewest digits whose nearest rounding lies within half a step of the 6-byte grid
    // around the value (the first count of digits that reads back). The double's own
    // shortest digits (one conversion) tell, for each count, how far its rounding lies, to
    // within 1e-16 of the value: far finer than the grid's step (2^-40 of it). A count whose
    // rounding lies clearly outside is passed over, the first that lies clearly inside is
    // written from those digits; only a count within 1 % of the half step's edge, or one
    // whose rounding is near a tie, is tried by reading it back.
    const auto& bytes = value.bytes();
    const bool negative = value.isNegative();
    char shortest[32];
    const auto end =
        std::to_chars(shortest, shortest + sizeof shortest, exact, std::chars_format::scientific);
    // "-d.ddde-07": the digits and the decimal exponent of the first one.
    const char* p = shortest + (negative ? 1 : 0);
    char digits[18];
    int count = 0;
    for (; p < end.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    int decimalExponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end.ptr, decimalExponent);
    // The value is 1.f x 2^(exponent byte - bias): half the grid's step is 2^-40 of that
    // power of two; below a power of two (no fraction bits) the step is half as wide.
    const int power = bytes[0] - Real6::exponentBias;
    const double halfStep = std::bit_cast<double>(
        static_cast<std::uint64_t>(power - 1 - Real6::fractionBits + 1023) << 52);
    const bool powerOfTwo =
        (bytes[5] & 0x7F) == 0 && bytes[4] == 0 && bytes[3] == 0 && bytes[2] == 0 && bytes[1] == 0;
    // At the ends of the range the grid has no neighbour on one side: every count is tried.
    const bool atAnEnd = bytes[0] <= 1 || bytes[0] == 255;
    // All the digits as one whole number, and powers of ten up to it, for the digits after
    // the d-th as a fraction of a unit in the d-th place (exactly, in integers).
    static constexpr auto tens = [] {
        std::array<std::uint64_t, 18> t{};
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    std::uint64_t whole = 0;
    for (int i = 0; i < count; ++i)
        whole = whole * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    std::uint64_t leading = 0; // the first d digits
    for (int d = 1; d < count; ++d) {
        leading = leading * 10 + static_cast<std::uint64_t>(digits[d - 1] - '0');
        if (atAnEnd) {
            if (char* written = ReadsBack(value, exact, d, out))
                return written;
            continue;
        }
        const std::uint64_t scale = tens[static_cast<std::size_t>(count - d)];
        const double tail =
            static_cast<double>(whole - leading * scale) / static_cast<double>(scale);
        const double unit = PowerOfTen(decimalExponent + 1 - d); // of the d-th digit
        const bool down = tail < 0.5;
        const double off = (down ? tail : 1.0 - tail) * unit;
        if (off > 1.01 * halfStep)
            continue; // clearly outside (the wider bound)
        const double allowed = powerOfTwo && down ? halfStep / 2 : halfStep;
        if (off < 0.99 * allowed && std::fabs(tail - 0.5) > 0.01 && d <= 15) {
            // Clearly inside, and rounded the same way as the value itself would be.
            char rounded[18];
            int k = d, exponent = decimalExponent;
            std::copy(digits, digits + d, rounded);
            if (!down) {
                int i = d - 1;
                while (i >= 0 && rounded[i] == '9')
                    rounded[i--] = '0';
                if (i >= 0) {
                    ++rounded[i];
                } else { // 9.99 up to 10.0
                    rounded[0] = '1';
                    ++exponent;
                }
            }
            while (k > 1 && rounded[k - 1] == '0')
                --k;
            if (char* written = PlainDecimal(negative, rounded, k, exponent, out))
                return written;
        }
        if (char* written = ReadsBack(value, exact, d, out))
            return written;
    }
    // As many digits as the double's own: they read back to the double, which is the value.
    return std::to_chars(out, out + shortestDecimalSize, exact).ptr;
}

std::string ShortestDecimal(Real6 value) {
    char text[shortestDecimalSize];
    return std::string(text, WriteShortestDecimal(value, text));
}

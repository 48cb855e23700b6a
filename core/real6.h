#pragma once
// Real6: the 6-byte real in which every stored value of the program is kept (settings,
// calibration, data files).
//
// Byte 0 is the binary exponent biased by 129 (0 means the value zero); bytes 1 to 5 hold a
// 39-bit fraction, least significant byte first, with an implied leading 1; bit 7 of byte 5
// is the sign. Value = (-1)^sign x 1.fraction x 2^(exponent - 129).
//
// The program computes in double and stores in Real6. Every Real6 converts to a double
// exactly (40 significant bits fit in 53), and a double converts to the nearest Real6
// (ties to even). Values beyond the largest Real6 are refused, never wrapped or clamped;
// values smaller than the smallest normal Real6 (2^-128, about 2.9e-39) round to that value
// or to zero, as any floating-point format underflows.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

class Real6 {
public:
    static constexpr int size = 6;
    static constexpr int exponentBias = 129;
    static constexpr int fractionBits = 39;

    constexpr Real6() = default;

    // Nearest Real6, or nullopt for NaN, infinity and magnitudes beyond the format.
    static std::optional<Real6> fromDouble(double value);
    // As fromDouble, for values the program knows to be in range (constants, clamped
    // results); throws std::range_error otherwise, so a wrong value can never be stored.
    static Real6 of(double value);
    // The nearest Real6, a magnitude beyond the format giving the largest one of its sign
    // and NaN giving zero: for values handed to a module that saturates anyway (an output
    // beyond its range gives its end code), never for a value that is stored.
    static Real6 saturated(double value);

    static Real6 fromBytes(const std::uint8_t* bytes);
    void toBytes(std::uint8_t* out) const;

    double value() const;
    bool isZero() const { return bytes_[0] == 0; }
    bool isNegative() const { return !isZero() && (bytes_[5] & 0x80) != 0; }

    const std::array<std::uint8_t, size>& bytes() const { return bytes_; }

    // The largest finite value, and the smallest positive one.
    static double maxValue();
    static double minPositive();

    // Same stored value: every zero is equal to every other zero.
    friend bool operator==(const Real6& a, const Real6& b) {
        if (a.isZero() || b.isZero())
            return a.isZero() && b.isZero();
        return a.bytes_ == b.bytes_;
    }

private:
    std::array<std::uint8_t, size> bytes_{};
};

// The shortest decimal text (at most 17 significant digits, the point as separator, an
// exponent where it is shorter: "0.1", "1e-07") that reads back through the program's own
// reading (nearest double, then nearest Real6) to the same 6-byte value. The stored value
// itself is 0.1000000000000227...; a person or a script wants the 0.1 that was typed.
std::string ShortestDecimal(Real6 value);
// The same text written to `out` (room for shortestDecimalSize characters); gives its end.
constexpr std::size_t shortestDecimalSize = 32;
char* WriteShortestDecimal(Real6 value, char* out);

static_assert(sizeof(Real6) == 6 && alignof(Real6) == 1, "Real6 must stay a plain 6-byte field");

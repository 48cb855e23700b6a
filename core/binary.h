#pragma once
// Little-endian integer fields for the fixed-layout records. Each is a plain byte array, so a
// record made of them has no padding and the same bytes on every host.

#include <cstdint>

struct Le16 {
    std::uint8_t b[2]{};
    std::int16_t get() const { return static_cast<std::int16_t>(b[0] | (b[1] << 8)); }
    void set(std::int16_t v) {
        const auto u = static_cast<std::uint16_t>(v);
        b[0] = static_cast<std::uint8_t>(u & 0xFF);
        b[1] = static_cast<std::uint8_t>(u >> 8);
    }
};

struct Le32 {
    std::uint8_t b[4]{};
    std::int32_t get() const {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
    }
    void set(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
    }
};

// A colour as stored: red, green, blue, then a zero byte.
struct ColorRef {
    std::uint8_t red = 0, green = 0, blue = 0, zero = 0;
    static ColorRef rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 0}; }
    friend bool operator==(const ColorRef&, const ColorRef&) = default;
};

static_assert(sizeof(Le16) == 2 && sizeof(Le32) == 4 && sizeof(ColorRef) == 4);

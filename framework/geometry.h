#pragma once
// Pixel geometry and colours of the window layer.
#include <cstdint>

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// left/top inclusive, right/bottom exclusive, as the window system's rectangles.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Color {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace colors {
constexpr Color black{0, 0, 0};
constexpr Color white{255, 255, 255};
// The system colours the graph uses: window background and button face.
constexpr Color window{255, 255, 255};
constexpr Color buttonFace{192, 192, 192};
} // namespace colors

#pragma once
// The old window system's one-pixel line, as a pure rasteriser that both drawing contexts
// use: from `from` up to, but not including, `to`. Pixel i along the major axis has the
// minor offset round(i * dminor / dmajor), halves away from the start (Bresenham's choice).
// Only the steps inside `bounds` are visited, so a line running far outside the visible
// part (a trace clamped at y = -32000) costs nothing for its hidden part.
//
// ClipLine gives the visible run of a line as a LineSpan that the caller walks (the image
// context walks it with a pixel pointer); RasteriseLine walks it for a plot(x, y, i) callback,
// i counting the steps from the line's start.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/geometry.h"

namespace line_raster {

// floor(a / b) and ceil(a / b) for b > 0.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}

// The steps i of a line whose coordinate c0 + i * s lies in [lo, hi).
inline void StepRange(std::int64_t c0, int s, std::int64_t lo, std::int64_t hi, std::int64_t& first,
                      std::int64_t& last) {
    if (s > 0) {
        first = lo - c0;
        last = hi - c0;
    } else {
        first = c0 - hi + 1;
        last = c0 - lo + 1;
    }
}

} // namespace line_raster

// The visible pixels of a line: `count` pixels from (x, y), step `first` of the line's
// `steps`; each step moves by (majX, majY), and by (minX, minY) too when the error term
// `num`, growing by twoDmin, reaches twoDmaj.
struct LineSpan {
    std::int64_t steps = 0, first = 0, count = 0;
    int x = 0, y = 0, majX = 0, majY = 0, minX = 0, minY = 0;
    std::int64_t num = 0, twoDmin = 0, twoDmaj = 0;
};

inline LineSpan ClipLine(Point from, Point to, const Rect& bounds) {
    using namespace line_raster;
    // Far beyond any device; keeps the step arithmetic inside 64 bits.
    constexpr int far = 1 << 28;
    from = {std::clamp(from.x, -far, far), std::clamp(from.y, -far, far)};
    to = {std::clamp(to.x, -far, far), std::clamp(to.y, -far, far)};
    const std::int64_t dx = std::int64_t(to.x) - from.x, dy = std::int64_t(to.y) - from.y;
    const std::int64_t adx = std::abs(dx), ady = std::abs(dy);
    const bool xMajor = adx >= ady;
    const std::int64_t dmaj = xMajor ? adx : ady, dmin = xMajor ? ady : adx;
    if (dmaj == 0 || bounds.width() <= 0 || bounds.height() <= 0)
        return {.steps = dmaj}; // a line to its own start sets no pixel
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int smaj = xMajor ? sx : sy, smin = xMajor ? sy : sx;
    const std::int64_t maj0 = xMajor ? from.x : from.y, min0 = xMajor ? from.y : from.x;

    const auto inside = [&](Point p) {
        return p.x >= bounds.left && p.x < bounds.right && p.y >= bounds.top && p.y < bounds.bottom;
    };
    std::int64_t first = 0, last = dmaj, num = dmaj;
    int x = from.x, y = from.y;
    const int majX = xMajor ? sx : 0, majY = xMajor ? 0 : sy;
    const int minX = xMajor ? 0 : sx, minY = xMajor ? sy : 0;
    const std::int64_t twoDmin = 2 * dmin, twoDmaj = 2 * dmaj;
    // A line with both ends visible (nearly every segment of a trace) needs no clipping and
    // none of the divisions below.
    if (!inside(from) || !inside(to)) {
        std::int64_t lo, hi;
        StepRange(maj0, smaj, xMajor ? bounds.left : bounds.top,
                  xMajor ? bounds.right : bounds.bottom, lo, hi);
        first = std::max(first, lo);
        last = std::min(last, hi);
        // The allowed minor offsets k, then the steps whose offset lies among them;
        // k(i) = floor((2 i dmin + dmaj) / (2 dmaj)) does not decrease with i.
        std::int64_t kLo, kHi;
        StepRange(min0, smin, xMajor ? bounds.top : bounds.left,
                  xMajor ? bounds.bottom : bounds.right, kLo, kHi);
        if (dmin == 0) {
            if (kLo > 0 || kHi <= 0)
                return {.steps = dmaj};
        } else {
            first = std::max(first, CeilDiv(2 * dmaj * kLo - dmaj, 2 * dmin));
            last = std::min(last, CeilDiv(2 * dmaj * kHi - dmaj, 2 * dmin));
        }
        if (first >= last)
            return {.steps = dmaj};

        const std::int64_t num0 = 2 * first * dmin + dmaj;
        num = num0 % (2 * dmaj);
        x = static_cast<int>(xMajor ? maj0 + first * smaj : min0 + (num0 / (2 * dmaj)) * smin);
        y = static_cast<int>(xMajor ? min0 + (num0 / (2 * dmaj)) * smin : maj0 + first * smaj);
    }
    return {.steps = dmaj,
            .first = first,
            .count = last - first,
            .x = x,
            .y = y,
            .majX = majX,
            .majY = majY,
            .minX = minX,
            .minY = minY,
            .num = num,
            .twoDmin = twoDmin,
            .twoDmaj = twoDmaj};
}

template <typename Plot>
std::int64_t RasteriseLine(Point from, Point to, const Rect& bounds, Plot&& plot) {
    LineSpan s = ClipLine(from, to, bounds);
    for (std::int64_t i = 0; i < s.count; ++i) {
        plot(s.x, s.y, s.first + i);
        s.x += s.majX;
        s.y += s.majY;
        s.num += s.twoDmin;
        if (s.num >= s.twoDmaj) {
            s.num -= s.twoDmaj;
            s.x += s.minX;
            s.y += s.minY;
        }
    }
    return s.steps;
}

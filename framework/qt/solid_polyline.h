#pragma once
// A one-pixel solid polyline straight into 32-bit pixels, with the same pixels as its
// segments drawn one by one through ClipLine (end pixel not set, clipped to `bounds`).
//
// A full trace is mostly short, nearly vertical segments: 16300 samples across a thousand
// columns put a dozen segments into every column, each one overlapping the last. Since every
// pixel gets the same colour, the order of the pixels and how often one is set do not
// matter, only which are set. So the segments that stay within one column, or step to the
// next one, become vertical runs; the runs of one column are joined while they touch and are
// filled once, when the polyline leaves that column. Every other segment is drawn pixel by
// pixel as a single line would be.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/geometry.h"
#include "framework/qt/line_raster.h"

// The pixels of a clipped line in one colour.
inline void FillLineSpan(const LineSpan& s, std::uint32_t* base, std::ptrdiff_t stride,
                         std::uint32_t ink) {
    std::uint32_t* p = base + std::ptrdiff_t(s.y) * stride + s.x;
    const std::ptrdiff_t majStep = s.majY * stride + s.majX;
    const std::ptrdiff_t minStep = s.minY * stride + s.minX;
    std::int64_t num = s.num;
    // Without branches on the error term: a noisy trace makes it unpredictable.
    for (std::int64_t i = 0; i < s.count; ++i) {
        *p = ink;
        num += s.twoDmin;
        const std::int64_t carry = -static_cast<std::int64_t>(num >= s.twoDmaj);
        num -= s.twoDmaj & carry;
        p += majStep + (minStep & carry);
    }
}

class SolidPolyline {
public:
    SolidPolyline(std::uint32_t* base, std::ptrdiff_t stride, std::uint32_t ink, const Rect& bounds)
        : base_(base), stride_(stride), ink_(ink), bounds_(bounds) {}
    ~SolidPolyline() { Flush(); }
    SolidPolyline(const SolidPolyline&) = delete;
    SolidPolyline& operator=(const SolidPolyline&) = delete;

    // The pixels of the line from `from` up to, not including, `to`.
    void Line(Point from, Point to) {
        // The same far limits as ClipLine, so that both give the same steps.
        constexpr int far = 1 << 28;
        const int x0 = std::clamp(from.x, -far, far), y0 = std::clamp(from.y, -far, far);
        const int x1 = std::clamp(to.x, -far, far), y1 = std::clamp(to.y, -far, far);
        const int dx = x1 - x0, dy = y1 - y0;
        const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        if (adx == 1 && ady == 0) { // one step across: the start pixel alone
            Run(x0, y0, y0);
            return;
        }
        if (adx <= 1 && ady >= adx) {
            // Within one column, or y-major onto the next: steps i < split keep x0, the others
            // (minor offset round(i / ady), halves away from the start) are in the next column.
            const int split = adx == 0 ? ady : (ady + 1) / 2;
            if (dy >= 0) {
                Run(x0, y0, y0 + split - 1);
                Run(x1, y0 + split, y1 - 1);
            } else {
                Run(x0, y0 - split + 1, y0);
                Run(x1, y1 + 1, y0 - split);
            }
            return;
        }
        FillLineSpan(ClipLine(from, to, bounds_), base_, stride_, ink_);
    }

    // Fills the run still held.
    void Flush() {
        if (top_ > bottom_)
            return;
        std::uint32_t* p = base_ + std::ptrdiff_t(top_) * stride_ + x_;
        for (int y = top_; y <= bottom_; ++y, p += stride_)
            *p = ink_;
        top_ = 1;
        bottom_ = 0;
    }

private:
    // Rows top..bottom of column x (none when top > bottom), clipped, joined to the run held
    // when it is in the same column and touches it.
    void Run(int x, int top, int bottom) {
        top = std::max(top, bounds_.top);
        bottom = std::min(bottom, bounds_.bottom - 1);
        if (top > bottom || x < bounds_.left || x >= bounds_.right)
            return;
        if (x == x_ && top <= bottom_ + 1 && bottom + 1 >= top_) {
            top_ = std::min(top_, top);
            bottom_ = std::max(bottom_, bottom);
            return;
        }
        Flush();
        x_ = x;
        top_ = top;
        bottom_ = bottom;
    }

    std::uint32_t* base_;
    std::ptrdiff_t stride_;
    std::uint32_t ink_;
    Rect bounds_;
    int x_ = 0, top_ = 1, bottom_ = 0; // the run held: rows top_..bottom_ of column x_
};

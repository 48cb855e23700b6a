#include "graph/graph_view.h"

#include <algorithm>
#include <cstdint>

#include "core/rounding.h"

namespace graph {

Rect PlotRectFor(int clientWidth, int clientHeight) {
    Rect r{60, 70, clientWidth - 20, clientHeight - 25};
    if (r.bottom < 80)
        r.bottom = 80;
    if (r.right < 100)
        r.right = 100;
    return r;
}

Scales ComputeScales(const Rect& plot, const AxisRange& timeAxis, const AxisRange& currentAxis) {
    // The axis parser refuses equal limits, so neither division is by zero.
    Scales s;
    s.xScale = (plot.right - plot.left) / (timeAxis.max.value() - timeAxis.min.value());
    s.yScale = (plot.bottom - plot.top) / (currentAxis.max.value() - currentAxis.min.value());
    return s;
}

namespace {

// An edge of the plot plus or minus a pixel offset, held at the ends of the int range: a
// sample thousands of times beyond its axis must not wrap round onto the plot.
int Offset(int edge, std::int64_t offset) {
    return static_cast<int>(std::clamp<std::int64_t>(edge + offset, INT32_MIN, INT32_MAX));
}

// MapX and MapY with the axis's lower end already decoded (the trace plotter maps thousands
// of samples against the same axes).
int MapXFrom(double t, const Rect& plot, double timeMin, const Scales& s) {
    return Offset(plot.left, RoundHalfAway((t - timeMin) * s.xScale));
}
int MapYFrom(double current, double currentShift, const Rect& plot, double currentMin,
             const Scales& s) {
    return Offset(plot.bottom,
                  -std::int64_t{RoundHalfAway((current + currentShift - currentMin) * s.yScale)});
}

} // namespace

int MapX(double t, const Rect& plot, const AxisRange& timeAxis, const Scales& s) {
    return MapXFrom(t, plot, timeAxis.min.value(), s);
}

int MapY(double current, double currentShift, const Rect& plot, const AxisRange& currentAxis,
         const Scales& s) {
    return MapYFrom(current, currentShift, plot, currentAxis.min.value(), s);
}

int ZeroX(const Rect& plot, const AxisRange& timeAxis, const Scales& s) {
    return plot.left - RoundHalfAway(timeAxis.min.value() * s.xScale);
}

int ZeroY(const Rect& plot, const AxisRange& currentAxis, const Scales& s) {
    return plot.bottom + RoundHalfAway(currentAxis.min.value() * s.yScale);
}

namespace {
std::vector<int> gridLines(int low, int high, int anchor, int partition) {
    std::vector<int> lines;
    if (partition < 1)
        return lines;
    if (anchor < low || anchor > high)
        anchor = low;
    const double step = static_cast<double>(high - low) / partition;
    for (int k = 1;; ++k) {
        const int v = anchor + RoundHalfAway(k * step);
        if (v >= high)
            break;
        lines.push_back(v);
    }
    for (int k = 1;; ++k) {
        const int v = anchor - RoundHalfAway(k * step);
        if (v <= low)
            break;
        lines.push_back(v);
    }
    return lines;
}
} // namespace

std::vector<int> VerticalGridLines(const Rect& plot, int zeroX, int partition) {
    return gridLines(plot.left, plot.right, zeroX, partition);
}

std::vector<int> HorizontalGridLines(const Rect& plot, int zeroY, int partition) {
    return gridLines(plot.top, plot.bottom, zeroY, partition);
}

void DrawFrame(DrawContext& dc, const Rect& plot, const AxisRange& timeAxis,
               const AxisRange& currentAxis, const Scales& s, const FrameStyle& style,
               const AxisTexts& texts) {
    // The background colour fills the gaps of dotted and dashed grid lines.
    dc.setBackgroundColor(style.backgroundColor);

    // The strip right of the nine tool buttons, in the button colour.
    dc.setPen(PenStyle::Solid, 1, colors::black);
    dc.setBrush(colors::buttonFace);
    dc.rectangle({540, 22, 1300, 47});

    dc.setBrush(style.backgroundColor);
    dc.rectangle(plot);

    const int x0 = ZeroX(plot, timeAxis, s);
    const int y0 = ZeroY(plot, currentAxis, s);
    dc.setPen(PenStyle::Solid, 1, style.markColor);
    if (plot.left < x0 && x0 < plot.right) {
        dc.moveTo(x0, plot.top);
        dc.lineTo(x0, plot.bottom);
    }
    if (plot.top < y0 && y0 < plot.bottom) {
        dc.moveTo(plot.left, y0);
        dc.lineTo(plot.right, y0);
    }

    dc.setPen(style.gridStyle, 1, style.markColor);
    for (int x : VerticalGridLines(plot, x0, style.axisPartition)) {
        dc.moveTo(x, plot.top);
        dc.lineTo(x, plot.bottom);
    }
    for (int y : HorizontalGridLines(plot, y0, style.axisPartition)) {
        dc.moveTo(plot.left, y);
        dc.lineTo(plot.right, y);
    }

    // Labels in the window's default font on the window colour. The padding spaces paint
    // over whatever a longer earlier label left behind.
    dc.setBackgroundColor(colors::window);
    dc.setTextColor(colors::black);
    dc.setFont(FontSpec{});
    const std::string pad13(13, ' ');
    dc.opaqueTextBox({plot.left, plot.bottom, plot.left + 60, plot.bottom + 20},
                     texts.timeLower + std::string(14, ' '), TextAlign::Left);
    dc.opaqueTextBox({plot.right - 60, plot.bottom, plot.right, plot.bottom + 20},
                     pad13 + texts.timeUpper, TextAlign::Right);
    dc.opaqueTextBox({0, plot.bottom - 10, plot.left - 2, plot.bottom + 10},
                     pad13 + texts.currentLower, TextAlign::Right);
    dc.opaqueTextBox({0, plot.top - 10, plot.left - 2, plot.top + 10},
                     pad13 + texts.currentUpper, TextAlign::Right);
}

TracePlotter::TracePlotter(const Rect& plot, const AxisRange& timeAxis,
                           const AxisRange& currentAxis, const Scales& s, double currentShift)
    : plot_(plot), timeMin_(timeAxis.min.value()), currentMin_(currentAxis.min.value()), s_(s),
      shift_(currentShift) {}

bool TracePlotter::map(double t, double current, Point& p) const {
    p.x = MapXFrom(t, plot_, timeMin_, s_);
    if (!(plot_.left < p.x && p.x < plot_.right))
        return false; // neither drawn nor joined; the next visible point joins the last one
    p.y = std::clamp(MapYFrom(current, shift_, plot_, currentMin_, s_), -32000, 32000);
    return true;
}

void TracePlotter::plot(DrawContext& dc, double t, double current) {
    Point p;
    if (!map(t, current, p))
        return;
    if (penUp_) {
        dc.moveTo(p.x, p.y);
        penUp_ = false;
    } else {
        dc.lineTo(p.x, p.y);
    }
}

void TracePlotter::plot(DrawContext& dc, std::span<const DataPoint> samples) {
    constexpr std::size_t batch = 1024;
    Point points[batch];
    std::size_t count = 0;
    for (const DataPoint& sample : samples) {
        Point p;
        if (!map(sample.time.value(), sample.current.value(), p))
            continue;
        if (penUp_) { // nothing is batched yet: the pen is only lifted between calls
            dc.moveTo(p.x, p.y);
            penUp_ = false;
            continue;
        }
        points[count++] = p;
        if (count == batch) {
            dc.polylineTo(points, count);
            count = 0;
        }
    }
    dc.polylineTo(points, count);
}

} // namespace graph

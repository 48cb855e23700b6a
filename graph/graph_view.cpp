#include "graph/graph_view.h"

#include <algorithm>
#include <cmath>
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

namespace {
// Pixels per unit over an axis, at the precision the program keeps its scales in.
double StoredScale(int pixels, double low, double high) {
    const double scale = pixels / (high - low);
    if (!std::isfinite(scale))
        return 0.0; // equal limits: the axis parser refuses them, a never-parsed axis has them
    const auto stored = Real6::fromDouble(scale);
    return stored ? stored->value() : 0.0;
}

// An edge of the plot plus or minus a pixel offset, held at the ends of the int range: a
// sample thousands of times beyond its axis must not wrap round onto the plot.
int Offset(int edge, std::int64_t offset) {
    return static_cast<int>(std::clamp<std::int64_t>(edge + offset, INT32_MIN, INT32_MAX));
}

int MapTime(double t, const TraceMapping& m) {
    return Offset(m.plot.left, RoundHalfAway((t - m.timeMin) * m.s.xScale));
}

int MapCurrent(double current, const TraceMapping& m) {
    return Offset(m.plot.bottom, -std::int64_t{RoundHalfAway(
                                     (current + m.currentShift - m.currentMin) * m.s.yScale)});
}

// The pixel of a sample, false when it is not drawn (x not strictly inside the plot). Far
// off the axes only y can leave the 16-bit range of the drawing calls; the clipping hides
// whatever lies beyond the plot.
bool MapSample(const TraceMapping& m, double t, double current, Point& p) {
    p.x = MapTime(t, m);
    if (!(m.plot.left < p.x && p.x < m.plot.right))
        return false;
    p.y = std::clamp(MapCurrent(current, m), -32000, 32000);
    return true;
}
} // namespace

Point MapPoint(const TraceMapping& m, double t, double current) {
    return {std::clamp(MapTime(t, m), -32000, 32000),
            std::clamp(MapCurrent(current, m), -32000, 32000)};
}

Scales ComputeScales(const Rect& plot, const AxisRange& timeAxis, const AxisRange& currentAxis) {
    Scales s;
    s.xScale = StoredScale(plot.right - plot.left, timeAxis.min.value(), timeAxis.max.value());
    s.yScale =
        StoredScale(plot.bottom - plot.top, currentAxis.min.value(), currentAxis.max.value());
    return s;
}

TraceMapping MakeTraceMapping(const Rect& plot, const AxisRange& timeAxis,
                              const AxisRange& currentAxis, const Scales& s, double currentShift) {
    return TraceMapping{plot, timeAxis.min.value(), currentAxis.min.value(), currentShift, s};
}

int MapX(double t, const Rect& plot, const AxisRange& timeAxis, const Scales& s) {
    return MapTime(t, TraceMapping{plot, timeAxis.min.value(), 0.0, 0.0, s});
}

int MapY(double current, double currentShift, const Rect& plot, const AxisRange& currentAxis,
         const Scales& s) {
    return MapCurrent(current, TraceMapping{plot, 0.0, currentAxis.min.value(), currentShift, s});
}

int ZeroX(const Rect& plot, const AxisRange& timeAxis, const Scales& s) {
    return plot.left - RoundHalfAway(timeAxis.min.value() * s.xScale);
}

int ZeroY(const Rect& plot, const AxisRange& currentAxis, const Scales& s) {
    return plot.bottom + RoundHalfAway(currentAxis.min.value() * s.yScale);
}

std::vector<GridLine> GridLinesFrom(int low, int high, int anchor, int partition) {
    std::vector<GridLine> lines;
    if (partition < 1)
        return lines;
    if (anchor < low || anchor > high)
        anchor = low;
    const double step = static_cast<double>(high - low) / partition;
    for (int k = 1;; ++k) {
        const int v = anchor + RoundHalfAway(k * step);
        if (v >= high)
            break;
        lines.push_back({v, k});
    }
    for (int k = 1;; ++k) {
        const int v = anchor - RoundHalfAway(k * step);
        if (v <= low)
            break;
        lines.push_back({v, -k});
    }
    return lines;
}

namespace {
std::vector<int> gridLines(int low, int high, int anchor, int partition) {
    std::vector<int> lines;
    for (const GridLine& line : GridLinesFrom(low, high, anchor, partition))
        lines.push_back(line.at);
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
    if (style.buttonStrip) {
        dc.setPen(PenStyle::Solid, 1, colors::black);
        dc.setBrush(colors::buttonFace);
        dc.rectangle(buttonStripRect);
    }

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
    dc.opaqueTextBox({0, plot.top - 10, plot.left - 2, plot.top + 10}, pad13 + texts.currentUpper,
                     TextAlign::Right);
}

void PlotTracePoint(DrawContext& dc, const TraceMapping& m, double t, double current, bool& penUp) {
    Point p;
    if (!MapSample(m, t, current, p))
        return; // neither drawn nor joined; the next visible point joins the last one
    if (penUp) {
        dc.moveTo(p.x, p.y);
        penUp = false;
    } else {
        dc.lineTo(p.x, p.y);
    }
}

void PlotTrace(DrawContext& dc, const TraceMapping& m, std::span<const DataPoint> samples,
               bool& penUp) {
    constexpr std::size_t batch = 1024;
    Point points[batch];
    std::size_t count = 0;
    for (const DataPoint& sample : samples) {
        Point p;
        if (!MapSample(m, sample.time.value(), sample.current.value(), p))
            continue;
        if (penUp) { // nothing is batched yet: the pen is only lifted between calls
            dc.moveTo(p.x, p.y);
            penUp = false;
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

TracePlotter::TracePlotter(const Rect& plot, const AxisRange& timeAxis,
                           const AxisRange& currentAxis, const Scales& s, double currentShift)
    : mapping_(MakeTraceMapping(plot, timeAxis, currentAxis, s, currentShift)) {}

void TracePlotter::plot(DrawContext& dc, double t, double current) {
    PlotTracePoint(dc, mapping_, t, current, penUp_);
}

void TracePlotter::plot(DrawContext& dc, std::span<const DataPoint> samples) {
    PlotTrace(dc, mapping_, samples, penUp_);
}

} // namespace graph

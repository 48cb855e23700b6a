#pragma once
// The current-time graph: its geometry (plot rectangle, scales, the mapping of a sample to a
// pixel, the grid anchored at the zero lines) and its drawing on any DrawContext. The main
// window calls these with its own state; the same code draws into a test image or a PNG.

#include <span>
#include <string>
#include <vector>

#include "core/data_point.h"
#include "core/units.h"
#include "framework/draw_context.h"
#include "framework/geometry.h"

namespace graph {

// The plot area for a client area of this size: 60, 70, width - 20, height - 25, with
// bottom raised to 80 and right to 100 when the window is smaller.
Rect PlotRectFor(int clientWidth, int clientHeight);

struct Scales {
    double xScale = 0; // pixels per second
    double yScale = 0; // pixels per ampere
};
// (right - left) / (time max - time min) and (bottom - top) / (current max - current min).
// The program keeps its scales as 6-byte reals, and every drawing maps with the kept value:
// the scales come out already rounded to that precision, so the window, its mouse, the
// tool's render and the printout all put a sample on the same pixel. An axis with equal
// limits (texts that never parsed) gives a scale of 0: everything maps to its left or
// bottom edge and no trace point is drawn, instead of a division by zero.
Scales ComputeScales(const Rect& plot, const AxisRange& timeAxis, const AxisRange& currentAxis);

// x and y of a sample (t seconds, I amperes without the shift), in 32 bits.
int MapX(double t, const Rect& plot, const AxisRange& timeAxis, const Scales& s);
int MapY(double current, double currentShift, const Rect& plot, const AxisRange& currentAxis,
         const Scales& s);

// The x of time zero and the y of zero current (either may lie outside the plot).
int ZeroX(const Rect& plot, const AxisRange& timeAxis, const Scales& s);
int ZeroY(const Rect& plot, const AxisRange& currentAxis, const Scales& s);

// Grid line positions, anchored at the zero line when it lies within the plot (at left or
// top otherwise), every (extent / partition) pixels, rounded from k x step, both ways.
std::vector<int> VerticalGridLines(const Rect& plot, int zeroX, int partition);
// The same lines between low and high with their signed number of steps from the anchor
// (the anchor itself is low when it lies outside low..high).
struct GridLine {
    int at = 0;
    int steps = 0;
};
std::vector<GridLine> GridLinesFrom(int low, int high, int anchor, int partition);
std::vector<int> HorizontalGridLines(const Rect& plot, int zeroY, int partition);

// The strip right of the nine tool buttons in a window's client area.
inline constexpr Rect buttonStripRect{540, 22, 1300, 47};

// Everything the frame shows.
struct FrameStyle {
    // The strip right of the window's tool buttons; a picture of the graph alone has no
    // buttons and no strip.
    bool buttonStrip = true;
    PenStyle gridStyle = PenStyle::Dot;
    int axisPartition = 10;
    Color markColor{128, 128, 128};
    Color backgroundColor{255, 255, 255};
};

struct AxisTexts {
    std::string timeLower, timeUpper, currentLower, currentUpper;
};

// Draws the strip right of the tool buttons (where style.buttonStrip), the plot area, the zero
// lines, the grid and the four axis labels (the texts as typed, padded so they paint over longer
// earlier labels).
void DrawFrame(DrawContext& dc, const Rect& plot, const AxisRange& timeAxis,
               const AxisRange& currentAxis, const Scales& s, const FrameStyle& style,
               const AxisTexts& texts);

// What the mapping of a trace needs, decoded once for a whole trace.
struct TraceMapping {
    Rect plot;
    double timeMin = 0;
    double currentMin = 0;
    double currentShift = 0;
    Scales s;
};
TraceMapping MakeTraceMapping(const Rect& plot, const AxisRange& timeAxis,
                              const AxisRange& currentAxis, const Scales& s, double currentShift);

// The pixel of any time and current, both held within +-32000 (the clipping hides what lies
// beyond the plot), for what is drawn beside the trace.
Point MapPoint(const TraceMapping& m, double t, double current);

// One sample of the trace on dc: skipped when its x is not strictly inside the plot (penUp
// keeps its value, so the next visible point joins the last visible one); y clamped to
// +-32000; a move when penUp is set (which clears it), a line (end pixel not set) otherwise.
void PlotTracePoint(DrawContext& dc, const TraceMapping& m, double t, double current, bool& penUp);
// PlotTracePoint for each stored sample in turn, the lines handed to the context in batches
// through polylineTo: the same pixels, and a whole trace redrawn many times faster.
void PlotTrace(DrawContext& dc, const TraceMapping& m, std::span<const DataPoint> samples,
               bool& penUp);

// Extends the trace one sample at a time. A point whose x is not strictly inside the plot is
// skipped without breaking the line; y is clamped to +-32000 (the clipping hides the rest).
class TracePlotter {
public:
    TracePlotter(const Rect& plot, const AxisRange& timeAxis, const AxisRange& currentAxis,
                 const Scales& s, double currentShift);
    void plot(DrawContext& dc, double t, double current);
    void plot(DrawContext& dc, std::span<const DataPoint> samples);
    void liftPen() { penUp_ = true; }
    bool penUp() const { return penUp_; }

private:
    TraceMapping mapping_;
    bool penUp_ = true;
};

} // namespace graph

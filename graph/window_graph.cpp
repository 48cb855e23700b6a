// The main window's graph: the frame, the whole trace, one new point of a running trace,
// and the plot area's layout on a new window size.
//
// The scales are the window's 6-byte reals xScale and yScale; every mapping here (and in
// the mouse handlers) uses their stored values, which graph::ComputeScales gives already
// rounded to that precision.
#include "graph/window_graph.h"

#include <algorithm>
#include <limits>

#include "analysis/peak_marks.h"
#include "analysis/working_peak_inputs.h"
#include "framework/command_ids.h"
#include "graph/graph_appearance.h"
#include "graph/grid_numbers.h"
#include "graph/peak_marks_view.h"

namespace graph {
namespace {
void SelectCurvePen(DrawContext& dc, const std::optional<PenSpec>& curvePen, const Rect& plot) {
    const PenSpec pen = curvePen.value_or(PenSpec{PenStyle::Solid, 1, colors::black});
    dc.setPen(pen.style, pen.width, pen.color);
    dc.setClip(plot);
}
} // namespace

Rect ToRect(const PlotRect& r) {
    return Rect{r.left, r.top, r.right, r.bottom};
}

void PrepareTraceContext(DrawContext& dc, const std::optional<PenSpec>& curvePen,
                         const PlotRect& plot) {
    SelectCurvePen(dc, curvePen, ToRect(plot));
}

Scales DrawWindowGraph(DrawContext* frameDc, DrawContext* traceDc, const Rect& plot,
                       const GraphContent& c, bool& penUp) {
    const Scales s = ComputeScales(plot, c.timeAxis, c.currentAxis);
    if (frameDc) {
        FrameStyle style;
        style.buttonStrip = c.buttonStrip;
        style.gridStyle = PenStyleOf(c.options.gridStyle.get());
        style.axisPartition = c.options.axisPartition.get();
        style.markColor = ToColor(c.options.markColor);
        style.backgroundColor = ToColor(c.options.backgroundColor);
        const ParameterRecord& p = c.parameters;
        DrawFrame(*frameDc, plot, c.timeAxis, c.currentAxis, s, style,
                  {p.timeAxisLower.str(), p.timeAxisUpper.str(), p.currentAxisLower.str(),
                   p.currentAxisUpper.str()});
        if (c.numberedGrid)
            DrawGridNumbers(*frameDc, plot, c.timeAxis, c.currentAxis, s, style.axisPartition);
    }
    if (traceDc) {
        SelectCurvePen(*traceDc, c.curvePen, plot);
        // Every stored point goes through the same trace routine as a live point; the mapping
        // is decoded once for the whole trace, since a full run is 16300 points. The scales
        // are exact at the 6-byte real's precision, as the window keeps them.
        const TraceMapping mapping =
            MakeTraceMapping(plot, c.timeAxis, c.currentAxis, s, c.parameters.currentShift.value());
        PlotTrace(*traceDc, mapping, c.points, penUp);
        if (!c.peakMarks.empty()) {
            // The marks go over the trace; the trace's pen and its place are kept for the
            // live trace that may follow on this context.
            const Point at = traceDc->penPosition();
            DrawPeakMarks(*traceDc, mapping, c.peakMarks, ToColor(c.options.markColor));
            SelectCurvePen(*traceDc, c.curvePen, plot);
            traceDc->moveTo(at.x, at.y);
        }
    }
    return s;
}

} // namespace graph

namespace {
std::int16_t Clamp16(int v) {
    return static_cast<std::int16_t>(std::clamp<int>(v, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}
} // namespace

graph::GraphContent WindowGraph::Content() const {
    graph::GraphContent c{
        s_.parameters(), s_.options(), s_.timeAxis(),        s_.currentAxis(), d_.points().points(),
        curvePen_,       {},           options_.numberedGrid};
    c.peakMarks = ShownPeakMarks();
    return c;
}

std::vector<PeakMark> WindowGraph::ShownPeakMarks() const {
    if (!options_.peakMarkers)
        return {};
    // During a run (its drawing context held) only closed peaks: the live trace marks the
    // others as they close.
    return analysis::PeakMarksOf(analysis::WorkingPeakInputs(s_, d_), runDC_ != nullptr);
}

void WindowGraph::DrawGraphFrame() {
    std::unique_ptr<DrawContext> dc = host_.windowDC();
    bool unused = true;
    const graph::Scales s =
        graph::DrawWindowGraph(dc.get(), nullptr, graph::ToRect(plotRect_), Content(), unused);
    // Exact: the scales come at the 6-byte real's precision.
    xScale_ = Real6::of(s.xScale);
    yScale_ = Real6::of(s.yScale);
    dc.reset();

    status_.GraphFrameDrawn();
    // The new frame has painted over the cursor line and the marker.
    cursorX_ = -1;
    markerSet_ = false;
}

void WindowGraph::Paint(DrawContext& dc) {
    penUp_ = true;
    // The frame through a context of the window's own (released before the trace is drawn),
    // the trace on the paint's.
    DrawGraphFrame();
    graph::DrawWindowGraph(nullptr, &dc, graph::ToRect(plotRect_), Content(), penUp_);
    if (options_.injectionTicks && injectionTimes_)
        DrawInjectionTicks(dc, injectionTimes_());
    // A running measurement continues with a new line start.
    penUp_ = true;
    cursorX_ = -1;
    markerSet_ = false;
    // The run's own drawing context follows the plot area when the window changed its size.
    if (runDC_)
        graph::PrepareTraceContext(*runDC_, curvePen_, plotRect_);
}

void WindowGraph::StartSession() {
    const ColorRef& line = s_.options().lineColor;
    curvePen_ = PenSpec{PenStyle::Solid, 1, Color{line.red, line.green, line.blue}};
    cursorX_ = -1;
    markerSet_ = false;
    zoomed_ = false;
}

void WindowGraph::Redraw() {
    std::unique_ptr<DrawContext> dc = host_.windowDC();
    if (dc)
        Paint(*dc);
}

void WindowGraph::PlotPoint(DrawContext& dc, double time, double current) {
    // The mapping with the window's kept scales and the current shift of this moment.
    const graph::TraceMapping mapping = graph::MakeTraceMapping(
        graph::ToRect(plotRect_), s_.timeAxis(), s_.currentAxis(),
        graph::Scales{xScale_.value(), yScale_.value()}, s_.parameters().currentShift.value());
    graph::PlotTracePoint(dc, mapping, time, current, penUp_);
}

void WindowGraph::FollowRunTime(double time, bool stopsAtAxisEnd) {
    if (!stopsAtAxisEnd)
        ScrollOnTo(time);
}

void WindowGraph::PlotLivePoint(const DataPoint& point) {
    if (runDC_)
        PlotPoint(*runDC_, point.time.value(), point.current.value());
}

void WindowGraph::MarkClosedPeaks() {
    if (!options_.peakMarkers || !runDC_)
        return;
    const analysis::PeakInputs in = analysis::WorkingPeakInputs(s_, d_);
    if (in.points.size() == 1)
        peaksMarked_ = 0; // a new run
    livePeaks_.Follow(in);
    if (livePeaks_.peaks().size() < peaksMarked_)
        peaksMarked_ = 0; // the settings changed: marked again from the first
    // A closed peak is marked once its baseline is final (the valley after it known), as the
    // repaint marks it; until a peak closes there is nothing new to look for.
    if (livePeaks_.peaks().size() == peaksMarked_)
        return;
    std::vector<PeakMark> marks = analysis::PeakMarksOf(in, true);
    if (marks.size() <= peaksMarked_)
        return;
    marks.erase(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(peaksMarked_));
    peaksMarked_ += marks.size();
    const graph::TraceMapping mapping = graph::MakeTraceMapping(
        graph::ToRect(plotRect_), s_.timeAxis(), s_.currentAxis(),
        graph::Scales{xScale_.value(), yScale_.value()}, s_.parameters().currentShift.value());
    const Point at = runDC_->penPosition();
    graph::DrawPeakMarks(*runDC_, mapping, marks, graph::ToColor(s_.options().markColor));
    graph::PrepareTraceContext(*runDC_, curvePen_, plotRect_);
    runDC_->moveTo(at.x, at.y);
}

void WindowGraph::BeginRun() {
    penUp_ = true;
    if (zoomed_) {
        FixedText<21> zero;
        zero.set("0");
        s_.SetTimeAxisTexts(zero, savedTimeTexts_[1]);
    } else {
        s_.StartTimeAxisAtZero();
    }
    zoomed_ = false;
    DrawGraphFrame();
    // The run draws its trace point by point on one drawing context, held until Stop.
    runDC_ = host_.windowDC();
    if (runDC_)
        graph::PrepareTraceContext(*runDC_, curvePen_, plotRect_);
}

void WindowGraph::WindowSized(int width, int height) {
    // Nothing is drawn here: the window system repaints the whole client area after every
    // change of size, and that paint request draws the graph for the new rectangle.
    const Rect r = graph::PlotRectFor(width, height);
    plotRect_ = PlotRect{Clamp16(r.left), Clamp16(r.top), Clamp16(r.right), Clamp16(r.bottom)};
}

void WindowGraph::WindowActivated(Activation kind) {
    // A click on the window may have uncovered any part of the graph; activation from the
    // keyboard or by the program does not redraw.
    if (kind == Activation::ByClick)
        Redraw();
}

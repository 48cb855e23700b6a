// The main window's graph: the frame, the whole trace, one new point of a running trace,
// and the plot area's layout on a new window size.
//
// The scales are the window's 6-byte reals xScale and yScale; every mapping here (and in
// the mouse handlers) uses their stored values, which graph::ComputeScales gives already
// rounded to that precision.
#include "graph/window_graph.h"

#include <algorithm>
#include <limits>

#include "app/command_ids.h"
#include "graph/graph_appearance.h"
#include "graph/graph_view.h"

namespace graph {

Rect ToRect(const PlotRect& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

void PrepareTraceContext(DrawContext& dc, const std::optional<PenSpec>& curvePen,
                         const PlotRect& plot) {
    const PenSpec pen = curvePen.value_or(PenSpec{PenStyle::Solid, 1, colors::black});
    dc.setPen(pen.style, pen.width, pen.color);
    dc.setClip(ToRect(plot));
}

} // namespace graph

namespace {
// The mapping with the window's kept scales and the current shift of this moment.
graph::TraceMapping WindowTraceMapping(const MainWindow& w) {
    return graph::MakeTraceMapping(graph::ToRect(w.plotRect), w.timeAxis, w.currentAxis,
                                   graph::Scales{w.xScale.value(), w.yScale.value()},
                                   w.workingParameters.currentShift.value());
}

std::int16_t Clamp16(int v) {
    return static_cast<std::int16_t>(std::clamp<int>(v, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}
} // namespace

void MainWindow::DrawGraphFrame() {
    const Rect plot = graph::ToRect(plotRect);
    const graph::Scales s = graph::ComputeScales(plot, timeAxis, currentAxis);
    // Exact: the scales come at the 6-byte real's precision.
    xScale = Real6::of(s.xScale);
    yScale = Real6::of(s.yScale);

    graph::FrameStyle style;
    style.gridStyle = graph::PenStyleOf(workingOptions.gridStyle.get());
    style.axisPartition = workingOptions.axisPartition.get();
    style.markColor = graph::ToColor(workingOptions.markColor);
    style.backgroundColor = graph::ToColor(workingOptions.backgroundColor);
    const graph::AxisTexts texts{
        workingParameters.timeAxisLower.str(), workingParameters.timeAxisUpper.str(),
        workingParameters.currentAxisLower.str(), workingParameters.currentAxisUpper.str()};
    {
        std::unique_ptr<DrawContext> dc = host_.windowDC();
        if (dc)
            graph::DrawFrame(*dc, plot, timeAxis, currentAxis, s, style, texts);
    }

    host_.setControlText(status::Potential, workingParameters.potentialText.str());
    for (int id : {status::Time, status::Current, status::Points, status::Charge})
        host_.setControlText(id, "");
    // The new frame has painted over the cursor line and the marker.
    cursorX = -1;
    markerSet = false;
}

void MainWindow::Paint(DrawContext& dc) {
    penUp = true;
    DrawGraphFrame();
    graph::PrepareTraceContext(dc, curvePen, plotRect);
    // Every stored point goes through the same trace routine as PlotPoint; the mapping is
    // decoded once for the whole trace, since a full run is 16300 points.
    const graph::TraceMapping mapping = WindowTraceMapping(*this);
    graph::PlotTrace(dc, mapping, points.points(), penUp);
    // A running measurement continues with a new line start.
    penUp = true;
    cursorX = -1;
    markerSet = false;
    // The run's own drawing context follows the plot area when the window changed its size.
    if (runDC)
        graph::PrepareTraceContext(*runDC, curvePen, plotRect);
}

void MainWindow::Redraw() {
    std::unique_ptr<DrawContext> dc = host_.windowDC();
    if (dc)
        Paint(*dc);
}

void MainWindow::PlotPoint(DrawContext& dc, double time, double current) {
    const graph::TraceMapping mapping = WindowTraceMapping(*this);
    graph::PlotTracePoint(dc, mapping, time, current, penUp);
}

void MainWindow::WindowSized(int width, int height) {
    // Nothing is drawn here: the window system repaints the whole client area after every
    // change of size, and that paint request draws the graph for the new rectangle.
    const Rect r = graph::PlotRectFor(width, height);
    plotRect = PlotRect{Clamp16(r.left), Clamp16(r.top), Clamp16(r.right), Clamp16(r.bottom)};
}

void MainWindow::WindowActivated(Activation kind) {
    // A click on the window may have uncovered any part of the graph; activation from the
    // keyboard or by the program does not redraw.
    if (kind == Activation::ByClick)
        Redraw();
}

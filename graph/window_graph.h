#pragma once
// The main window's graph as the run control needs it besides the MainWindow handlers: the
// plot rectangle as a drawing rectangle, and a drawing context made ready for the trace.

#include <optional>

#include "app/main_window.h"

namespace graph {

Rect ToRect(const PlotRect& r);

// The curve pen selected (solid black when the window has none any more) and the drawing
// clipped to the plot area: what PlotPoint expects of its drawing context.
void PrepareTraceContext(DrawContext& dc, const std::optional<PenSpec>& curvePen,
                         const PlotRect& plot);

} // namespace graph

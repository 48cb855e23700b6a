#include "render_graph.h"

#include "framework/qt/image_draw_context.h"
#include "graph/graph_appearance.h"
#include "graph/graph_view.h"
#include "graph/window_graph.h"

namespace tool {

QImage RenderGraph(Size size, const OptionsRecord& o, const ParameterRecord& p,
                   const AxisRange& timeAxis, const AxisRange& currentAxis,
                   std::span<const DataPoint> points) {
    QImage image = ImageDrawContext::makeImage(size, 96, colors::window);
    // The window's own routine, frame and trace on one context: the trace in the window's
    // batches of polylines.
    ImageDrawContext dc(image);
    graph::GraphContent content{p,        o,
                                timeAxis, currentAxis,
                                points,   PenSpec{PenStyle::Solid, 1, graph::ToColor(o.lineColor)}};
    content.buttonStrip = false; // no tool buttons in the picture, so no strip beside them
    bool penUp = true;
    graph::DrawWindowGraph(&dc, &dc, graph::PlotRectFor(size.width, size.height), content, penUp);
    return image;
}

} // namespace tool

#include "render_graph.h"

#include "framework/qt/image_draw_context.h"
#include "graph/graph_appearance.h"
#include "graph/graph_view.h"

namespace tool {

QImage RenderGraph(Size size, const OptionsRecord& o, const ParameterRecord& p,
                   const AxisRange& timeAxis, const AxisRange& currentAxis,
                   std::span<const DataPoint> points) {
    QImage image = ImageDrawContext::makeImage(size, 96, colors::window);
    ImageDrawContext dc(image);
    const Rect plot = graph::PlotRectFor(size.width, size.height);
    const graph::Scales s = graph::ComputeScales(plot, timeAxis, currentAxis);
    graph::FrameStyle style;
    style.gridStyle = graph::PenStyleOf(o.gridStyle.get());
    style.axisPartition = o.axisPartition.get();
    style.markColor = graph::ToColor(o.markColor);
    style.backgroundColor = graph::ToColor(o.backgroundColor);
    graph::DrawFrame(dc, plot, timeAxis, currentAxis, s, style,
                     {p.timeAxisLower.str(), p.timeAxisUpper.str(), p.currentAxisLower.str(),
                      p.currentAxisUpper.str()});
    dc.setPen(PenStyle::Solid, 1, graph::ToColor(o.lineColor));
    dc.setClip(plot);
    // The window's batched trace drawing: the whole run in a few polylines.
    const graph::TraceMapping m =
        graph::MakeTraceMapping(plot, timeAxis, currentAxis, s, p.currentShift.value());
    bool penUp = true;
    graph::PlotTrace(dc, m, points, penUp);
    return image;
}

} // namespace tool

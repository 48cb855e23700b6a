// The graph's own options (graph_options.h): where they are kept, their menu items in the
// Options menu, and the scrolling of the time axis during a long run.
#include <cmath>

#include "framework/command_ids.h"
#include "framework/messages.h"
#include "graph/window_graph.h"

namespace {
constexpr const char* notWrittenText = "The graph options could not be written to velmora.ini";
} // namespace

void WindowGraph::UseProgramSettings(ProgramSettings* settings) {
    programSettings_ = settings;
    options_ = settings ? LoadGraphOptions(*settings) : GraphOptions{};
    CheckOptionItems();
}

void WindowGraph::CheckOptionItems() {
    host_.menu().check(cmd::ScrollTimeAxis, options_.scrollTimeAxis);
    host_.menu().check(cmd::PeakMarkers, options_.peakMarkers);
    host_.menu().check(cmd::InjectionTicks, options_.injectionTicks);
}

bool WindowGraph::ChangeOptions(const GraphOptions& changed) {
    // Without a settings file (a test's window) the change lasts as long as the window.
    if (programSettings_ && !StoreGraphOptions(*programSettings_, changed)) {
        // Kept as they were on disk: what was written of the three goes back too. The reason
        // is the failed write's, before the writes that put the old options back.
        const std::string reason = programSettings_->problem();
        StoreGraphOptions(*programSettings_, options_);
        ReportProblem(host_, std::string(notWrittenText) + (reason.empty() ? "" : ": " + reason));
        return false;
    }
    options_ = changed;
    CheckOptionItems();
    return true;
}

void WindowGraph::ToggleScrollTimeAxis() {
    GraphOptions changed = options_;
    changed.scrollTimeAxis = !changed.scrollTimeAxis;
    ChangeOptions(changed);
}

void WindowGraph::TogglePeakMarkers() {
    GraphOptions changed = options_;
    changed.peakMarkers = !changed.peakMarkers;
    if (ChangeOptions(changed))
        Redraw();
}

void WindowGraph::ToggleInjectionTicks() {
    GraphOptions changed = options_;
    changed.injectionTicks = !changed.injectionTicks;
    if (ChangeOptions(changed))
        Redraw();
}

void WindowGraph::DrawInjectionTicks(DrawContext& dc, const std::vector<double>& times) {
    const AxisRange& axis = s_.timeAxis();
    const graph::TraceMapping mapping = graph::MakeTraceMapping(
        graph::ToRect(plotRect_), axis, s_.currentAxis(),
        graph::Scales{xScale_.value(), yScale_.value()}, s_.parameters().currentShift.value());
    const ColorRef& c = s_.options().markColor;
    dc.setPen(PenStyle::Solid, 1, Color{c.red, c.green, c.blue});
    for (double t : times) {
        if (t < axis.min.value() || t > axis.max.value())
            continue;
        const int x = graph::MapPoint(mapping, t, 0).x;
        dc.moveTo(x, plotRect_.bottom - 1);
        dc.lineTo(x, plotRect_.bottom - 1 - injectionTickPixels);
    }
}

void WindowGraph::InjectionMade(double time) {
    if (!options_.injectionTicks || !runDC_)
        return;
    // Beside the live trace, which goes on from where it stood.
    const Point at = runDC_->penPosition();
    DrawInjectionTicks(*runDC_, {time});
    graph::PrepareTraceContext(*runDC_, curvePen_, plotRect_);
    runDC_->moveTo(at.x, at.y);
}

bool WindowGraph::ScrollOnTo(double time) {
    const AxisRange& axis = s_.timeAxis();
    const double min = axis.min.value(), max = axis.max.value();
    if (!options_.scrollTimeAxis || !(max > min) || time < max)
        return false;
    // Whole widths on, so the window holds the time even after a long gap between samples.
    const double width = max - min;
    const double lower = min + std::floor((time - min) / width) * width;
    // Like a zoom: the operator's axis is kept, and a double click on the plot brings it
    // back once the run is over (a new run starts from it anyway).
    if (!zoomed_) {
        savedTimeTexts_[0] = s_.parameters().timeAxisLower;
        savedTimeTexts_[1] = s_.parameters().timeAxisUpper;
        zoomed_ = true;
    }
    FixedText<21> lowerText, upperText;
    lowerText.set(FormatInAxisUnit(lower, axis));
    upperText.set(FormatInAxisUnit(lower + width, axis) + " " + axis.unitText.str());
    s_.SetTimeAxisTexts(lowerText, upperText);
    Redraw();
    return true;
}

#pragma once
// The main window's graph: its view (the plot area, the scales, the curve pen, the run's
// drawing context) and the mouse on it (the cursor line, the marker, the zoom, the right-button
// line). One object, owned by the main window; Paint, Redraw and the mouse handlers are its own.
//
// DrawWindowGraph is the one routine that composes the window's graph from the settings and
// the points: the window's Paint, velmora-tool render and the paint benchmark all draw with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "analysis/live_peaks.h"
#include "core/data_point.h"
#include "core/peak_mark.h"
#include "core/real6.h"
#include "core/text.h"
#include "datafile/document.h"
#include "framework/draw_context.h"
#include "framework/events.h"
#include "framework/messages.h"
#include "framework/status_events.h"
#include "framework/window_host.h"
#include "graph/graph_options.h"
#include "graph/graph_view.h"
#include "settings/settings.h"

namespace settings {
class SettingsCommands;
}

// A pen as the window keeps it between drawings: the curve pen lives as long as the window.
struct PenSpec {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Color color;
};

// The plot area in client pixels, 16-bit as the window system's rectangles were.
struct PlotRect {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
};

// The strip of a one-pixel line drawn by inversion (the right-button zero line).
struct MarkRect {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
};

namespace graph {

Rect ToRect(const PlotRect& r);

// The curve pen selected (solid black when the window has none any more) and the drawing
// clipped to the plot area: what PlotPoint expects of its drawing context.
void PrepareTraceContext(DrawContext& dc, const std::optional<PenSpec>& curvePen,
                         const PlotRect& plot);

// What the window's graph shows: the axes and texts of the parameters, the graph options, the
// points and the curve pen.
struct GraphContent {
    const ParameterRecord& parameters;
    const OptionsRecord& options;
    const AxisRange& timeAxis;
    const AxisRange& currentAxis;
    std::span<const DataPoint> points;
    std::optional<PenSpec> curvePen;
    // Drawn beside the trace when not empty ("Mark peaks"), in the mark colour.
    std::vector<PeakMark> peakMarks{};
    // The value at every grid line beside the plot ("Numbered grid").
    bool numberedGrid = false;
    // The strip right of the tool buttons: the window's; a picture of the graph alone has
    // no buttons beside it.
    bool buttonStrip = true;
};

// Draws the window's graph in the plot area: the frame (strip, plot area, zero lines, grid,
// axis labels) on frameDc when there is one, then, when traceDc is given, every stored point
// on it with the curve pen, clipped to the plot (traceDc is left so prepared). The window draws
// its frame through a context of its own and the trace through the paint's; an image takes
// both on one context. Gives the scales the frame was drawn with.
Scales DrawWindowGraph(DrawContext* frameDc, DrawContext* traceDc, const Rect& plot,
                       const GraphContent& content, bool& penUp);

} // namespace graph

class WindowGraph : public Redrawer {
public:
    // The double clicks open the axis and potential dialogs of the settings commands.
    WindowGraph(WindowHost& host, Settings& settings, Document& document,
                settings::SettingsCommands& commands, StatusEvents& status)
        : host_(host), s_(settings), d_(document), commands_(commands), status_(status) {}

    void DrawGraphFrame();
    void Paint(DrawContext& dc);
    void Redraw() override;
    void PlotPoint(DrawContext& dc, double time, double current);
    void WindowSized(int width, int height);
    void WindowActivated(Activation kind);
    // runActive: a run holds the modules (Running, Paused or Standby); the trace is then not
    // read or zoomed.
    void LeftButtonDown(const Event& e, bool runActive);
    void LeftButtonDoubleClick(const Event& e);
    void RightButtonDown(const Event& e);
    void MouseMove(const Event& e);
    void RightButtonUp(const Event& e);
    void GraphSetupCommand();

    // The window just made: the curve pen of the options, no cursor, no marker, no zoom.
    void StartSession();
    // The window is going: the curve pen is let go.
    void ReleasePen() { curvePen_.reset(); }

    // A new run: its trace starts a new line, its time axis at 0 with the end it had before
    // any zoom, on a new frame; the run's drawing context is then held for live drawing.
    void BeginRun();
    // The run has stopped: its drawing context is let go.
    void EndLiveTrace() { runDC_.reset(); }

    // The options of velmora.ini (graph_options.h), read from there; without settings all off.
    void UseProgramSettings(ProgramSettings* settings);
    // Check marks of the options' menu items.
    void CheckOptionItems();
    // Keeps the changed options in velmora.ini; when it cannot be written the operator is
    // told and nothing changes (false).
    bool ChangeOptions(const GraphOptions& changed);
    void ToggleScrollTimeAxis(); // cm 406
    void TogglePeakMarkers();    // cm 407
    void ToggleInjectionTicks(); // cm 408
    // The moments of the run's injections (a sequence's), for their ticks at the time axis;
    // none when unset. A new injection during the run is drawn at once (InjectionMade).
    void UseInjectionTimes(std::function<std::vector<double>()> times) {
        injectionTimes_ = std::move(times);
    }
    void InjectionMade(double time);
    static constexpr int injectionTickPixels = 8;
    // A running measurement's latest time: with scrolling on and the time at or beyond the
    // time axis end, the axis moves on by whole widths until it holds the time, and the graph
    // is drawn again for the new window of time. Gives whether it moved.
    bool ScrollOnTo(double time);
    // A recorded step's time: unless the run stops at the time axis end (`stopsAtAxisEnd`:
    // "Stop if max time", unless the run ends itself), a run longer than the axis scrolls it
    // on (ScrollOnTo) before the step's fields and segment are drawn.
    void FollowRunTime(double time, bool stopsAtAxisEnd);
    // A sample was recorded: its segment of the live trace, on the run's drawing context.
    void PlotLivePoint(const DataPoint& point);
    // A sample was recorded: with "Mark peaks" on, a peak it closed is marked on the live
    // trace at once.
    void MarkClosedPeaks();
    // The peaks of the data on screen as marked ("Mark peaks"); none with the option off.
    std::vector<PeakMark> ShownPeakMarks() const;
    // The graph's own options (velmora.ini).
    const GraphOptions& options() const { return options_; }
    // A tick up from the time axis at each of `times` within the axis, in the grid's colour.
    void DrawInjectionTicks(DrawContext& dc, const std::vector<double>& times);

    // The view: the plot area in client pixels, the scales of the latest frame (pixels per
    // second, per ampere), whether the next point of a trace starts a new line, and the pen
    // of the measured curve on screen (empty once the window is gone).
    const PlotRect& plotRect() const { return plotRect_; }
    Real6 xScale() const { return xScale_; }
    Real6 yScale() const { return yScale_; }
    bool penUp() const { return penUp_; }
    const std::optional<PenSpec>& curvePen() const { return curvePen_; }
    // A run holds its drawing context for the live trace (from Run to Stop).
    bool liveTraceHeld() const { return runDC_ != nullptr; }

    // The mouse on the graph: the x of the cursor line (-1 when none), whether the marker
    // stands on a sample and which, whether the right-button line is shown, and whether
    // the time axis is zoomed (or scrolled on) away from the operator's own.
    std::int16_t cursorX() const { return cursorX_; }
    bool markerSet() const { return markerSet_; }
    std::int16_t markerIndex() const { return markerIndex_; }
    bool bandShown() const { return bandShown_; }
    bool zoomed() const { return zoomed_; }

private:
    void InvertBand();
    graph::GraphContent Content() const;

    WindowHost& host_;
    Settings& s_;
    Document& d_;
    settings::SettingsCommands& commands_;
    StatusEvents& status_;
    ProgramSettings* programSettings_ = nullptr;
    std::function<std::vector<double>()> injectionTimes_;
    GraphOptions options_;

    PlotRect plotRect_;
    Real6 xScale_;
    Real6 yScale_;
    bool penUp_ = true;
    std::optional<PenSpec> curvePen_;
    std::unique_ptr<DrawContext> runDC_; // held from Run to Stop for live drawing

    std::int16_t cursorX_ = -1;
    bool markerSet_ = false;
    std::int16_t markerIndex_ = 0;
    std::int16_t secondIndex_ = 0;
    MarkRect markRect_;
    bool bandShown_ = false;
    bool rightPressInPlot_ = false; // the right button went down inside the plot
    bool zoomed_ = false;
    FixedText<21> savedTimeTexts_[2]; // timeAxisLower and timeAxisUpper before the first zoom
    FixedText<21> zoomLowerText_;
    FixedText<21> zoomUpperText_;
    analysis::LivePeaks livePeaks_; // the run's closed peaks, for their marks
    std::size_t peaksMarked_ = 0;   // of them, marked on the live trace
};

// The mouse on the graph: the cursor line with the reading of the sample under it, the zoom
// of the time axis (Shift), the charge between two marks (Ctrl), the double clicks that open
// the axis and potential dialogs or undo the zoom, and the right-button line that sets the
// zero of the current.
//
// The cursor and the right-button line are one-pixel strips drawn by inverting them, so
// drawing a strip a second time removes it; a full redraw forgets both.
#include <string>

#include "framework/command_ids.h"
#include "graph/graph_readings.h"
#include "graph/window_graph.h"
#include "settings/quantity_dialogs.h"
#include "settings/settings_commands.h"

namespace {

// Inside the plot means strictly between its edges, both ways.
bool InsidePlot(const PlotRect& p, int x, int y) {
    return p.left < x && x < p.right && p.top < y && y < p.bottom;
}

// The strip of the right-button line at height y, across the whole plot.
MarkRect BandAt(const PlotRect& p, int y) {
    return {p.left, static_cast<std::int16_t>(y), p.right, static_cast<std::int16_t>(y + 1)};
}

std::string WithUnit(const std::string& number, const AxisRange& axis) {
    return number + " " + axis.unitText.str();
}

} // namespace

// Inverts the right-button line on the window: through the run's own drawing context while a
// run holds it (its clipping to the plot leaves the strip whole), through a context obtained
// for this one drawing otherwise.
void WindowGraph::InvertBand() {
    const Rect strip{markRect_.left, markRect_.top, markRect_.right, markRect_.bottom};
    if (runDC_) {
        runDC_->invertRect(strip);
        return;
    }
    if (auto dc = host_.windowDC())
        dc->invertRect(strip);
}

void WindowGraph::LeftButtonDown(const Event& e, bool runActive) {
    // Reading and zooming the trace while it is being recorded would fight the live drawing.
    if (runActive || !InsidePlot(plotRect_, e.x, e.y))
        return;
    const Rect plot = graph::ToRect(plotRect_);
    const auto samples = d_.points().points();
    const int n = static_cast<int>(samples.size());
    const double tClick = graph::TimeAtX(e.x, plot, s_.timeAxis());

    // A marker stands on a sample, so n > 0 here; the test keeps the reads inside the points
    // should the collection ever be emptied without a new frame.
    if (e.shift && markerSet_ && n > 0) {
        // Zoom: the cursor's time becomes the lower limit, the sample under the mouse the
        // upper one. The texts before the first zoom are kept, so one un-zoom goes back.
        if (!zoomed_) {
            savedTimeTexts_[0] = s_.parameters().timeAxisLower;
            savedTimeTexts_[1] = s_.parameters().timeAxisUpper;
        }
        zoomed_ = true;
        const int i = graph::FindSampleAt(samples, tClick, n - 1);
        markerIndex_ = static_cast<std::int16_t>(i);
        zoomUpperText_.set(
            WithUnit(FormatInAxisUnit(samples[i].time.value(), s_.timeAxis()), s_.timeAxis()));
        // Equal limits (the cursor's own sample) do not parse: the axis keeps its values
        // while the texts show the new ones.
        s_.SetTimeAxisTexts(zoomLowerText_, zoomUpperText_);
        Redraw();
        return;
    }

    if (e.control && markerSet_ && n > 0) {
        // Charge from the cursor to the sample under the mouse; the cursor stays, so further
        // Ctrl clicks measure from the same place.
        const int i = graph::FindSampleAt(samples, tClick, n - 1);
        secondIndex_ = static_cast<std::int16_t>(i);
        const double q = graph::ChargeBetween(samples, markerIndex_, secondIndex_,
                                              s_.parameters().currentShift.value());
        status_.ChargeMeasured(q);
        return;
    }

    // Place the cursor (also a Shift or Ctrl click before any cursor was placed).
    status_.ReadingsCleared();
    std::unique_ptr<DrawContext> dc = host_.windowDC();
    if (dc && cursorX_ != -1)
        dc->invertRect({cursorX_, plotRect_.top, cursorX_ + 1, plotRect_.bottom});
    if (n == 0) {
        dc.reset();
        cursorX_ = -1;
        return;
    }
    const int i = graph::FindSampleAt(samples, tClick, n);
    markerIndex_ = static_cast<std::int16_t>(i);
    const double t = samples[i].time.value();
    const double current = samples[i].current.value();
    // The line stands on the sample found, not under the mouse.
    const int x = graph::CursorXFor(t, plot, s_.timeAxis());
    if (dc)
        dc->invertRect({x, plotRect_.top, x + 1, plotRect_.bottom});
    cursorX_ = static_cast<std::int16_t>(x);
    dc.reset();
    markerSet_ = true;
    zoomLowerText_.set(FormatInAxisUnit(t, s_.timeAxis()));
    status_.CursorOn(static_cast<std::size_t>(i), t, current);
}

void WindowGraph::LeftButtonDoubleClick(const Event& e) {
    const int x = e.x, y = e.y;
    const PlotRect& p = plotRect_;
    // What a double click changed belongs to the chosen method too (in memory only; "Config
    // write" takes it to the file).
    auto copyIntoMethod = [this] { s_.StoreIntoChosenMethod(); };
    // Every region that contains the mouse acts, in this order.
    if (x < p.left && p.top <= y && y <= p.bottom) {
        commands_.CurrentAxisDialog();
        copyIntoMethod();
    }
    if (p.left <= x && x <= p.right && y >= p.bottom) {
        // The X axis command's dialog without its redraw: the region over and below the plot
        // redraws next.
        settings::RunAxisDialog(host_, settings::AxisDialog::Axis::Time, s_);
        copyIntoMethod();
    }
    if (90 <= x && x <= 170 && y <= 20) {
        commands_.PotentialDialog();
        copyIntoMethod();
    }
    if (p.left <= x && x <= p.right && y >= p.top) {
        if (zoomed_) {
            s_.SetTimeAxisTexts(savedTimeTexts_[0], savedTimeTexts_[1]);
            s_.DeriveCurrentAxis();
            zoomed_ = false;
        }
        Redraw();
    }
}

void WindowGraph::RightButtonDown(const Event& e) {
    rightPressInPlot_ = InsidePlot(plotRect_, e.x, e.y);
    if (!rightPressInPlot_)
        return;
    markRect_ = BandAt(plotRect_, e.y);
    InvertBand();
    bandShown_ = true;
}

void WindowGraph::MouseMove(const Event& e) {
    if (!e.rightButton)
        return;
    if (bandShown_) {
        InvertBand();
        bandShown_ = false;
    }
    // The line follows the mouse up and down wherever it is sideways, and is hidden while the
    // mouse is above or below the plot.
    markRect_ = BandAt(plotRect_, e.y);
    if (plotRect_.top < e.y && e.y + 1 < plotRect_.bottom) {
        InvertBand();
        bandShown_ = true;
    }
}

void WindowGraph::RightButtonUp(const Event& e) {
    bandShown_ = false;
    // Only a drag that began on the plot sets the zero: a stray right click on the time
    // labels or beside the buttons would otherwise move every reading, charge and export.
    const bool pressedInPlot = rightPressInPlot_;
    rightPressInPlot_ = false;
    if (pressedInPlot && plotRect_.left < e.x && e.x < plotRect_.right) {
        // The current at the release height becomes zero.
        s_.MoveCurrentZeroTo(graph::CurrentAtY(e.y, graph::ToRect(plotRect_), s_.currentAxis()));
    }
    Redraw();
}

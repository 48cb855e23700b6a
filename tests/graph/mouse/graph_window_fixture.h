#pragma once
// A main window on the scripted host whose window drawing goes into a real image (the same
// ImageDrawContext the Qt window draws its backing image with), sized 800 x 600 so the plot
// runs from (60, 70) to (780, 575), with a trace of samples the test chooses.

#include <QImage>

#include <cmath>
#include <memory>
#include <string>

#include "app/shell_fixture.h"
#include "framework/command_ids.h"
#include "framework/qt/image_draw_context.h"
#include "framework/qt/qt_convert.h"
#include "graph/graph_readings.h"
#include "graph/graph_view.h"
#include "graph/window_graph.h"

class GraphWindowTest : public ShellTest<> {
protected:
    void SetUp() override {
        image = ImageDrawContext::makeImage(host.size);
        host.makeWindowDC = [this] { return std::make_unique<ImageDrawContext>(image); };
        Start();
        Event size = Event::message(Message::Size);
        size.x = host.size.width;
        size.y = host.size.height;
        host.send(size);
        SetTimeAxis("0", "100 s");
        SetCurrentAxis("-1", "1 uA");
    }

    void SetTimeAxis(const std::string& lower, const std::string& upper) {
        AxisRange range = window->settings.timeAxis();
        ASSERT_TRUE(ParseTimeRange(lower, upper, range));
        window->settings.SetTimeAxis(lower, upper, range);
    }
    void SetCurrentAxis(const std::string& lower, const std::string& upper) {
        AxisRange range = window->settings.currentAxis();
        ASSERT_TRUE(ParseCurrentRange(lower, upper, range));
        window->settings.SetCurrentAxis(lower, upper, range);
    }

    // Samples every second from `first` to 100 s; current(t) in amperes.
    template <typename F> void FillTrace(F current, int first = 1) {
        for (int k = first; k <= 100; ++k)
            ASSERT_TRUE(
                window->document.AddMeasuredPoint(DataPoint{Real6::of(k), Real6::of(current(k))}));
    }
    void FillConstant(double amperes, int first = 1) {
        FillTrace([amperes](int) { return amperes; }, first);
    }

    Rect plot() const { return graph::ToRect(window->graph.plotRect()); }

    // The run brought into a state by the Work buttons, as the operator does: Running (Run),
    // Standby (Pause from Idle) or Paused (Run, then Pause).
    // The trace a test filled is unsaved data: a new run asks first, and "No" lets it go.
    void EnterRunState(RunState state) {
        if (state != RunState::Standby) {
            if (window->document.dataNotSaved())
                host.answers = {IDNO};
            host.clickButton(cmd::Run);
            host.answers.clear();
        }
        if (state != RunState::Running)
            host.clickButton(cmd::Pause);
        ASSERT_EQ(window->acquisition.state(), state);
    }

    // The client x of a click at time t (for tests that think in seconds).
    int XAt(double t) const {
        const Rect p = plot();
        const double lo = window->settings.timeAxis().min.value(),
                     hi = window->settings.timeAxis().max.value();
        return p.left + static_cast<int>(std::lround((t - lo) / (hi - lo) * (p.right - p.left)));
    }
    // A click x that the bisection resolves to the sample at exactly `seconds`, searched
    // around the x of that time; -1 when there is none.
    int XLandingOn(double seconds, double firstStepFromN) const {
        const auto samples = window->document.points().points();
        const double firstStep = static_cast<double>(samples.size()) + firstStepFromN;
        for (int d = 0; d < 10; ++d)
            for (int x : {XAt(seconds) + d, XAt(seconds) - d}) {
                const int i = graph::FindSampleAt(
                    samples, graph::TimeAtX(x, plot(), window->settings.timeAxis()), firstStep);
                if (samples[i].time.value() == seconds)
                    return x;
            }
        return -1;
    }
    int XForPlainClickOn(double seconds) const { return XLandingOn(seconds, 0); }
    int XForSecondClickOn(double seconds) const { return XLandingOn(seconds, -1); }

    static Event Mouse(Message m, int x, int y, bool shift = false, bool control = false) {
        return Event::mouse(m, x, y, shift, control);
    }
    void Click(int x, int y, bool shift = false, bool control = false) {
        host.send(Mouse(Message::LeftButtonDown, x, y, shift, control));
    }
    // The cursor placed on the sample at that time by a plain click, and the zoom to the
    // sample at another by a Shift click, as the operator does.
    void PlaceCursorOn(double seconds) {
        const int x = XForPlainClickOn(seconds);
        ASSERT_GE(x, 0);
        Click(x, 300);
        ASSERT_EQ(window->document.points()[window->graph.markerIndex()].time.value(), seconds);
    }
    void ZoomTo(double seconds) {
        const int x = XForSecondClickOn(seconds);
        ASSERT_GE(x, 0);
        Click(x, 300, true, false);
    }
    void DoubleClick(int x, int y) {
        // The window class delivers double clicks: the first click comes as a plain press.
        Click(x, y);
        host.send(Mouse(Message::LeftButtonDoubleClick, x, y));
    }
    void RightDown(int x, int y) { host.send(Mouse(Message::RightButtonDown, x, y)); }
    void RightMove(int x, int y, bool held = true) {
        Event e = Mouse(Message::MouseMove, x, y);
        e.rightButton = held;
        host.send(e);
    }
    void RightUp(int x, int y) { host.send(Mouse(Message::RightButtonUp, x, y)); }

    std::string Field(int id) const { return host.controlText(id); }
    Color Pixel(int x, int y) const { return FromQColor(image.pixelColor(x, y)); }
    // The rows of column x inside the plot that differ between two images.
    int ChangedInColumn(const QImage& before, int x) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += before.pixel(x, y) != image.pixel(x, y);
        return n;
    }
    int ChangedPixels(const QImage& before) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += before.pixel(x, y) != image.pixel(x, y);
        return n;
    }

    QImage image;
};

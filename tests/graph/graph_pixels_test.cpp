// The main window's graph rendered into an image, as the window shows it, and checked pixel
// by pixel: the scale, the end pixel of lines, the zero line and the grid anchored at it,
// points on the plot's edges, a trace leaving the plot and coming back, the smallest plot,
// and the live trace against a full repaint.
#include <QImage>
#include <set>

#include "app/shell_fixture.h"
#include "framework/command_ids.h"
#include "framework/qt/image_draw_context.h"

namespace {

const QRgb red = qRgb(255, 0, 0);      // the default curve colour
const QRgb mark = qRgb(128, 128, 128); // zero lines and grid
const QRgb white = qRgb(255, 255, 255);

class GraphPixels : public ShellTest<> {
protected:
    // A window of that client size whose drawing contexts draw into `image`.
    MainWindow& Show(int width, int height, Size imageSize = {}) {
        image = ImageDrawContext::makeImage(imageSize.width ? imageSize : Size{width, height});
        host.size = {width, height};
        host.makeWindowDC = [this] { return std::make_unique<ImageDrawContext>(image); };
        MainWindow& w = Start();
        Resize(width, height);
        return w;
    }
    void Axes(const char* tLow, const char* tHigh, const char* cLow, const char* cHigh) {
        AxisRange time = window->settings.timeAxis();
        AxisRange current = window->settings.currentAxis();
        ASSERT_TRUE(ParseTimeRange(tLow, tHigh, time));
        ASSERT_TRUE(ParseCurrentRange(cLow, cHigh, current));
        window->settings.SetTimeAxis(tLow, tHigh, time);
        window->settings.SetCurrentAxis(cLow, cHigh, current);
    }
    void Add(double t, double current) {
        ASSERT_TRUE(window->document.AddMeasuredPoint(DataPoint{Real6::of(t), Real6::of(current)}));
    }
    QRgb At(int x, int y) const { return (image.pixel(x, y) & 0xFFFFFFu) | 0xFF000000u; }
    int CountColour(QRgb colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += At(x, y) == colour;
        return n;
    }
    // Rows of the plot's inside carrying a horizontal line between two vertical grid lines:
    // solid ones (the zero line) and dotted ones (the grid, gaps in the background colour).
    void HorizontalLines(std::set<int>& solid, std::set<int>& dotted) const {
        const PlotRect& r = window->graph.plotRect();
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            const int marked = CountColour(mark, r.left + 2, y, r.left + 58, y + 1);
            if (marked == 56)
                solid.insert(y);
            else if (marked > 0)
                dotted.insert(y);
        }
    }

    QImage image;
};

// Time axis '0' to '100 s' on 600 pixels: 6 pixels a second, a point at 50 s at left + 300.
// A line from it to the point at 60 s sets every pixel but its end.
TEST_F(GraphPixels, SixPixelsASecondAndLinesWithoutTheirEndPixel) {
    Show(680, 600);
    Axes("0", "100 s", "-1", "1 uA");
    Add(50, 0.5e-6);
    Add(60, 0.5e-6);
    window->Redraw();
    EXPECT_DOUBLE_EQ(window->graph.xScale().value(), 6.0);
    // y = 575 - round(1.5 uA x 505 px / 2 uA) = 575 - 379
    const int y = 196;
    EXPECT_EQ(At(360, y), red);
    EXPECT_EQ(At(419, y), red);
    EXPECT_NE(At(420, y), red) << "the end pixel is not set";
    EXPECT_NE(At(359, y), red);
    EXPECT_EQ(CountColour(red, 0, 0, 680, 600), 60);
}

TEST_F(GraphPixels, InjectionTicksStandAtTheTimeAxisWhenTurnedOnOnly) {
    Show(680, 600);
    Axes("0", "100 s", "-1", "1 uA");
    Add(50, 0.5e-6);
    Add(60, 0.5e-6);
    // A sequence's injections, one beyond the axis.
    window->quantification.injections = {{{0, "S1", 23}, {1, "S2", 57}, {2, "S3", 130}}};
    window->Redraw();
    ASSERT_FALSE(window->graph.options().injectionTicks) << "off unless turned on";
    const QImage without = image.copy();
    window->graph.ToggleInjectionTicks();
    // Only the ticks changed: 8 pixels up from the axis at 60 + 6 px/s x 23 s and 57 s.
    std::set<int> columns;
    int changed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != without.pixel(x, y)) {
                columns.insert(x);
                ++changed;
                EXPECT_EQ(At(x, y), mark) << x << "," << y;
                EXPECT_GE(y,
                          window->graph.plotRect().bottom - 1 - WindowGraph::injectionTickPixels);
            }
    EXPECT_EQ(columns, (std::set<int>{198, 402}));
    EXPECT_LE(changed, 2 * (WindowGraph::injectionTickPixels + 1));
    EXPECT_GT(changed, 2 * (WindowGraph::injectionTickPixels - 2)) << "where grid lines cross";
    window->graph.ToggleInjectionTicks();
    EXPECT_EQ(image, without);
}

TEST_F(GraphPixels, ZeroLineAndGridForTheThreeCurrentAxes) {
    struct Case {
        const char* name;
        const char* low;
        const char* high;
        int height;
        std::set<int> solid;  // the zero-current line
        std::set<int> dotted; // the horizontal grid
    };
    const Case cases[] = {
        // Plot 506 high, 50.6 a step: zero in the middle (576 - 253), the grid runs both
        // ways from it.
        {"-1 .. 1 uA", "-1", "1 uA", 601, {323}, {121, 171, 222, 272, 374, 424, 475, 525}},
        // Plot 505 high, 50.5 a step: zero on bottom, no zero line, the grid runs upwards
        // from bottom, rounded from k x 50.5.
        {"0 .. 1 uA", "0", "1 uA", 600, {}, {120, 171, 221, 272, 322, 373, 423, 474, 524}},
        // Zero just below the plot: the grid runs downwards from top.
        {"1 nA .. 1 uA", "1 nA", "1 uA", 600, {}, {121, 171, 222, 272, 323, 373, 424, 474, 525}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        host = ScriptedWindowHost{};
        Show(680, c.height);
        Axes("0", "100 s", c.low, c.high);
        window->Redraw();
        std::set<int> solid, dotted;
        HorizontalLines(solid, dotted);
        EXPECT_EQ(solid, c.solid);
        EXPECT_EQ(dotted, c.dotted);
    }
}

// axisPartition 10 on 605 pixels: vertical grid lines every 60.5 pixels, rounded from
// k x 60.5 from the anchor at left (time zero is on left, so no zero line).
TEST_F(GraphPixels, VerticalGridEvery60AndAHalfPixels) {
    Show(685, 600);
    Axes("0", "100 s", "-1", "1 uA");
    window->Redraw();
    const PlotRect& r = window->graph.plotRect();
    std::set<int> columns;
    for (int x = r.left + 1; x < r.right - 1; ++x)
        if (CountColour(mark, x, r.top + 2, x + 1, r.top + 40) > 0)
            columns.insert(x);
    const std::set<int> expected{121, 181, 242, 302, 363, 423, 484, 544, 605};
    EXPECT_EQ(columns, expected);
}

TEST_F(GraphPixels, PointsOnLeftOrRightAreNotDrawn) {
    Show(680, 600);
    Axes("0", "100 s", "-1", "1 uA");
    Add(0, 0); // x == left
    Add(50, 0);
    Add(60, 0);
    Add(100, 0); // x == right
    window->Redraw();
    // Only the segment from 50 s to 60 s: neither end point joins the trace.
    const int y = 575 - 253;
    EXPECT_EQ(CountColour(red, 0, 0, 680, 600), 60);
    EXPECT_EQ(At(360, y), red);
    EXPECT_EQ(CountColour(red, 0, 0, 360, 600), 0);
    EXPECT_EQ(CountColour(red, 420, 0, 680, 600), 0);
}

// A point far above the plot is drawn towards y = -32000, cut at the plot's top by the
// clipping; the trace comes back down to the next point and goes on.
TEST_F(GraphPixels, ATraceLeavesThePlotAndComesBack) {
    Show(680, 600);
    Axes("0", "100 s", "-1", "1 uA");
    Add(40, 0);
    Add(50, 1e-3); // a thousand times the axis
    Add(60, 0);
    Add(70, 0);
    window->Redraw();
    const PlotRect& r = window->graph.plotRect();
    EXPECT_EQ(CountColour(red, 0, 0, 680, r.top), 0) << "nothing above the plot";
    // Up from (300, 322) and down to (420, 322): nearly vertical inside the plot.
    EXPECT_GT(CountColour(red, 299, r.top, 302, 322), 240);
    EXPECT_GT(CountColour(red, 418, r.top, 421, 322), 240);
    // And on along zero current from 60 s to 70 s.
    EXPECT_EQ(At(430, 322), red);
    EXPECT_EQ(At(479, 322), red);
}

TEST_F(GraphPixels, TheSmallestPlotRectangle) {
    Show(50, 50, Size{200, 200});
    const PlotRect& r = window->graph.plotRect();
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{60, 70, 100, 80}));
    Add(50, 0);
    Add(60, 0);
    window->Redraw();
    // Outlined in black along the top, right exclusive. (The grid, a line every pixel
    // here, runs over the other outlines.)
    EXPECT_EQ(At(60, 70), qRgb(0, 0, 0));
    EXPECT_EQ(At(99, 70), qRgb(0, 0, 0));
    EXPECT_NE(At(100, 70), qRgb(0, 0, 0));
    // 0.4 pixels a second: 50 s and 60 s at x 80 and 84, the line sets 80..83.
    EXPECT_EQ(CountColour(red, 0, 0, 200, 200), 4);
    EXPECT_EQ(At(80, 75), red);
    EXPECT_EQ(At(83, 75), red);
}

// The padding spaces of a label paint over what a longer earlier label left behind.
TEST_F(GraphPixels, LabelsPaintOverLongerEarlierOnes) {
    Show(680, 600);
    Axes("12345678", "100 s", "-1", "1 uA");
    window->Redraw();
    const PlotRect& r = window->graph.plotRect();
    auto inkRight = [&] {
        int n = 0;
        for (int y = r.bottom + 1; y < r.bottom + 19; ++y)
            for (int x = r.left + 20; x < r.left + 60; ++x)
                n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(inkRight(), 0);
    Axes("0", "100 s", "-1", "1 uA");
    window->Redraw();
    EXPECT_EQ(inkRight(), 0);
}

// The live trace of a run, point by point on the run's context, gives the same pixels as
// the full repaint of its points.
TEST_F(GraphPixels, TheLiveTraceMatchesTheRepaint) {
    Show(800, 600);
    window->settings.SetDamping(0);
    window->settings.SetStopAtMaxTime(0);
    host.clickButton(cmd::Run);
    int k = 0;
    instruments.answers.nextRaw = [&] {
        return static_cast<std::uint16_t>(32768 + 8000 * std::sin(k * 0.05) + (k % 7) * 300);
    };
    for (k = 0; k < 400; ++k) {
        instruments.answers.milliseconds += 250;
        ASSERT_TRUE(host.tickTimer(0));
    }
    const QImage live = image.copy();
    EXPECT_GT(CountColour(red, 0, 0, 800, 600), 500);
    window->Redraw();
    EXPECT_EQ(image, live);
    instruments.answers.nextRaw = nullptr;
}

TEST_F(GraphPixels, AClickActivationRedrawsAndTheKeyboardsDoesNot) {
    Show(680, 600);
    Add(50, 0);
    Add(60, 0);
    image.fill(Qt::black);
    Event e = Event::message(Message::Activate);
    e.activation = Activation::ByKeyboardOrProgram;
    host.send(e);
    EXPECT_EQ(CountColour(red, 0, 0, 680, 600), 0);
    e.activation = Activation::ByClick;
    host.send(e);
    EXPECT_EQ(CountColour(red, 0, 0, 680, 600), 60);
}

} // namespace

// "Scroll time axis" on: a run on '0' to '100 s' at 6 pixels a second, 150 s long, shows the
// window 100 s to 200 s: its trace (one level) runs from the first sample after 100 s to the
// last one, end pixel not set, and nothing of the first 100 s is left; the live image is
// the full repaint's.
TEST_F(GraphPixels, AScrolledTimeAxisShowsTheNextWidthOfTime) {
    Show(680, 600);
    Axes("0", "100 s", "-1", "1 uA");
    window->settings.SetStopAtMaxTime(0);
    ASSERT_TRUE(host.chooseMenu(cmd::ScrollTimeAxis));
    host.clickButton(cmd::Run);
    instruments.answers.nextRaw = [] { return std::uint16_t{40000}; };
    for (int k = 0; k < 600; ++k) {
        instruments.answers.milliseconds += 250;
        ASSERT_TRUE(host.tickTimer(0));
    }
    instruments.answers.nextRaw = nullptr;
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "100.0");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "200.0 s");
    const QImage live = image.copy();
    const PlotRect& r = window->graph.plotRect();
    int first = -1, last = -1, count = 0;
    for (int y = r.top + 1; y < r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (At(x, y) == red) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
                ++count;
            }
    const auto points = window->document.points().points();
    ASSERT_GT(points.back().time.value(), 149.0);
    int firstX = 0;
    for (const DataPoint& p : points)
        if (p.time.value() > 100.0) {
            firstX = r.left + static_cast<int>(std::lround((p.time.value() - 100.0) * 6));
            break;
        }
    const int lastX =
        r.left + static_cast<int>(std::lround((points.back().time.value() - 100.0) * 6));
    EXPECT_EQ(first, firstX);
    EXPECT_EQ(last, lastX - 1);
    EXPECT_EQ(count, lastX - firstX);
    window->Redraw();
    EXPECT_EQ(image, live);
}

// "Mark peaks" on: the graph changes only where the baseline runs (from the valley before
// the peak's rise to the valley after its return, in the mark colour) and in the number's box
// above the top; off, it is the plain graph.
TEST_F(GraphPixels, PeakMarksAreTheBaselineAndTheNumberAboveTheTop) {
    Show(680, 600);
    Axes("0", "100 s", "0", "1 uA");
    const double shape[] = {0.05, 0.05, 0.3, 0.7, 0.6, 0.45, 0.3, 0.2, 0.1, 0.06, 0.05};
    for (int i = 0; i < 60; ++i)
        Add(i, (i >= 30 && i < 41 ? shape[i - 30] : 0.05) * 1e-6);
    window->Redraw();
    const QImage plain = image.copy();
    ASSERT_TRUE(host.chooseMenu(cmd::PeakMarkers));
    EXPECT_TRUE(host.menu().isChecked(cmd::PeakMarkers));
    const QImage marked = image.copy();

    // Started at 32 s (0.3 uA), closed at 39 s (0.06 uA), top 0.7 uA at 33 s; the valleys
    // on either side at 31 s and 40 s, both at the background of 0.05 uA: x = 60 + 6 t,
    // y = 575 - round(I x 505 px/uA), a level line at y = 550 under the peak (not the line
    // from its rising edge to its tail that cut through it).
    const QRect baseline(QPoint(246, 549), QPoint(300, 551));
    const QRect number(QPoint(258 - 10, 221 - 20), QPoint(258 + 10, 221 - 1));
    int onBaseline = 0, inNumber = 0, elsewhere = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 680; ++x) {
            if (plain.pixel(x, y) == marked.pixel(x, y))
                continue;
            if (baseline.contains(x, y)) {
                ++onBaseline;
                EXPECT_EQ(At(x, y), mark) << x << "," << y;
            } else if (number.contains(x, y)) {
                ++inNumber;
            } else {
                ++elsewhere;
                ADD_FAILURE() << "changed at " << x << "," << y;
            }
        }
    EXPECT_GT(onBaseline, 30);
    EXPECT_EQ(At(270, 550), mark);
    EXPECT_GT(inNumber, 5);
    EXPECT_EQ(elsewhere, 0);

    ASSERT_TRUE(host.chooseMenu(cmd::PeakMarkers));
    EXPECT_EQ(image, plain);
}

// The marks drawn on the live trace as each peak closes give the pixels of the full
// repaint, and the trace goes on unbroken after each of them; a peak still rising at the
// end of the trace is not marked until it closes, by the repaint neither.
TEST_F(GraphPixels, LivePeakMarksMatchTheRepaint) {
    Show(800, 600);
    window->settings.SetDamping(0);
    window->settings.SetStopAtMaxTime(0);
    ASSERT_TRUE(host.chooseMenu(cmd::PeakMarkers));
    host.clickButton(cmd::Run);
    int k = 0;
    instruments.answers.nextRaw = [&] {
        const double s = (k % 100) - 10;
        const double bump = s > 0 ? (1 - std::exp(-s / 2)) * std::exp(-s / 12) : 0;
        return static_cast<std::uint16_t>(32768 + 16000 * bump + (k % 5) * 40);
    };
    for (k = 0; k < 316; ++k) {
        instruments.answers.milliseconds += 250;
        ASSERT_TRUE(host.tickTimer(0));
    }
    instruments.answers.nextRaw = nullptr;
    EXPECT_EQ(window->graph.ShownPeakMarks().size(), 3u);
    const QImage live = image.copy();
    window->Redraw();
    EXPECT_EQ(image, live);
}

// "Numbered grid" (Graph setup) on: the value at each grid line, times under the plot between
// the two time labels, currents left of it between the two current labels; the graph changes
// nowhere else, and off again it is the plain graph.
TEST_F(GraphPixels, ANumberedGridWritesTheValueAtEachLine) {
    Show(680, 600);
    Axes("0", "100 s", "-1", "1 uA");
    window->Redraw();
    const QImage plain = image.copy();
    host.dialogScripts["GRAPH_SETUP"] = [](ScriptedDialog& d) {
        d.checked[112] = true; // the check box, as a click leaves it
        d.press(IDOK);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::GraphSetup));
    ASSERT_TRUE(window->graph.options().numberedGrid);
    const QImage numbered = image.copy();

    const PlotRect& r = window->graph.plotRect();
    const QRect under(QPoint(r.left + 60, r.bottom), QPoint(r.right - 61, r.bottom + 19));
    const QRect beside(QPoint(0, r.top + 10), QPoint(r.left - 3, r.bottom - 11));
    int elsewhere = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 680; ++x)
            if (plain.pixel(x, y) != numbered.pixel(x, y) && !under.contains(x, y) &&
                !beside.contains(x, y))
                ++elsewhere;
    EXPECT_EQ(elsewhere, 0);
    // Ink under each vertical grid line from 20 s to 80 s (60 pixels apart; the lines at
    // 10 s and 90 s would run into the labels) and beside every horizontal one but the
    // outermost (-0.8 uA to 0.8 uA, 50 or 51 pixels apart).
    auto inked = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += (numbered.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return n;
    };
    for (int k = 2; k <= 8; ++k)
        EXPECT_GT(inked(r.left + 60 * k - 20, r.bottom + 2, r.left + 60 * k + 20, r.bottom + 18),
                  10)
            << k;
    EXPECT_EQ(inked(r.left + 61, r.bottom + 2, r.left + 60 * 2 - 28, r.bottom + 18), 0);
    const int y0 = (r.top + r.bottom + 1) / 2; // the zero line, 0 uA
    for (int k = -3; k <= 3; ++k) {
        const int y = y0 - static_cast<int>(std::lround(k * 50.5));
        EXPECT_GT(inked(10, y - 6, r.left - 2, y + 6), 10) << k;
    }

    host.dialogScripts["GRAPH_SETUP"] = [](ScriptedDialog& d) {
        d.checked[112] = false;
        d.press(IDOK);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::GraphSetup));
    EXPECT_FALSE(window->graph.options().numberedGrid);
    // The strips were cleared and the labels stay where they were: the plain graph again.
    EXPECT_EQ(image.copy(0, 0, 680, r.bottom + 1), plain.copy(0, 0, 680, r.bottom + 1));
}

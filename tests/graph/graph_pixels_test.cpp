// The main window's graph rendered into an image, as the window shows it, and checked pixel
// by pixel: the scale, the end pixel of lines, the zero line and the grid anchored at it,
// points on the plot's edges, a trace leaving the plot and coming back, the smallest plot,
// and the live trace against a full repaint.
#include <QImage>
#include <set>

#include "framework/command_ids.h"
#include "app/shell_fixture.h"
#include "framework/qt/image_draw_context.h"

namespace {

const QRgb red = qRgb(255, 0, 0);    // the default curve colour
const QRgb mark = qRgb(128, 128, 128);  // zero lines and grid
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
        ParameterRecord& p = window->settings.workingParameters;
        p.timeAxisLower.set(tLow);
        p.timeAxisUpper.set(tHigh);
        p.currentAxisLower.set(cLow);
        p.currentAxisUpper.set(cHigh);
        ASSERT_TRUE(ParseTimeRange(tLow, tHigh, window->settings.timeAxis));
        ASSERT_TRUE(ParseCurrentRange(cLow, cHigh, window->settings.currentAxis));
    }
    void Add(double t, double current) {
        ASSERT_TRUE(window->document.points.append(DataPoint{Real6::of(t), Real6::of(current)}));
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
        const PlotRect& r = window->graph.plotRect;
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
    EXPECT_DOUBLE_EQ(window->graph.xScale.value(), 6.0);
    // y = 575 - round(1.5 uA x 505 px / 2 uA) = 575 - 379
    const int y = 196;
    EXPECT_EQ(At(360, y), red);
    EXPECT_EQ(At(419, y), red);
    EXPECT_NE(At(420, y), red) << "the end pixel is not set";
    EXPECT_NE(At(359, y), red);
    EXPECT_EQ(CountColour(red, 0, 0, 680, 600), 60);
}

TEST_F(GraphPixels, ZeroLineAndGridForTheThreeCurrentAxes) {
    struct Case {
        const char* name;
        const char* low;
        const char* high;
        int height;
        std::set<int> solid;   // the zero-current line
        std::set<int> dotted;  // the horizontal grid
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
    const PlotRect& r = window->graph.plotRect;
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
    Add(0, 0);     // x == left
    Add(50, 0);
    Add(60, 0);
    Add(100, 0);   // x == right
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
    Add(50, 1e-3);  // a thousand times the axis
    Add(60, 0);
    Add(70, 0);
    window->Redraw();
    const PlotRect& r = window->graph.plotRect;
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
    const PlotRect& r = window->graph.plotRect;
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
    const PlotRect& r = window->graph.plotRect;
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
    window->settings.workingParameters.damping.set(0);
    window->settings.workingOptions.stopAtMaxTime = 0;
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

// The right-button line: it follows the mouse over the plot, and where it is released
// becomes zero current through the shift.
#include <gtest/gtest.h>

#include "graph_window_fixture.h"

namespace {

class RightButtonTest : public GraphWindowTest {
protected:
    void SetUp() override {
        GraphWindowTest::SetUp();
        FillConstant(5e-7);
        window->Redraw();
    }
    // The rows where the inverted band lies: every pixel from left to right - 1 changed.
    std::vector<int> BandRows(const QImage& before) const {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            int changed = 0;
            for (int x = 0; x < image.width(); ++x)
                changed += before.pixel(x, y) != image.pixel(x, y);
            if (changed == plot().width())
                rows.push_back(y);
            else
                EXPECT_EQ(changed, 0) << "row " << y;
        }
        return rows;
    }
    // The row of the constant trace in column x, or -1.
    int TraceRow(int x) const {
        for (int y = plot().top + 1; y < plot().bottom; ++y)
            if (Pixel(x, y) == Color{255, 0, 0})
                return y;
        return -1;
    }
};

TEST_F(RightButtonTest, LineFollowsTheMouseAndHidesOutsideThePlot) {
    const QImage before = image.copy();
    RightDown(400, 200);
    EXPECT_TRUE(window->graph.bandShown());
    EXPECT_EQ(BandRows(before), std::vector<int>{200});
    RightMove(20, 250); // sideways the mouse may be anywhere
    EXPECT_EQ(BandRows(before), std::vector<int>{250});
    RightMove(400, 40); // above the plot: no line
    EXPECT_FALSE(window->graph.bandShown());
    EXPECT_TRUE(BandRows(before).empty());
    RightMove(400, 573); // y + 1 must stay above bottom
    EXPECT_EQ(BandRows(before), std::vector<int>{573});
    RightMove(400, 574);
    EXPECT_TRUE(BandRows(before).empty());
    RightMove(400, 300);
    RightMove(400, 310, false); // a move without the button held is not a drag
    EXPECT_EQ(BandRows(before), std::vector<int>{300});
}

TEST_F(RightButtonTest, PressOutsideThePlotShowsNothing) {
    const QImage before = image.copy();
    RightDown(30, 200);
    RightDown(400, 70);
    EXPECT_FALSE(window->graph.bandShown());
    EXPECT_EQ(ChangedPixels(before), 0);
}

// Released at the height of the upper limit '1 uA' with no shift: the shift becomes -1 uA
// and the trace moves down by the axis's whole upper value.
TEST_F(RightButtonTest, ReleaseAtTheUpperLimitShiftsByMinusOneMicroampere) {
    const int x = 400;
    EXPECT_EQ(TraceRow(x), 575 - 379); // 0.5 uA: 575 - round(1.5e-6 x 505 / 2e-6)
    RightDown(x, 200);
    RightMove(x, 70);
    RightUp(x, 70);
    EXPECT_DOUBLE_EQ(window->settings.parameters().currentShift.value(),
                     -window->settings.currentAxis().max.value());
    EXPECT_FALSE(window->graph.bandShown());
    EXPECT_EQ(TraceRow(x), 575 - 126); // -0.5 uA: 575 - round(0.5e-6 x 505 / 2e-6)
    // Readings carry the shift from now on.
    Click(x, 300);
    EXPECT_EQ(Field(status::Current), "-0.500 uA");
}

TEST_F(RightButtonTest, ReleaseOnTheTraceBringsItToZero) {
    RightDown(400, 196);
    RightUp(400, 196);
    // The current at row 196 is 1 uA - 2 uA x 126 / 505; the trace is now within a pixel of
    // the zero line.
    const double atRow = 1e-6 - 2e-6 * 126 / 505;
    EXPECT_NEAR(window->settings.parameters().currentShift.value(), -atRow, 1e-15);
    EXPECT_NEAR(TraceRow(400),
                graph::ZeroY(plot(), window->settings.currentAxis(),
                             graph::ComputeScales(plot(), window->settings.timeAxis(),
                                                  window->settings.currentAxis())),
                1);
}

TEST_F(RightButtonTest, ReleaseLeftOfThePlotOnlyRedraws) {
    const QImage before = image.copy();
    RightDown(400, 200);
    RightUp(60, 200); // on the left edge: not strictly inside
    EXPECT_EQ(window->settings.parameters().currentShift.value(), 0);
    EXPECT_FALSE(window->graph.bandShown());
    EXPECT_EQ(ChangedPixels(before), 0); // the redraw removed the line
    RightDown(400, 200);
    RightUp(30, 200);
    EXPECT_EQ(window->settings.parameters().currentShift.value(), 0);
}

// Only a drag that began on the plot sets the shift: a press and release on the time
// labels, above the plot or on the strip beside the buttons only redraws.
TEST_F(RightButtonTest, AReleaseAfterAPressOutsideThePlotLeavesTheShift) {
    struct Stray {
        int downX, downY, upX, upY;
    };
    const QImage before = image.copy();
    for (const Stray& s : {Stray{400, 590, 400, 590}, Stray{400, 40, 400, 40},
                           Stray{30, 200, 400, 300}, Stray{400, 20, 400, 300}}) {
        RightDown(s.downX, s.downY);
        RightMove(s.upX, s.upY);
        RightUp(s.upX, s.upY);
        EXPECT_EQ(window->settings.parameters().currentShift.value(), 0)
            << s.downX << "," << s.downY << " to " << s.upX << "," << s.upY;
        EXPECT_FALSE(window->graph.bandShown());
        EXPECT_EQ(ChangedPixels(before), 0);
    }
    // A drag from the plot still sets it, also when released beyond its edge.
    RightDown(400, 200);
    RightUp(400, 70);
    EXPECT_DOUBLE_EQ(window->settings.parameters().currentShift.value(),
                     -window->settings.currentAxis().max.value());
}

// A shift and an axis near the largest real: a release whose new shift would lie beyond it
// keeps the shift instead of ending the program.
TEST_F(RightButtonTest, AShiftBeyondTheRealsIsNotTaken) {
    const Real6 nearMax = Real6::of(-1.7e38);
    window->settings.SetCurrentShift(nearMax);
    AxisRange wide = window->settings.currentAxis();
    ASSERT_TRUE(ParseCurrentRange("-1e38", "1e38 A", wide));
    window->settings.SetCurrentAxis(window->settings.parameters().currentAxisLower.str(),
                                    window->settings.parameters().currentAxisUpper.str(), wide);
    RightDown(400, 80);
    RightUp(400, 80);
    EXPECT_EQ(window->settings.parameters().currentShift, nearMax);
}

// Right drags work in every run state; a run that holds its drawing context draws the line
// through it.
TEST_F(RightButtonTest, DuringARunTheLineIsDrawnThroughTheRunsContext) {
    std::vector<std::string> runLog;
    // The run takes its drawing context from the window at Run: a recording one here.
    const auto windowDC = host.makeWindowDC;
    host.makeWindowDC = [&] { return std::make_unique<RecordingDrawContext>(runLog, host.size); };
    EnterRunState(RunState::Running);
    host.makeWindowDC = windowDC;
    runLog.clear(); // the new run's frame
    const QImage before = image.copy();
    RightDown(400, 200);
    RightMove(400, 210);
    EXPECT_EQ(runLog,
              (std::vector<std::string>{"invertRect 60 200 780 201", "invertRect 60 200 780 201",
                                        "invertRect 60 210 780 211"}));
    EXPECT_EQ(ChangedPixels(before), 0);
    host.clickButton(cmd::Stop);
    RightUp(400, 70);
    EXPECT_DOUBLE_EQ(window->settings.parameters().currentShift.value(),
                     -window->settings.currentAxis().max.value());
}

} // namespace

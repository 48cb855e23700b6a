// The cursor line, the reading of the sample under it, and the left button in the run states.
#include <gtest/gtest.h>

#include "graph_window_fixture.h"

namespace {

using CursorTest = GraphWindowTest;

TEST_F(CursorTest, ClickPutsTheLineOnTheSampleAtOrNextTo37Seconds) {
    FillTrace([](int k) { return k * 1e-8; });
    window->Redraw();
    const QImage before = image.copy();
    const int y = 300;
    Click(XAt(37.2), y);

    ASSERT_TRUE(window->graph.markerSet());
    const int i = window->graph.markerIndex();
    const double t = window->document.points()[i].time.value();
    EXPECT_TRUE(t == 37 || t == 38) << t;
    EXPECT_EQ(Field(status::Time), FormatInAxisUnit(t, window->settings.timeAxis()) + " s");
    EXPECT_EQ(Field(status::Current), FormatInAxisUnit(window->document.points()[i].current.value(),
                                                       window->settings.currentAxis()) +
                                          " uA");
    EXPECT_EQ(Field(status::Points), std::to_string(i));
    // The time axis 0..100 s shows one decimal: the sample at 37 s reads "37.0 s".
    EXPECT_EQ(Field(status::Time), t == 37 ? "37.0 s" : "38.0 s");

    // The line stands on the sample, not under the mouse: one inverted column from top to
    // bottom - 1 at the sample's own x, nothing else changed.
    const int x = 60 + static_cast<int>(std::lround(t * 720 / 100));
    EXPECT_EQ(window->graph.cursorX(), x);
    EXPECT_EQ(ChangedPixels(before), plot().height());
    EXPECT_EQ(ChangedInColumn(before, x), plot().height());
    for (int row = plot().top; row < plot().bottom; ++row)
        EXPECT_EQ(image.pixel(x, row) & 0xFFFFFF, ~before.pixel(x, row) & 0xFFFFFF) << row;
}

TEST_F(CursorTest, ASecondClickRemovesTheFirstLine) {
    FillConstant(2e-7);
    window->Redraw();
    const QImage before = image.copy();
    Click(XAt(20), 300);
    const int first = window->graph.cursorX();
    Click(XAt(70), 300);
    EXPECT_NE(window->graph.cursorX(), first);
    EXPECT_EQ(ChangedInColumn(before, first), 0);
    EXPECT_EQ(ChangedPixels(before), plot().height());
}

TEST_F(CursorTest, CurrentReadingIncludesTheShift) {
    FillConstant(2e-7);
    window->settings.SetCurrentShift(Real6::of(-5e-7));
    Click(XAt(50), 300);
    EXPECT_EQ(Field(status::Current), "-0.300 uA");
}

TEST_F(CursorTest, EmptyTraceOnlyRemovesThePreviousLine) {
    FillConstant(2e-7);
    window->Redraw();
    const QImage before = image.copy();
    Click(XAt(50), 300);
    window->document.Clear();
    Click(XAt(60), 300);
    EXPECT_EQ(window->graph.cursorX(), -1);
    EXPECT_EQ(ChangedPixels(before), 0);
    EXPECT_EQ(Field(status::Time), "");
    EXPECT_EQ(Field(status::Points), "");
}

// Inside the plot means strictly between its edges.
TEST_F(CursorTest, ClicksOnOrOutsideThePlotEdgesDoNothing) {
    FillConstant(2e-7);
    for (auto [x, y] : {std::pair{60, 300}, {780, 300}, {300, 70}, {300, 575}, {30, 300}}) {
        Click(x, y);
        EXPECT_FALSE(window->graph.markerSet()) << x << "," << y;
    }
    Click(61, 71);
    EXPECT_TRUE(window->graph.markerSet());
}

class LeftClickInRunState : public GraphWindowTest, public testing::WithParamInterface<RunState> {};

// While a run is going on (also in Standby and Paused) a left click reads nothing, marks
// nothing and draws nothing.
TEST_P(LeftClickInRunState, DoesNothing) {
    EnterRunState(GetParam());
    FillConstant(2e-7);
    window->Redraw();
    host.setControlText(status::Points, "100");
    const QImage before = image.copy();
    Click(XAt(37.2), 300);
    Click(XAt(60), 300, true, false);
    Click(XAt(60), 300, false, true);
    EXPECT_EQ(window->graph.cursorX(), -1);
    EXPECT_FALSE(window->graph.markerSet());
    EXPECT_FALSE(window->graph.zoomed());
    EXPECT_EQ(Field(status::Points), "100");
    EXPECT_EQ(Field(status::Charge), "");
    EXPECT_EQ(ChangedPixels(before), 0);
}

INSTANTIATE_TEST_SUITE_P(NotIdle, LeftClickInRunState,
                         testing::Values(RunState::Running, RunState::Standby, RunState::Paused),
                         [](const auto& info) {
                             return info.param == RunState::Running   ? "Running"
                                    : info.param == RunState::Standby ? "Standby"
                                                                      : "Paused";
                         });

} // namespace

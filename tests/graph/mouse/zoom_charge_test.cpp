// Shift+click zooms the time axis to the stretch from the cursor; Ctrl+click shows the
// charge from the cursor; a double click over the plot undoes the zoom.
#include <gtest/gtest.h>

#include "graph_window_fixture.h"

namespace {

class ZoomTest : public GraphWindowTest {
protected:
    void SetUp() override {
        GraphWindowTest::SetUp();
        // From 0 s: on 1 s .. 100 s the Shift and Ctrl clicks' bisection can land on no
        // sample at a multiple of 4 s (see the bisection tests).
        FillConstant(5e-7, 0);
    }
    // Columns of the plot where the trace (red) is drawn.
    int FirstTraceColumn() const {
        const int y = window->graph.plotRect().bottom -
                      static_cast<int>(std::lround((5e-7 + 1e-6) * 505 / 2e-6));
        for (int x = plot().left; x < plot().right; ++x)
            if (Pixel(x, y) == Color{255, 0, 0})
                return x;
        return -1;
    }
};

TEST_F(ZoomTest, From20To60SecondsAndBackWithADoubleClick) {
    PlaceCursorOn(20);
    ZoomTo(60);
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "20.0");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "60.0 s");
    EXPECT_EQ(window->settings.timeAxis().min.value(), 20);
    EXPECT_EQ(window->settings.timeAxis().max.value(), 60);
    EXPECT_TRUE(window->graph.zoomed());
    // The redraw forgot the cursor.
    EXPECT_FALSE(window->graph.markerSet());
    EXPECT_EQ(window->graph.cursorX(), -1);
    // The trace starts one second in (the sample at 20 s lies on the left edge and is not
    // drawn): at 60 + round(1 x 720 / 40).
    EXPECT_EQ(FirstTraceColumn(), 60 + 18);

    DoubleClick(400, 300);
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "0");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "100 s");
    EXPECT_EQ(window->settings.timeAxis().max.value(), 100);
    EXPECT_FALSE(window->graph.zoomed());
    EXPECT_EQ(FirstTraceColumn(), 60 + 7); // the sample at 1 s (0 s is on the edge)
}

TEST_F(ZoomTest, ZoomingAgainKeepsTheTextsFromBeforeTheFirstZoom) {
    PlaceCursorOn(20);
    ZoomTo(60);
    PlaceCursorOn(30);
    ZoomTo(40);
    // The zoomed axis '20.0' .. '60.0 s' shows two decimals (its largest number is below 100).
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "30.00");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "40.00 s");
    DoubleClick(400, 300);
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "0");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "100 s");
}

TEST_F(ZoomTest, SecondPointLeftOfTheCursorMirrorsTheAxis) {
    PlaceCursorOn(60);
    ZoomTo(20);
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "60.0");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "20.0 s");
    EXPECT_EQ(window->settings.timeAxis().min.value(), 60);
    EXPECT_EQ(window->settings.timeAxis().max.value(), 20);
}

// Equal limits do not parse: the texts show them, the axis keeps its values.
TEST_F(ZoomTest, SecondPointOnTheCursorsOwnSampleKeepsTheAxis) {
    PlaceCursorOn(20);
    ZoomTo(20);
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "20.0");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "20.0 s");
    EXPECT_EQ(window->settings.timeAxis().min.value(), 0);
    EXPECT_EQ(window->settings.timeAxis().max.value(), 100);
}

TEST_F(ZoomTest, ShiftWithoutACursorIsAPlainClick) {
    Click(XAt(37.2), 300, true, false);
    EXPECT_FALSE(window->graph.zoomed());
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "100 s");
    EXPECT_TRUE(window->graph.markerSet());
    EXPECT_NE(Field(status::Time), "");
    EXPECT_NE(window->graph.cursorX(), -1);
}

TEST_F(ZoomTest, CtrlWithoutACursorIsAPlainClick) {
    Click(XAt(37.2), 300, false, true);
    EXPECT_EQ(Field(status::Charge), "");
    EXPECT_TRUE(window->graph.markerSet());
    EXPECT_NE(Field(status::Points), "");
}

using ChargeTest = ZoomTest;

TEST_F(ChargeTest, TwentyMicrocoulombsOnAConstantTwoMicroamperes) {
    window->document.Clear();
    FillConstant(2e-6, 0);
    SetCurrentAxis("0", "5 uA");
    PlaceCursorOn(20);
    const int cursor = window->graph.cursorX();
    const int x = XForSecondClickOn(30);
    ASSERT_GE(x, 0);
    Click(x, 300, false, true);
    EXPECT_EQ(Field(status::Charge), "20.00 uC");
    EXPECT_EQ(Field(status::Time), "");
    EXPECT_EQ(Field(status::Current), "");
    EXPECT_EQ(Field(status::Points), "");
    // The cursor stays, so a further Ctrl click measures from the same place.
    EXPECT_EQ(window->graph.cursorX(), cursor);
    EXPECT_TRUE(window->graph.markerSet());
    const int x2 = XForSecondClickOn(10);
    ASSERT_GE(x2, 0);
    Click(x2, 300, false, true);
    EXPECT_EQ(Field(status::Charge), "20.00 uC");
}

TEST_F(ChargeTest, SameSampleGivesZeroPicocoulombs) {
    PlaceCursorOn(20);
    Click(XForSecondClickOn(20), 300, false, true);
    EXPECT_EQ(Field(status::Charge), "0.000 pC");
}

TEST_F(ChargeTest, TheShiftIsIntegratedToo) {
    window->settings.SetCurrentShift(Real6::of(-5e-7)); // the trace is 0.5 uA
    PlaceCursorOn(20);
    Click(XForSecondClickOn(30), 300, false, true);
    EXPECT_EQ(Field(status::Charge), "0.000 pC");
}

} // namespace

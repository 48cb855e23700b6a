#include "graph/graph_view.h"
#include "graph/grid_numbers.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

AxisRange axis(double min, double max) {
    AxisRange a;
    a.min = Real6::of(min);
    a.max = Real6::of(max);
    a.maxAbs = Real6::of(std::max(std::fabs(min), std::fabs(max)));
    return a;
}

// Records moveTo/lineTo so a test can see which segments were drawn.
class SegmentRecorder : public DrawContext {
public:
    std::vector<std::pair<Point, Point>> lines;
    std::vector<Point> moves;
    Size deviceSize() const override { return {1280, 1024}; }
    int dpiX() const override { return 96; }
    int dpiY() const override { return 96; }
    void setPen(PenStyle, int, Color) override {}
    void setBrush(Color) override {}
    void setNullBrush() override {}
    void setFont(const FontSpec&) override {}
    void setTextColor(Color) override {}
    void setBackgroundColor(Color) override {}
    void moveTo(int x, int y) override {
        pen_ = {x, y};
        moves.push_back(pen_);
    }
    void lineTo(int x, int y) override {
        lines.push_back({pen_, {x, y}});
        pen_ = {x, y};
    }
    Point penPosition() const override { return pen_; }
    void rectangle(const Rect&) override {}
    void fillRect(const Rect&, Color) override {}
    void invertRect(const Rect&) override {}
    void textOut(int, int, const std::string&) override {}
    void opaqueTextBox(const Rect&, const std::string&, TextAlign) override {}
    Size textExtent(const std::string& t) const override { return {int(t.size()) * 8, 16}; }
    void setClip(const Rect&) override {}
    void clearClip() override {}

private:
    Point pen_;
};

TEST(GraphGeometry, PlotRectFollowsTheWindowWithAMinimum) {
    EXPECT_EQ(graph::PlotRectFor(800, 600), (Rect{60, 70, 780, 575}));
    EXPECT_EQ(graph::PlotRectFor(50, 50), (Rect{60, 70, 100, 80}));
}

TEST(GraphGeometry, MappingAtSixPixelsPerSecond) {
    const Rect plot{60, 70, 660, 470}; // 600 pixels wide
    const auto t = axis(0, 100), c = axis(-1e-6, 1e-6);
    const auto s = graph::ComputeScales(plot, t, c);
    EXPECT_DOUBLE_EQ(s.xScale, 6.0);
    EXPECT_EQ(graph::MapX(50, plot, t, s), plot.left + 300);
    // Zero current in the middle; the shift is added at drawing time.
    EXPECT_EQ(graph::MapY(0, 0, plot, c, s), 270);
    EXPECT_EQ(graph::MapY(0, 1e-6, plot, c, s), 70);
}

TEST(GraphGeometry, GridAnchoredAtTheZeroLines) {
    struct Case {
        const char* name;
        double cmin, cmax;
        int expectedZeroY;                 // from the mapping
        std::vector<int> expectHorizontal; // first lines, in drawing order
    };
    const Rect plot{60, 70, 665, 1070}; // 605 wide, 1000 high
    const auto t = axis(0, 100);
    const Case cases[] = {
        // Zero in the middle: lines run down from it, then up.
        {"-1..1 uA", -1e-6, 1e-6, 570, {670, 770, 870, 970, 470, 370, 270, 170}},
        // Zero on bottom: no zero line, the grid runs upwards from bottom.
        {"0..1 uA", 0, 1e-6, 1070, {970, 870, 770, 670, 570, 470, 370, 270, 170}},
        // Zero just below the plot: the grid runs downwards from top.
        {"1 nA..1 uA", 1e-9, 1e-6, 1071, {170, 270, 370, 470, 570, 670, 770, 870, 970}},
    };
    for (const auto& c : cases) {
        const auto cur = axis(c.cmin, c.cmax);
        const auto s = graph::ComputeScales(plot, t, cur);
        const int y0 = graph::ZeroY(plot, cur, s);
        EXPECT_EQ(y0, c.expectedZeroY) << c.name;
        EXPECT_EQ(graph::HorizontalGridLines(plot, y0, 10), c.expectHorizontal) << c.name;
    }
    // 605 pixels in 10 parts: 60.5 apart, rounded from k x 60.5 from the anchor.
    const auto v = graph::VerticalGridLines(plot, 60, 10);
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(v[0], 60 + 61);
    EXPECT_EQ(v[1], 60 + 121);
    EXPECT_EQ(v[2], 60 + 182);
    // Time zero left of the plot after a zoom: the grid starts at left.
    const auto zoomed = axis(10, 110);
    const auto sz = graph::ComputeScales(plot, zoomed, axis(-1e-6, 1e-6));
    EXPECT_LT(graph::ZeroX(plot, zoomed, sz), plot.left);
    EXPECT_EQ(graph::VerticalGridLines(plot, graph::ZeroX(plot, zoomed, sz), 10), v);
}

// The scales are kept as 6-byte reals; the mapping uses the kept value. Axes that never
// parsed (both limits 0) give a scale of 0 instead of a division by zero.
TEST(GraphGeometry, ScalesAtTheKeptPrecisionAndZeroForEqualLimits) {
    const Rect plot{60, 70, 665, 470};
    const auto s = graph::ComputeScales(plot, axis(0, 7), axis(-3e-7, 1e-6));
    EXPECT_EQ(s.xScale, Real6::of(605.0 / 7.0).value());
    EXPECT_NE(s.xScale, 605.0 / 7.0) << "605/7 needs more than the 6-byte real's 40 bits";
    EXPECT_EQ(s.yScale, Real6::of(400.0 / 1.3e-6).value());
    const auto none = graph::ComputeScales(plot, AxisRange{}, AxisRange{});
    EXPECT_EQ(none.xScale, 0.0);
    EXPECT_EQ(none.yScale, 0.0);
    EXPECT_EQ(graph::MapX(50, plot, AxisRange{}, none), plot.left) << "so nothing is drawn";
}

TEST(GraphGeometry, TraceSkipsPointsOnTheBordersAndClampsY) {
    const Rect plot{60, 70, 660, 470};
    const auto t = axis(0, 100), c = axis(-1e-6, 1e-6);
    const auto s = graph::ComputeScales(plot, t, c);
    graph::TracePlotter tracer(plot, t, c, s, 0.0);
    SegmentRecorder dc;
    tracer.plot(dc, 0, 0); // x == left: not drawn, pen stays up
    EXPECT_TRUE(tracer.penUp());
    EXPECT_TRUE(dc.moves.empty());
    tracer.plot(dc, 10, 0);    // first visible point: move only
    tracer.plot(dc, 20, 1e-3); // far above the plot: clamped to -32000
    tracer.plot(dc, 100, 0);   // x == right: skipped, line not broken
    tracer.plot(dc, 30, 0);    // joins the last visible point
    ASSERT_EQ(dc.moves.size(), 1u);
    EXPECT_EQ(dc.moves[0], (Point{120, 270}));
    ASSERT_EQ(dc.lines.size(), 2u);
    EXPECT_EQ(dc.lines[0].second, (Point{180, -32000}));
    EXPECT_EQ(dc.lines[1].first, (Point{180, -32000}));
    EXPECT_EQ(dc.lines[1].second, (Point{240, 270}));
}

} // namespace

// The values the numbered grid writes: one per grid or zero line, in the axis unit and
// decimals, zero exactly on the zero line.
TEST(GridNumbers, ValuesAtTheGridAndZeroLines) {
    using namespace graph;
    const Rect plot{60, 70, 660, 575};
    AxisRange time, current;
    ASSERT_TRUE(ParseTimeRange("0", "100 s", time));
    ASSERT_TRUE(ParseCurrentRange("-1", "1 uA", current));
    const Scales s = ComputeScales(plot, time, current);
    std::vector<std::string> times, currents;
    for (const auto& n : TimeGridNumbers(plot, time, s, 10))
        times.push_back(std::to_string(n.at) + " " + n.text);
    for (const auto& n : CurrentGridNumbers(plot, current, s, 10))
        currents.push_back(std::to_string(n.at) + " " + n.text);
    EXPECT_EQ(times,
              (std::vector<std::string>{"120 10.0", "180 20.0", "240 30.0", "300 40.0", "360 50.0",
                                        "420 60.0", "480 70.0", "540 80.0", "600 90.0"}));
    EXPECT_EQ(currents.size(), 9u);
    EXPECT_EQ(currents[4], "322 0.000"); // the zero line in the middle, never "-0.000"
    EXPECT_EQ(currents.front(), "120 0.800");
    EXPECT_EQ(currents.back(), "524 -0.800");
}

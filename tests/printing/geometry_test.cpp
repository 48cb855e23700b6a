// The printed page's geometry in printer dots: the frame of the page setup, the title and
// middle lines, the ticks on the zero lines or the frame's far end, the description block,
// the printer font and where a sample lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/qt/qt_convert.h"
#include "print_fixture.h"
#include "printing/graph_printout.h"
#include "support/case_name.h"

#include <QFontMetricsF>

using namespace printing;

namespace printing {
// Frames in failure messages as L T R B.
void PrintTo(const Frame& f, std::ostream* os) {
    *os << f.left << " " << f.top << " " << f.right << " " << f.bottom;
}
} // namespace printing

namespace {

OptionsRecord PageSetup(double left, double top, double width, double height) {
    OptionsRecord o = DefaultOptionsRecord();
    o.marginLeft = Real6::of(left);
    o.marginTop = Real6::of(top);
    o.frameWidth = Real6::of(width);
    o.frameHeight = Real6::of(height);
    return o;
}

const Frame defaultFrame{236, 118, 2126, 2953}; // the default page setup at 300 dpi

struct FrameCase {
    double left, top, width, height;
    int dpiX, dpiY;
    Frame expected;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.left << "+" << c.width << " x " << c.top << "+" << c.height << " cm at " << c.dpiX
        << "x" << c.dpiY;
}

class FrameGeometry : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameGeometry, EdgesAreTheCentimetresAtTheDotsPerCentimetreRounded) {
    const FrameCase& c = GetParam();
    EXPECT_EQ(FrameOf(PageSetup(c.left, c.top, c.width, c.height), c.dpiX, c.dpiY), c.expected);
}

INSTANTIATE_TEST_SUITE_P(PageSetups, FrameGeometry,
                         testing::Values(FrameCase{2, 1, 16, 24, 300, 300, defaultFrame},
                                         FrameCase{2, 1, 16, 24, 600, 600, {472, 236, 4252, 5906}},
                                         // Each direction has its own resolution.
                                         FrameCase{2, 1, 16, 24, 300, 600, {236, 236, 2126, 5906}},
                                         FrameCase{0, 0, 1, 1, 300, 300, {0, 0, 118, 118}},
                                         FrameCase{2.5, 1.5, 10, 5, 72, 72, {71, 43, 354, 184}}),
                         [](const auto& info) {
                             const FrameCase& c = info.param;
                             return "Left" + case_name::Of(c.left) + "_Top" + case_name::Of(c.top) +
                                    "_Width" + case_name::Of(c.width) + "_Height" +
                                    case_name::Of(c.height) + "_At" + case_name::Of(c.dpiX) + "x" +
                                    case_name::Of(c.dpiY);
                         });

TEST(FrameGeometry, DefaultPageSetupOfTheDefaultsRecord) {
    EXPECT_EQ(FrameOf(DefaultOptionsRecord(), 300, 300), defaultFrame);
}

TEST(FrameGeometry, TitleAndMiddleLinesOfTheDefaultFrame) {
    EXPECT_EQ(TitleLineY(defaultFrame), 354);
    EXPECT_EQ(MiddleLineY(defaultFrame), 1535);
    // Whole-dot divisions truncate: 2835 / 12 = 236.25, 3071 / 2 = 1535.5.
    EXPECT_EQ(TitleLineY({0, 0, 10, 23}), 1);
    EXPECT_EQ(MiddleLineY({0, 1, 10, 4}), 2);
}

TEST(FrameGeometry, TheSeventeenTextLinesRunFrom426To1412) {
    EXPECT_EQ(TextLineY(defaultFrame, 0), 426);
    EXPECT_EQ(TextLineY(defaultFrame, 16), 1412);
    EXPECT_EQ(TextLeft(defaultFrame), 236 + 1890 / 30);
    for (int i = 0; i < textLineCount; ++i) {
        EXPECT_EQ(TextLineY(defaultFrame, i),
                  118 + static_cast<int>(std::lround((i + 5) * 2835 / 46.0)))
            << i;
        // All of them between the title band and the graph area.
        EXPECT_GT(TextLineY(defaultFrame, i), TitleLineY(defaultFrame));
        EXPECT_LT(TextLineY(defaultFrame, i), MiddleLineY(defaultFrame));
    }
}

TEST(FrameGeometry, TickLengths) {
    EXPECT_EQ(TickDx(defaultFrame), 1890 / 160); // 11
    EXPECT_EQ(TickDy(defaultFrame), 2835 / 240); // 11
}

TEST(Ticks, ZeroCurrentLineLiesHalfwayUpTheGraphAreaForMinusOneToOneMicroampere) {
    const std::optional<int> y0 = ZeroCurrentY(defaultFrame, CurrentAxis("-1", "1 uA"));
    ASSERT_TRUE(y0.has_value());
    EXPECT_EQ(*y0, (MiddleLineY(defaultFrame) + defaultFrame.bottom) / 2); // 2244
}

TEST(Ticks, CurrentTicksFallOnTheZeroCurrentLine) {
    const AxisRange current = CurrentAxis("-1", "1 uA");
    const int y0 = *ZeroCurrentY(defaultFrame, current);
    const std::vector<int> ys = CurrentTicks(defaultFrame, current);
    ASSERT_EQ(ys.size(), 10u);
    EXPECT_NE(std::find(ys.begin(), ys.end(), y0), ys.end());
    // Counted back from 3095, the first step of 141.75 dots beyond the bottom.
    const double step = 2835 / 20.0;
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(ys[k - 1], 3095 - static_cast<int>(std::lround(k * step))) << k;
    EXPECT_EQ(ys.front(), defaultFrame.bottom);
    for (int y : ys)
        EXPECT_GE(y, MiddleLineY(defaultFrame));
}

TEST(Ticks, TimeTicksFallOnTenthsOfTheFrameWidthWithoutAZeroTimeLine) {
    const AxisRange time = TimeAxis("0", "100 s");
    EXPECT_FALSE(ZeroTimeX(defaultFrame, time).has_value());
    std::vector<int> xs = TimeTicks(defaultFrame, time);
    std::sort(xs.begin(), xs.end());
    const Frame& f = defaultFrame;
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(xs[k], f.left + k * (f.right - f.left) / 10) << k;
}

TEST(Ticks, AnAxisNotSpanningZeroCountsItsTicksFromTheFrameEnd) {
    const AxisRange current = CurrentAxis("0", "1 uA");
    EXPECT_FALSE(ZeroCurrentY(defaultFrame, current).has_value());
    const std::vector<int> ys = CurrentTicks(defaultFrame, current);
    EXPECT_EQ(ys.front(), defaultFrame.bottom - 142);
    EXPECT_EQ(ys.back(), MiddleLineY(defaultFrame)); // ten steps span the graph area
    // An axis ending at zero does not span it either.
    EXPECT_FALSE(ZeroCurrentY(defaultFrame, CurrentAxis("-1", "0 uA")).has_value());
}

TEST(Ticks, ZeroTimeLineCarriesTheTimeTicks) {
    const AxisRange time = TimeAxis("-20", "80 s");
    const std::optional<int> x0 = ZeroTimeX(defaultFrame, time);
    ASSERT_TRUE(x0.has_value());
    EXPECT_EQ(*x0, 236 + 378); // a fifth of the way across
    const std::vector<int> xs = TimeTicks(defaultFrame, time);
    EXPECT_NE(std::find(xs.begin(), xs.end(), *x0), xs.end());
    for (int x : xs) {
        EXPECT_EQ((x - *x0) % 189, 0) << x;
        EXPECT_GE(x, defaultFrame.left);
        EXPECT_LE(x, defaultFrame.right);
    }
}

struct TickBaseCase {
    int zero;
    double step;
    int limit;
    int expected;
};

void PrintTo(const TickBaseCase& c, std::ostream* os) {
    *os << c.zero << " step " << c.step << " limit " << c.limit;
}

class TickBaseTable : public testing::TestWithParam<TickBaseCase> {};

TEST_P(TickBaseTable, FirstStepBeyondTheLimit) {
    const TickBaseCase& c = GetParam();
    EXPECT_EQ(TickBase(c.zero, c.step, c.limit), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, TickBaseTable,
                         testing::Values(TickBaseCase{2244, 141.75, 2953, 3095},
                                         // Landing exactly on the limit is not beyond it.
                                         TickBaseCase{614, 189, 2126, 2315},
                                         // round(4.5) is 5: halves away from zero.
                                         TickBaseCase{0, 1.5, 3, 5},
                                         // No steps at all: counted from the limit.
                                         TickBaseCase{5, 0, 10, 10},
                                         TickBaseCase{5, std::nan(""), 10, 10}),
                         [](const auto& info) {
                             const TickBaseCase& c = info.param;
                             return "Zero" + case_name::Of(c.zero) + "_Step" +
                                    case_name::Of(c.step) + "_Limit" + case_name::Of(c.limit);
                         });

TEST(Dots, RoundsHalvesAwayFromZeroAndStaysInRange) {
    EXPECT_EQ(Dots(2.5), 3);
    EXPECT_EQ(Dots(-2.5), -3);
    EXPECT_EQ(Dots(2.4999), 2);
    EXPECT_EQ(Dots(std::nan("")), 0);
    // Far off the page: held there, so sums of coordinates cannot overflow.
    EXPECT_EQ(Dots(1e300), 1 << 24);
    EXPECT_EQ(Dots(-std::numeric_limits<double>::infinity()), -(1 << 24));
}

struct FontCase {
    int storedHeight;
    int dpi;
    int expectedHeight;
};

void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.storedHeight << " at " << c.dpi << " dpi";
}

class PrinterFontHeight : public testing::TestWithParam<FontCase> {};

TEST_P(PrinterFontHeight, StoredHeightIsReadAsHundredthsOfAnInch) {
    LogFont f = DefaultOptionsRecord().printFont;
    f.height.set(static_cast<std::int16_t>(GetParam().storedHeight));
    const FontSpec printed = ScaledPrintFont(f, GetParam().dpi);
    EXPECT_EQ(printed.height, GetParam().expectedHeight);
    // A positive height is the character cell, a negative one the character itself.
    EXPECT_EQ(printed.cellHeight, GetParam().storedHeight > 0);
}

// The default print font at 300 dpi: a 36-dot cell, as the old printer drivers made it, so
// the characters themselves are about 32 dots (Times New Roman's cell is 1.107 em), not 36.
// The graph printout and the report take their font from here.
TEST(PrinterFont, APositiveHeightFillsTheCellNotTheEm) {
    for (const int dpi : {300, 600}) {
        const QFont font = ToQFont(ScaledPrintFont(DefaultOptionsRecord().printFont, dpi), dpi);
        const double cell = 36.0 * dpi / 300;
        EXPECT_NEAR(QFontMetricsF(font).height(), cell, 0.02 * cell) << dpi;
        EXPECT_NEAR(font.pixelSize(), cell / 1.107, 0.03 * cell) << dpi;
    }
    LogFont characterHeight = DefaultOptionsRecord().printFont;
    characterHeight.height.set(-12);
    EXPECT_EQ(ToQFont(ScaledPrintFont(characterHeight, 300), 300).pixelSize(), 36);
}

INSTANTIATE_TEST_SUITE_P(Heights, PrinterFontHeight,
                         testing::Values(FontCase{12, 300, 36}, FontCase{12, 600, 72},
                                         FontCase{-16, 300, 48}, FontCase{13, 150, 20}),
                         [](const auto& info) {
                             return "Height" + case_name::Of(info.param.storedHeight) + "_At" +
                                    case_name::Of(info.param.dpi) + "dpi";
                         });

TEST(PrinterFont, KeepsTheFaceAndEffects) {
    LogFont f = DefaultOptionsRecord().printFont;
    f.italic = 1;
    f.underline = 1;
    f.weight.set(700);
    const FontSpec wanted = ScaledPrintFont(f, 300);
    EXPECT_EQ(wanted.face, "Times New Roman");
    EXPECT_EQ(wanted.weight, 700);
    EXPECT_TRUE(wanted.italic);
    EXPECT_TRUE(wanted.underline);
    EXPECT_FALSE(wanted.strikeOut);
    // The default font leaves its weight to the face.
    EXPECT_EQ(ScaledPrintFont(DefaultOptionsRecord().printFont, 300).weight, 400);
}

TEST(Curve, AxisCornersLandOnTheGraphAreaCorners) {
    const printing::GraphPrintout g = DefaultPrintout();
    const CurveMapping m = CurveMappingOf(defaultFrame, g.timeAxis, g.currentAxis, 0.0);
    auto at = [&](double t, double i) { return m.map({Real6::of(t), Real6::of(i)}); };
    EXPECT_EQ(at(0, -1e-6), (Point{236, 2953}));
    EXPECT_EQ(at(100, 1e-6), (Point{2126, 1535}));
    EXPECT_EQ(at(50, 0), (Point{1181, 2244})); // on the zero-current line
    // Off the axes the point still has a place; the clip cuts it.
    EXPECT_EQ(at(200, 3e-6).x, 236 + 2 * 1890);
    EXPECT_LT(at(200, 3e-6).y, 1535);
}

TEST(Curve, CurrentShiftMovesEveryPoint) {
    const printing::GraphPrintout g = DefaultPrintout();
    const CurveMapping m = CurveMappingOf(defaultFrame, g.timeAxis, g.currentAxis, 0.5e-6);
    // 1.5 uA above the axis bottom at 708.75 dots per microampere.
    EXPECT_EQ(m.map({Real6::of(50), Real6()}), (Point{1181, 2953 - 1063}));
}

TEST(Curve, AnAxisWithoutSpanGivesCoordinatesNotUndefinedArithmetic) {
    AxisRange flat; // never parsed: min and max both zero
    const CurveMapping m = CurveMappingOf(defaultFrame, flat, flat, 0.0);
    const Point p = m.map({Real6::of(1), Real6::of(1e-6)});
    EXPECT_LE(std::abs(p.x), 1 << 25);
    EXPECT_LE(std::abs(p.y), 1 << 25);
    EXPECT_EQ(CurrentTicks(defaultFrame, flat).size(), 10u);
}

} // namespace

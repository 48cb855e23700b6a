// The drawing contexts against the old window system's pixel rules.
#include <QImage>
#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <random>

#include "framework/qt/image_draw_context.h"
#include "framework/qt/painter_draw_context.h"
#include "framework/qt/qt_convert.h"
#include "support/case_name.h"

namespace {

// Draws lines, rectangles, inverted strips and text through ImageDrawContext and
// PainterDrawContext into small images, then reads the images back and compares exact colours. The
// tests count on makeImage giving a white image, so a white pixel means that nothing was drawn
// there and a colour count shows pixels too many as well as too few. Clipped lines are checked
// against the same line drawn without a clip, and inversions against a copy taken before. An
// ImageDrawContext may be read back while it lives; with the painter context the QPainter is ended
// first.
constexpr Color red{255, 0, 0};
constexpr Color blue{0, 0, 255};

Color At(const QImage& image, int x, int y) {
    return FromQColor(image.pixelColor(x, y));
}

// Adds each comparison as 0 or 1. The match is exact, so a pixel blended by antialiasing counts
// for neither colour and makes the expected totals fail.
int CountColour(const QImage& image, Color c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += At(image, x, y) == c;
    return n;
}

struct LineCase {
    Point from, to;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. A failing case then prints as (5,5)-(30,5) instead of raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y << ")";
}

class LineEndPixel : public testing::TestWithParam<LineCase> {};

// Every line sets its start pixel, not its end pixel, and exactly one pixel per step of its
// longer axis; the pen stays at the end point.
TEST_P(LineEndPixel, StartSetEndNotSet) {
    const auto [from, to] = GetParam();
    // The largest coordinate among the cases is 39, so even the end pixel, which must stay white,
    // lies inside the image and can be read.
    QImage image = ImageDrawContext::makeImage({40, 40});
    ImageDrawContext dc(image);
    dc.setPen(PenStyle::Solid, 1, colors::black);
    dc.moveTo(from.x, from.y);
    dc.lineTo(to.x, to.y);
    EXPECT_EQ(dc.penPosition(), to);
    EXPECT_EQ(At(image, from.x, from.y), colors::black);
    EXPECT_EQ(At(image, to.x, to.y), colors::white);
    // The line from (2,3) to (33,17) goes 31 across and 14 down, so 31 pixels are black; the one
    // from (10,2) to (3,37) goes 7 across and 35 down, so 35 are.
    EXPECT_EQ(CountColour(image, colors::black),
              std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)));
}

// The first ten-odd directions matter in pairs: a line and its reverse leave out opposite ends, so
// both are drawn for the flat, upright, shallow and steep slopes. The last case is one step long
// and sets a single pixel.
INSTANTIATE_TEST_SUITE_P(Directions, LineEndPixel,
                         testing::Values(LineCase{{5, 5}, {30, 5}}, LineCase{{30, 5}, {5, 5}},
                                         LineCase{{5, 5}, {5, 30}}, LineCase{{5, 30}, {5, 5}},
                                         LineCase{{2, 3}, {33, 17}}, LineCase{{33, 17}, {2, 3}},
                                         LineCase{{10, 2}, {3, 37}}, LineCase{{3, 37}, {10, 2}},
                                         LineCase{{0, 0}, {39, 39}}, LineCase{{6, 9}, {7, 10}}),
                         [](const auto& info) {
                             // googletest needs a unique name for each case; a line and its
                             // reverse share their coordinates, so all four go in, in order.
                             const LineCase& c = info.param;
                             return "From" + case_name::Of(c.from.x) + "_" +
                                    case_name::Of(c.from.y) + "_To" + case_name::Of(c.to.x) + "_" +
                                    case_name::Of(c.to.y);
                         });

TEST(ImageDrawContext, ConsecutiveSegmentsJoinWithoutGapOrOverlap) {
    QImage image = ImageDrawContext::makeImage({20, 20});
    ImageDrawContext dc(image);
    dc.moveTo(1, 1);
    dc.lineTo(10, 1);
    dc.lineTo(10, 10);
    EXPECT_EQ(At(image, 10, 1), colors::black); // the second segment's start
    EXPECT_EQ(At(image, 10, 10), colors::white);
    // The first segment sets x 1 to 9 on row 1 and the second sets y 1 to 9 in column 10: 9 + 9 =
    // 18. The corner belongs to the second segment only. No pen is set here, so the test also
    // holds a fresh context to a solid black one.
    EXPECT_EQ(CountColour(image, colors::black), 18);
}

// With start and end the same, the rule that the end pixel is not set wins over the rule that the
// start pixel is, and all 10 x 10 pixels stay white.
TEST(ImageDrawContext, ZeroLengthLineSetsNothing) {
    QImage image = ImageDrawContext::makeImage({10, 10});
    ImageDrawContext dc(image);
    dc.moveTo(4, 4);
    dc.lineTo(4, 4);
    EXPECT_EQ(CountColour(image, colors::white), 100);
}

// Pen 'B' pixels and background 'r' pixels of a horizontal styled line, counted from its start.
struct StyleCase {
    PenStyle style;
    // One character per pixel; the length of the string is also the length of the line drawn.
    const char* pixels;
};

void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << "style " << static_cast<int>(c.style);
}

class StyledLine : public testing::TestWithParam<StyleCase> {};

TEST_P(StyledLine, GapsTakeTheBackgroundColour) {
    const auto [style, pixels] = GetParam();
    const int n = static_cast<int>(std::strlen(pixels));
    QImage image = ImageDrawContext::makeImage({60, 3});
    ImageDrawContext dc(image);
    dc.setPen(style, 1, colors::black);
    dc.setBackgroundColor(red);
    dc.moveTo(0, 1);
    dc.lineTo(n, 1);
    std::string seen;
    // Runs to n inclusive to take in the end pixel too, which must still be untouched and so reads
    // as '.'.
    for (int x = 0; x <= n; ++x) {
        const Color c = At(image, x, 1);
        seen += c == colors::black ? 'B' : c == red ? 'r' : '.';
    }
    EXPECT_EQ(seen, std::string(pixels) + ".");
}

// The dotted and dashed strings run past one full period, so the repeat is checked as well: Dot is
// 3 on and 3 off, and its 14 pixels end inside the third dot; Dash is 18 on and 6 off, followed by
// the first 3 of the next dash.
INSTANTIATE_TEST_SUITE_P(
    OldPenStyles, StyledLine,
    testing::Values(StyleCase{PenStyle::Solid, "BBBBBBBBBB"},
                    StyleCase{PenStyle::Dot, "BBBrrrBBBrrrBB"},
                    StyleCase{PenStyle::Dash, "BBBBBBBBBBBBBBBBBBrrrrrrBBB"},
                    StyleCase{PenStyle::DashDot, "BBBBBBBBBrrrrrrBBBrrrrrrBBBB"},
                    StyleCase{PenStyle::DashDotDot, "BBBBBBBBBrrrBBBrrrBBBrrrBB"},
                    StyleCase{PenStyle::Null, ""}),
    [](const auto& info) {
        // The name comes from the style alone, so each style can stand only once in the list
        // above; a second case of the same style would give a duplicate test name.
        switch (info.param.style) {
        case PenStyle::Solid:
            return "Solid";
        case PenStyle::Dash:
            return "Dash";
        case PenStyle::Dot:
            return "Dot";
        case PenStyle::DashDot:
            return "DashDot";
        case PenStyle::DashDotDot:
            return "DashDotDot";
        case PenStyle::Null:
            return "Null";
        }
        return "Unknown";
    });

// The dot pattern has black at places 0 to 2, red at 3 to 5 and black from 6. The second segment
// starts at place 4, so pixel 4 is red; a pattern begun anew at each lineTo would make it black.
TEST(ImageDrawContext, StyledPolylineContinuesItsPatternAcrossSegments) {
    QImage image = ImageDrawContext::makeImage({20, 3});
    ImageDrawContext dc(image);
    dc.setPen(PenStyle::Dot, 1, colors::black);
    dc.setBackgroundColor(red);
    dc.moveTo(0, 1);
    dc.lineTo(4, 1);
    dc.lineTo(8, 1); // pixels 4..7 go on with the pattern: r r B B
    EXPECT_EQ(At(image, 4, 1), red);
    EXPECT_EQ(At(image, 5, 1), red);
    EXPECT_EQ(At(image, 6, 1), colors::black);
}

TEST(ImageDrawContext, InvertRectTwiceRestoresEveryPixel) {
    QImage image = ImageDrawContext::makeImage({32, 24});
    // The fixed seed gives the same picture on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    const QImage original = image.copy();
    ImageDrawContext dc(image);
    const Rect strip{5, -3, 20, 30}; // reaches beyond the image
    dc.invertRect(strip);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The strip covers rows -3 to 29 and the image has only rows 0 to 23, so the column
            // alone decides whether a pixel is inverted.
            const bool inside = x >= 5 && x < 20;
            // The mask flips the three colour bytes and leaves alpha alone: 0xFF123456 becomes
            // 0xFFEDCBA9.
            const QRgb want = inside ? (original.pixel(x, y) ^ 0x00FFFFFFu) : original.pixel(x, y);
            ASSERT_EQ(image.pixel(x, y), want) << x << "," << y;
        }
    dc.invertRect(strip);
    EXPECT_EQ(image, original);
}

TEST(ImageDrawContext, RectangleOutlinesInsideAndFillsWithTheBrush) {
    QImage image = ImageDrawContext::makeImage({20, 20});
    ImageDrawContext dc(image);
    dc.setPen(PenStyle::Solid, 1, colors::black);
    dc.setBrush(red);
    dc.rectangle({2, 3, 12, 9});
    EXPECT_EQ(At(image, 2, 3), colors::black);
    EXPECT_EQ(At(image, 11, 8), colors::black);
    EXPECT_EQ(At(image, 12, 8), colors::white); // right exclusive
    EXPECT_EQ(At(image, 11, 9), colors::white); // bottom exclusive
    // The rectangle is 10 wide and 6 high. Its top and bottom rows take 10 pixels each and its two
    // sides the 4 rows between them, 28 in all, which leaves 8 x 4 for the brush.
    EXPECT_EQ(CountColour(image, colors::black), 2 * 10 + 2 * 4);
    EXPECT_EQ(CountColour(image, red), 8 * 4);
    EXPECT_EQ(dc.penPosition(), (Point{0, 0})); // a rectangle does not move the pen

    dc.setPen(PenStyle::Null, 1, colors::black);
    dc.setBrush(blue);
    // The sides are 4 long, so the fill is 3 x 3 = 9 pixels.
    dc.rectangle({14, 14, 18, 18}); // without an outline: one column and row less
    EXPECT_EQ(CountColour(image, blue), 9);
}

TEST(ImageDrawContext, ClipLimitsEveryPrimitive) {
    QImage image = ImageDrawContext::makeImage({30, 30});
    ImageDrawContext dc(image);
    dc.setClip({10, 10, 20, 20});
    dc.moveTo(0, 15);
    dc.lineTo(30, 15);
    dc.fillRect({0, 0, 30, 12}, red);
    dc.setBackgroundColor(blue);
    dc.opaqueTextBox({0, 25, 30, 30}, "x", TextAlign::Left);
    EXPECT_EQ(CountColour(image, colors::black), 10);
    // Of the filled rows 0 to 11 only rows 10 and 11 lie inside the clip, each 10 pixels wide.
    // They miss the line on row 15, so neither count disturbs the other. The text box starts at
    // row 25, wholly below the clip, and leaves no blue.
    EXPECT_EQ(CountColour(image, red), 10 * 2);
    EXPECT_EQ(CountColour(image, blue), 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (x < 10 || x >= 20 || y < 10 || y >= 20) {
                ASSERT_EQ(At(image, x, y), colors::white) << x << "," << y;
            }
    dc.clearClip();
    dc.fillRect({0, 0, 1, 1}, red);
    EXPECT_EQ(At(image, 0, 0), red);
}

// A clipped line sets exactly the pixels of the unclipped line that fall inside the clip,
// however far outside its ends lie (a trace clamped at y = -32000).
TEST(ImageDrawContext, ClippedLinesMatchTheUnclippedLine) {
    std::mt19937 random(11);
    // The near range reaches 60 pixels or so beyond the 200 x 200 image on each side, so ends fall
    // inside and outside the clip; every fourth line gets a far end in y.
    std::uniform_int_distribution<int> near(-60, 260), far(-32000, 32000);
    const Rect clip{37, 41, 163, 151};
    for (int n = 0; n < 400; ++n) {
        const Point a{near(random), near(random)};
        const Point b{near(random), n % 4 == 0 ? far(random) : near(random)};
        QImage whole = ImageDrawContext::makeImage({200, 200});
        QImage part = whole.copy();
        // The whole line, drawn into an image big enough to hold the clip's part of it.
        ImageDrawContext full(whole), clipped(part);
        // A dashed pen shows more than a solid one would: the clipped line must also enter the
        // clip at the right place in its pattern, not start the pattern at the clip's edge.
        full.setPen(PenStyle::DashDot, 1, colors::black);
        clipped.setPen(PenStyle::DashDot, 1, colors::black);
        full.setBackgroundColor(red);
        clipped.setBackgroundColor(red);
        full.moveTo(a.x, a.y);
        full.lineTo(b.x, b.y);
        clipped.setClip(clip);
        clipped.moveTo(a.x, a.y);
        clipped.lineTo(b.x, b.y);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool inside =
                    x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                const Color want = inside ? At(whole, x, y) : colors::white;
                ASSERT_EQ(At(part, x, y), want) << "line " << a.x << "," << a.y << " - " << b.x
                                                << "," << b.y << " at " << x << "," << y;
            }
    }
}

TEST(ImageDrawContext, OpaqueTextBoxFillsItsCellAndKeepsTheTextInside) {
    QImage image = ImageDrawContext::makeImage({120, 40});
    ImageDrawContext dc(image);
    dc.setBackgroundColor(red);
    dc.setTextColor(colors::black);
    const Rect box{10, 10, 90, 30};
    dc.opaqueTextBox(box, "             12 s", TextAlign::Right);
    int ink = 0, fill = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            const Color c = At(image, x, y);
            if (!inside)
                ASSERT_EQ(c, colors::white) << x << "," << y;
            else if (c == red)
                ++fill;
            else
                ++ink;
        }
    EXPECT_GT(ink, 10);
    // The box is 80 x 20, so more than 800 of its 1600 pixels must show the background. Ink counts
    // whatever inside is not pure red, shades at the edges of the glyphs included.
    EXPECT_GT(fill, box.width() * box.height() / 2);
    // Right-aligned: the ink sits in the right half of the box.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.left + box.width() / 2; ++x)
            ASSERT_EQ(At(image, x, y), red);
}

TEST(ImageDrawContext, TextExtentGrowsWithTheTextAndTheFont) {
    QImage image = ImageDrawContext::makeImage({10, 10});
    ImageDrawContext dc(image);
    const Size one = dc.textExtent("0");
    const Size four = dc.textExtent("0000");
    EXPECT_GT(one.width, 0);
    EXPECT_GT(four.width, 3 * one.width);
    FontSpec big;
    big.height = 40;
    dc.setFont(big);
    EXPECT_GT(dc.textExtent("0").height, one.height * 2);
    EXPECT_EQ(dc.dpiX(), 96);
    EXPECT_EQ(dc.deviceSize(), (Size{10, 10}));
}

// The context has to look at the image variable anew when it draws. Had it kept the size or pixels
// from its construction, the fill could not reach all 50 x 50 = 2500 pixels.
TEST(ImageDrawContext, FollowsAnImageReplacedWhileItLives) {
    QImage image = ImageDrawContext::makeImage({10, 10});
    ImageDrawContext dc(image);
    image = ImageDrawContext::makeImage({50, 50});
    dc.fillRect({0, 0, 50, 50}, red);
    EXPECT_EQ(dc.deviceSize(), (Size{50, 50}));
    EXPECT_EQ(CountColour(image, red), 2500);
}

// The painter context keeps the same rules on a device of screen resolution.
TEST(PainterDrawContext, KeepsTheLineAndRectangleRulesOnAnImage) {
    QImage image = ImageDrawContext::makeImage({40, 40});
    {
        // The inner scope ends the painter before the image is read. The context is declared after
        // the painter it uses, so it is destroyed first.
        QPainter painter(&image);
        PainterDrawContext dc(painter);
        dc.moveTo(5, 5);
        dc.lineTo(25, 5);
        dc.setPen(PenStyle::Dot, 1, colors::black);
        dc.setBackgroundColor(red);
        dc.moveTo(5, 10);
        // Dots from x = 5: black at 5 to 7, red at 8 to 10, black at 11 to 13, red at 14 to 16,
        // and the end pixel 17 is not set.
        dc.lineTo(17, 10);
        dc.setPen(PenStyle::Solid, 1, colors::black);
        dc.setBrush(blue);
        dc.rectangle({5, 20, 15, 30});
        dc.setBackgroundColor(red);
        dc.setClip({0, 35, 40, 40});
        // The fill asks for rows 30 to 39, but the clip starts at row 35, so row 33 stays white
        // and row 36 turns blue.
        dc.fillRect({0, 30, 40, 40}, blue);
    }
    EXPECT_EQ(At(image, 5, 5), colors::black);
    EXPECT_EQ(At(image, 24, 5), colors::black);
    EXPECT_EQ(At(image, 25, 5), colors::white);
    EXPECT_EQ(At(image, 5, 10), colors::black);
    EXPECT_EQ(At(image, 8, 10), red);
    EXPECT_EQ(At(image, 17, 10), colors::white);
    EXPECT_EQ(At(image, 5, 20), colors::black);
    EXPECT_EQ(At(image, 14, 29), colors::black);
    EXPECT_EQ(At(image, 15, 29), colors::white);
    EXPECT_EQ(At(image, 10, 25), blue);
    EXPECT_EQ(At(image, 10, 33), colors::white); // clipped away
    EXPECT_EQ(At(image, 10, 36), blue);
}

TEST(PainterDrawContext, InvertRectTwiceRestoresOnARasterDevice) {
    QImage image = ImageDrawContext::makeImage({20, 20});
    // A coloured pixel inside the inverted square, so that the round trip is tested on more than
    // plain white.
    image.setPixel(3, 3, 0xFF123456u);
    const QImage original = image.copy();
    {
        QPainter painter(&image);
        PainterDrawContext dc(painter);
        dc.invertRect({0, 0, 10, 10});
        dc.invertRect({0, 0, 10, 10});
    }
    EXPECT_EQ(image, original);
}

} // namespace

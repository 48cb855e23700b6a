// polylineTo against the same points drawn with lineTo one by one: the same pixels, the same
// pen position, for every pen and clip, for noisy traces and for lines far off the device.
#include <QImage>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "framework/qt/image_draw_context.h"

namespace {

struct Pen {
    PenStyle style;
    int width;
};

// A polyline of every kind of step: mostly the short, nearly vertical steps of a noisy trace,
// with jumps across and far beyond the device, zero-length steps and stretches going back.
std::vector<Point> RandomPolyline(std::mt19937& rng, int width, int height, int count) {
    std::uniform_int_distribution<int> kind(0, 99);
    std::normal_distribution<double> noise(0, 6);
    std::vector<Point> points;
    Point p{static_cast<int>(rng() % width), static_cast<int>(rng() % height)};
    for (int i = 0; i < count; ++i) {
        if (std::abs(std::int64_t{p.x}) > (1 << 20) || std::abs(std::int64_t{p.y}) > (1 << 20))
            p = {static_cast<int>(rng() % width), static_cast<int>(rng() % height)}; // back
        const int k = kind(rng);
        if (k < 70) { // a trace step: zero or one column on, a few rows up or down
            p.x += k % 4 == 0 ? 1 : 0;
            p.y += static_cast<int>(noise(rng));
        } else if (k < 80) {
            p.x += static_cast<int>(rng() % 5) - 2;
            p.y += static_cast<int>(rng() % 3) - 1;
        } else if (k < 90) {
            p = {static_cast<int>(rng() % (3 * width)) - width,
                 static_cast<int>(rng() % (3 * height)) - height};
        } else if (k < 95) {
            p.y = k % 2 ? -32000 : 32000; // a clamped trace sample
        } else if (k < 98) {
            const int extremes[] = {INT_MIN, -(1 << 29), (1 << 29), INT_MAX};
            p = {extremes[rng() % 4], extremes[rng() % 4]};
        } // else: a zero-length step
        points.push_back(p);
    }
    return points;
}

TEST(Polyline, SamePixelsAsLineByLine) {
    std::mt19937 rng(7);
    const Pen pens[] = {{PenStyle::Solid, 1},
                        {PenStyle::Dot, 1},
                        {PenStyle::DashDot, 1},
                        {PenStyle::Solid, 3},
                        {PenStyle::Null, 1}};
    constexpr int width = 64, height = 48;
    for (int trial = 0; trial < 400; ++trial) {
        const Pen pen = pens[trial % std::size(pens)];
        const auto points = RandomPolyline(rng, width, height, 1 + static_cast<int>(rng() % 300));
        const Point start{static_cast<int>(rng() % width), static_cast<int>(rng() % height)};
        // No clip, a clip inside the device, one reaching beyond it, and an empty one.
        const int clipKind = trial % 4;
        const Rect clip = clipKind == 1   ? Rect{5, 7, 50, 40}
                          : clipKind == 2 ? Rect{-10, 20, 30, 100}
                                          : Rect{20, 20, 20, 30};

        QImage byLine = ImageDrawContext::makeImage({width, height});
        QImage byPolyline = byLine.copy();
        ImageDrawContext lines(byLine), polyline(byPolyline);
        for (ImageDrawContext* dc : {&lines, &polyline}) {
            dc->setPen(pen.style, pen.width, Color{200, 0, 0});
            dc->setBackgroundColor(Color{0, 0, 200});
            if (clipKind != 0)
                dc->setClip(clip);
            dc->moveTo(start.x, start.y);
        }
        for (const Point& p : points)
            lines.lineTo(p.x, p.y);
        polyline.polylineTo(points.data(), points.size());

        ASSERT_EQ(polyline.penPosition(), lines.penPosition()) << "trial " << trial;
        ASSERT_TRUE(byPolyline == byLine)
            << "trial " << trial << " pen " << static_cast<int>(pen.style) << "/" << pen.width;
    }
}

// A polyline in two calls draws what it draws in one, and an empty call changes nothing.
TEST(Polyline, ContinuesFromThePenPosition) {
    std::mt19937 rng(3);
    const auto points = RandomPolyline(rng, 64, 48, 200);
    QImage whole = ImageDrawContext::makeImage({64, 48});
    QImage parts = whole.copy();
    ImageDrawContext one(whole), two(parts);
    one.moveTo(10, 10);
    two.moveTo(10, 10);
    one.polylineTo(points.data(), points.size());
    two.polylineTo(points.data(), 80);
    two.polylineTo(points.data() + 80, 0);
    two.polylineTo(points.data() + 80, points.size() - 80);
    EXPECT_EQ(two.penPosition(), points.back());
    EXPECT_TRUE(parts == whole);
    EXPECT_NE(whole, ImageDrawContext::makeImage({64, 48})) << "the polyline drew nothing";
}

} // namespace

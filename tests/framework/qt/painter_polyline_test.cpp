// The painter context's polylineTo against the same points drawn with lineTo one by one: at
// screen resolution the same pixels, at printer resolution the same lines, now as one path.
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "framework/qt/painter_draw_context.h"

namespace {

// Builds `count` points that creep to the right: x grows by one at each third point, and y wanders
// by normal noise cut to whole pixels. With a generator seeded the same way, the trace is the same
// in each run. On a 90 by 70 device the first point is (-9, 32000): x has become 1 and the offset
// takes 10 off.
std::vector<Point> NoisyTrace(std::mt19937& rng, int count, int width, int height) {
    std::normal_distribution<double> noise(0, 8);
    std::vector<Point> points;
    Point p{0, height / 2};
    for (int i = 0; i < count; ++i) {
        p.x += i % 3 == 0 ? 1 : 0;
        p.y += static_cast<int>(noise(rng));
        // The sign follows the parity of i: 32000 at 0, -32000 at 97, 32000 at 194. The point
        // after it starts from there, falls outside the band from -height to 2 * height and is put
        // back to the middle, so an excursion lasts one point.
        if (i % 97 == 0) // now and then far off the device, which the clip cuts
            p.y = i % 2 ? -32000 : 32000;
        else if (p.y < -height || p.y > 2 * height)
            p.y = height / 2;
        // x stays between -10 and width + 9, so the trace leaves the device at both sides too.
        // Past the last column it jumps back to -10: with width 90, from 99 to -10 in one long
        // line.
        points.push_back({p.x % (width + 20) - 10, p.y});
    }
    return points;
}

TEST(PainterPolyline, SamePixelsAtScreenResolution) {
    std::mt19937 rng(11);
    const PenStyle styles[] = {PenStyle::Solid, PenStyle::Dot, PenStyle::Null};
    for (int trial = 0; trial < 60; ++trial) {
        // Style, width and clip repeat with periods 3, 5 and 2, which share no factor, so within
        // 30 trials each style meets both widths, with and without the clip.
        const PenStyle style = styles[trial % 3];
        const int width = trial % 5 == 4 ? 2 : 1;
        const auto points = NoisyTrace(rng, 50 + static_cast<int>(rng() % 600), 90, 70);
        QImage byLine(90, 70, QImage::Format_RGB32);
        byLine.fill(Qt::white);
        QImage byPolyline = byLine.copy();
        Point last{};
        for (QImage* image : {&byLine, &byPolyline}) {
            QPainter painter(image);
            PainterDrawContext dc(painter);
            dc.setPen(style, width, Color{0, 0, 160});
            if (trial % 2)
                dc.setClip({5, 8, 80, 60});
            dc.moveTo(3, 30);
            if (image == &byLine)
                for (const Point& p : points)
                    dc.lineTo(p.x, p.y);
            else
                dc.polylineTo(points.data(), points.size());
            // The polyline image comes second, so after the loop this is the position polylineTo
            // left behind.
            last = dc.penPosition();
        }
        EXPECT_EQ(last, points.back());
        ASSERT_TRUE(byPolyline == byLine) << "trial " << trial;
        // Two blank images would be equal as well, so a solid trace must have left a mark. The
        // null pen draws nothing and cannot be asked for one.
        if (style == PenStyle::Solid) {
            QImage blank(90, 70, QImage::Format_RGB32);
            blank.fill(Qt::white);
            EXPECT_FALSE(byLine == blank) << "the trace drew nothing";
        }
    }
}

// A page of printer resolution that keeps the lines and polylines drawn on it.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // State changes are dropped, the clip among them, so the engine records whole lines and cuts
    // nothing.
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i)
            segments.push_back(lines[i]);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        ASSERT_EQ(mode, PolylineMode);
        ++paths;
        // A polyline of n points makes n - 1 lines, kept in drawing order so that they compare one
        // to one with those from drawLines.
        for (int i = 1; i < count; ++i)
            segments.push_back(QLineF(points[i - 1], points[i]));
    }
    std::vector<QLineF> segments;
    int paths = 0;
};

class PrinterPage : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const but has to hand out an engine that can record.
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return 2480;
        case PdmHeight:
            return 3508;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 300;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }
};

TEST(PainterPolyline, SameLinesAsOnePathAtPrinterResolution) {
    std::mt19937 rng(5);
    const auto points = NoisyTrace(rng, 16300, 2000, 1500);
    PrinterPage byLine, byPolyline;
    for (PrinterPage* page : {&byLine, &byPolyline}) {
        QPainter painter(page);
        PainterDrawContext dc(painter);
        dc.setPen(PenStyle::Solid, 1, colors::black);
        dc.setClip({236, 1535, 2126, 2953});
        dc.moveTo(236, 2000);
        if (page == &byLine)
            for (const Point& p : points)
                dc.lineTo(p.x, p.y);
        else
            dc.polylineTo(points.data(), points.size());
    }
    // Each point ends one line, the first of them starting at the moveTo position, so 16300 points
    // make 16300 lines. This also shows that the clip has removed none before the two recordings
    // are compared.
    EXPECT_EQ(byLine.engine.segments.size(), points.size());
    EXPECT_EQ(byPolyline.engine.paths, 1);
    ASSERT_EQ(byPolyline.engine.segments.size(), byLine.engine.segments.size());
    EXPECT_TRUE(byPolyline.engine.segments == byLine.engine.segments);
}

} // namespace

// The trace plotted in batches against the same samples plotted one by one, pixel for pixel:
// samples off the plot's sides skipped without breaking the line, currents far off the plot
// clamped, the pen lifted between batches.
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "framework/qt/image_draw_context.h"
#include "graph/graph_view.h"

namespace {

AxisRange Axis(double min, double max) {
    AxisRange a;
    a.min = Real6::of(min);
    a.max = Real6::of(max);
    a.maxAbs = Real6::of(std::max(std::fabs(min), std::fabs(max)));
    return a;
}

// A noisy run of peaks from before the time axis to beyond it, with samples exactly on the
// plot's left and right edges and currents far beyond the current axis both ways.
std::vector<DataPoint> NoisyRun(std::mt19937& rng, const AxisRange& time) {
    std::normal_distribution<double> noise(0, 3e-8);
    std::uniform_int_distribution<int> kind(0, 199);
    std::vector<DataPoint> samples;
    const double t0 = time.min.value() - 5, t1 = time.max.value() + 5;
    for (int i = 0; i < 6000; ++i) {
        double t = t0 + (t1 - t0) * i / 6000;
        double current = 0.6e-6 * std::exp(-std::fmod(t + 100, 25.0) / 4) + noise(rng);
        const int k = kind(rng);
        if (k == 0)
            t = time.min.value(); // on the left edge: skipped
        else if (k == 1)
            t = time.max.value(); // on the right edge: skipped
        else if (k == 2)
            current = i % 2 ? 1e3 : -1e3; // clamped to +-32000
        else if (k == 3)
            current = -current;
        samples.push_back({Real6::of(t), Real6::of(current)});
    }
    return samples;
}

TEST(TraceBatch, SamePixelsAsSampleBySample) {
    std::mt19937 rng(5);
    const Rect plot = graph::PlotRectFor(900, 600);
    const auto time = Axis(0, 200), current = Axis(-1e-6, 1e-6);
    const auto scales = graph::ComputeScales(plot, time, current);
    for (PenStyle style : {PenStyle::Solid, PenStyle::Dot}) {
        for (double shift : {0.0, 0.2e-6}) {
            const auto samples = NoisyRun(rng, time);
            QImage one = ImageDrawContext::makeImage({900, 600});
            QImage batched = one.copy();
            ImageDrawContext dcOne(one), dcBatched(batched);
            for (ImageDrawContext* dc : {&dcOne, &dcBatched}) {
                dc->setPen(style, 1, Color{0, 0, 255});
                dc->setClip(plot);
            }
            graph::TracePlotter byOne(plot, time, current, scales, shift);
            graph::TracePlotter byBatch(plot, time, current, scales, shift);

            // Batches of every size, from none to more than one polyline call holds; now and
            // then the pen is lifted between them, as after a pause in the run.
            std::size_t at = 0;
            while (at < samples.size()) {
                const std::size_t n = std::min(samples.size() - at, std::size_t(rng() % 1500));
                for (std::size_t i = at; i < at + n; ++i)
                    byOne.plot(dcOne, samples[i].time.value(), samples[i].current.value());
                byBatch.plot(dcBatched, std::span(samples).subspan(at, n));
                ASSERT_EQ(byBatch.penUp(), byOne.penUp());
                ASSERT_EQ(dcBatched.penPosition(), dcOne.penPosition());
                at += n;
                if (rng() % 4 == 0) {
                    byOne.liftPen();
                    byBatch.liftPen();
                }
            }
            EXPECT_TRUE(batched == one) << "pen " << static_cast<int>(style) << " shift " << shift;
            EXPECT_NE(one, ImageDrawContext::makeImage({900, 600})) << "nothing was drawn";
        }
    }
}

// A sample millions of times beyond its axis maps far off the plot on its own side (towards
// the end of the int range), never wrapped round onto the plot or past it.
TEST(TraceBatch, SamplesFarBeyondTheAxesHoldAtTheIntRange) {
    const Rect plot = graph::PlotRectFor(900, 601); // an even height: zero current mid-plot
    const auto time = Axis(0, 200), current = Axis(-1e-9, 1e-9);
    const auto s = graph::ComputeScales(plot, time, current);
    constexpr int far = 1 << 30;
    EXPECT_LT(graph::MapY(1e3, 0, plot, current, s), -far);
    EXPECT_GT(graph::MapY(-1e3, 0, plot, current, s), far);
    EXPECT_GT(graph::MapX(1e12, plot, time, s), far);
    EXPECT_LT(graph::MapX(-1e12, plot, time, s), -far);
    EXPECT_EQ(graph::MapY(0, 0, plot, current, s), (plot.top + plot.bottom) / 2);
}

} // namespace

// Drawing a full trace: 16300 noisy points across a 1280 x 800 window, as Paint redraws it,
// with our own line drawing into the backing image, point by point and in one polyline, and,
// for comparison, with QPainter's one-pixel lines on the same image. Goal: clearly under 1 ms
// for the realistic noise.
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

#include "framework/qt/image_draw_context.h"
#include "graph/graph_view.h"

namespace {

constexpr int traceLength = 16300;

// A run of injection peaks (fast rise, tailing decay, 400 pixels high) on a noisy baseline;
// `noisePixels` is the standard deviation of the noise on screen.
std::vector<Point> NoisyTrace(double noisePixels) {
    std::mt19937 random(42);
    std::normal_distribution<double> noise(0.0, noisePixels);
    std::vector<Point> points;
    for (int i = 0; i < traceLength; ++i) {
        const int x = 60 + i * 1200 / traceLength;
        const double t = std::fmod(i, 2000.0);
        const double peak = t < 100 ? t / 100.0 : std::exp(-(t - 100) / 300.0);
        const int y = 700 - static_cast<int>(400 * peak + noise(random));
        points.push_back({x, y});
    }
    return points;
}

// Point by point (range(1) == 0) or in one polylineTo call (1): the same pixels.
void OwnLines(benchmark::State& state) {
    const auto trace = NoisyTrace(static_cast<double>(state.range(0)));
    QImage image = ImageDrawContext::makeImage({1280, 800});
    ImageDrawContext dc(image);
    dc.setClip({60, 70, 1260, 775});
    for (auto _ : state) {
        dc.moveTo(trace[0].x, trace[0].y);
        if (state.range(1)) {
            dc.polylineTo(trace.data(), trace.size());
        } else {
            for (const Point& p : trace)
                dc.lineTo(p.x, p.y);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * traceLength);
}
// Noise of 3 pixels (a real run) and of 40 pixels (the worst a noisy range gives).
BENCHMARK(OwnLines)
    ->ArgNames({"noise", "polyline"})
    ->ArgsProduct({{0, 3, 40}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The graph's own path: 16300 stored samples mapped by the TracePlotter, one by one
// (range(1) == 0) or in batches through polylineTo (1).
void PlotStoredTrace(benchmark::State& state) {
    const Rect plot = graph::PlotRectFor(1280, 800);
    AxisRange time, current;
    time.min = Real6::of(0);
    time.max = Real6::of(1630);
    current.min = Real6::of(-1e-6);
    current.max = Real6::of(1e-6);
    const auto scales = graph::ComputeScales(plot, time, current);
    std::vector<DataPoint> samples;
    for (const Point& p : NoisyTrace(static_cast<double>(state.range(0))))
        samples.push_back({Real6::of((p.x - plot.left) / scales.xScale),
                           Real6::of((plot.bottom - p.y) / scales.yScale - 1e-6)});
    QImage image = ImageDrawContext::makeImage({1280, 800});
    ImageDrawContext dc(image);
    dc.setClip(plot);
    for (auto _ : state) {
        graph::TracePlotter tracer(plot, time, current, scales, 0);
        if (state.range(1)) {
            tracer.plot(dc, samples);
        } else {
            for (const DataPoint& p : samples)
                tracer.plot(dc, p.time.value(), p.current.value());
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * traceLength);
}
BENCHMARK(PlotStoredTrace)
    ->ArgNames({"noise", "batched"})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({40, 0})
    ->Args({40, 1})
    ->Unit(benchmark::kMicrosecond);

void QPainterLines(benchmark::State& state) {
    const auto trace = NoisyTrace(static_cast<double>(state.range(0)));
    std::vector<QPoint> points;
    for (const Point& p : trace)
        points.emplace_back(p.x, p.y);
    QImage image = ImageDrawContext::makeImage({1280, 800});
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setClipRect(60, 70, 1200, 705);
        painter.setPen(QPen(Qt::black, 1));
        for (std::size_t i = 1; i < points.size(); ++i)
            painter.drawLine(points[i - 1], points[i]);
    }
    state.SetItemsProcessed(state.iterations() * traceLength);
}
BENCHMARK(QPainterLines)->Arg(3)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

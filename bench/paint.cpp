// The main window's Paint of a full run: 16300 noisy points of flow-injection peaks across a
// 1280 x 800 window, frame and trace, into an image as the window's backing image is drawn.
// Goal: at most 2 ms median on one core.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <random>
#include <unistd.h>

#include "app/main_window.h"
#include "bench/offscreen_main.h"
#include "framework/qt/image_draw_context.h"
#include "framework/qt/qt_window_host.h"
#include "support/recording_instruments.h"

namespace {

constexpr int runPoints = 16300;

// Peaks every 30 s (fast rise, tailing decay) up to 0.8 uA on a noisy baseline, over 100 s.
void FillRun(Document& document, double noiseAmperes) {
    std::mt19937 random(42);
    std::normal_distribution<double> noise(0.0, noiseAmperes);
    for (int i = 0; i < runPoints; ++i) {
        const double t = 100.0 * (i + 1) / runPoints;
        const double s = std::fmod(t, 30.0);
        const double peak = s < 1.0 ? s : std::exp(-(s - 1.0) / 3.0);
        const double current = 0.8e-6 * peak - 0.5e-6 + noise(random);
        document.AddMeasuredPoint(DataPoint{Real6::of(t), Real6::of(current)});
    }
}

void PaintFullRun(benchmark::State& state) {
    // A start directory without quentaro.ini or norb.cal: the defaults, '0' to '100 s' and
    // '-1' to '1 uA'.
    std::string dir = (std::filesystem::temp_directory_path() / "velmora-paint-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    RecordingInstruments instruments;
    QtWindowHost host(MainWindow::title);
    MainWindow window(host, instruments, dir);
    host.attach(&window);
    window.SetupWindow();
    host.clientResized({1280, 800});
    // Noise of about 3 pixels (a real run) and of about 40 (a noisy range).
    FillRun(window.document, static_cast<double>(state.range(0)) * 2e-6 / 705.0);

    QImage image = ImageDrawContext::makeImage({1280, 800});
    ImageDrawContext dc(image);
    for (auto _ : state) {
        window.Paint(dc);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * runPoints);
    host.attach(nullptr);
    std::filesystem::remove_all(dir);
}
BENCHMARK(PaintFullRun)
    ->Arg(3)
    ->Arg(40)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithWidgets(argc, argv);
}

// The spread of the recorded time steps of a real run: the main window over Qt (offscreen),
// its precise window timer and the sampling step on the simulated rig, at a period of
// 0.055 s with the default damping (an 11 ms averaging window). Reported as counters: the
// median and the 99th percentile of |step - period| in milliseconds (goal: at most 2 ms at
// the 99th percentile), the number of points and the largest deviation.
//
// It runs in real time, 60 s; VELMORA_TIMING_SECONDS=N runs N seconds instead (a quick
// look). Not part of the test suite. The second argument opens the live peak table for the
// run (1) or leaves it closed (0), so the table's cost shows as the difference of the two.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "app/main_window.h"
#include "bench/offscreen_main.h"
#include "framework/qt/qt_window_host.h"
#include "instrument/simulated/simulated_instruments.h"
#include "instrument/simulated/state_file.h"
#include "settings/config_file.h"

namespace {

constexpr double period = 0.055;

std::string TemporaryDirectory(const std::string& base, const char* stem) {
    std::string pattern = base + "/" + stem + "-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())) - 1);
    return values[std::min(i, values.size() - 1)];
}

void SampledStepSpread(benchmark::State& state) {
    int seconds = static_cast<int>(state.range(0));
    if (const char* s = std::getenv("VELMORA_TIMING_SECONDS"))
        seconds = std::max(1, std::atoi(s));
    // A private rig and a start directory without settings files: the defaults.
    const std::string rigDir = TemporaryDirectory(RuntimeDirectory(), "velmora-timing-rig");
    const std::string startDir =
        TemporaryDirectory(std::filesystem::temp_directory_path().string(), "velmora-timing");
    if (rigDir.empty() || startDir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::vector<double> deviations;
    double largest = 0.0;
    for (auto _ : state) {
        SimulatedRigOptions options;
        options.stateDirectory = rigDir;
        options.seed = 1;
        SimulatedRig rig(options);
        QtWindowHost host(MainWindow::title);
        MainWindow window(host, rig, startDir);
        host.attach(&window);
        window.SetupWindow();
        host.resize(1024, 700);
        host.show();
        window.settings.workingParameters.period = Real6::of(period);
        window.settings.workingOptions.stopAtMaxTime = 0;
        if (state.range(1) != 0)
            window.PeakTableCommand();

        std::vector<DataPoint> run;
        QTimer::singleShot(0, &host, [&] { window.Run(); });
        QTimer::singleShot(seconds * 1000, &host, [&] {
            window.Stop();
            // Taken now: quitting closes the window, and closing lets go of the points.
            const auto points = window.document.points.points();
            run.assign(points.begin(), points.end());
            // Nothing to ask on the way out: the run is measured, and its settings go to the
            // benchmark's own folder.
            window.document.dataNotSaved = false;
            WriteConfigFile(window.settings.startDirectory, window.settings.configImage,
                            window.settings.workingParameters, window.settings.workingOptions);
            QApplication::quit();
        });
        QApplication::exec();
        host.attach(nullptr);

        for (std::size_t i = 1; i < run.size(); ++i) {
            const double step = run[i].time.value() - run[i - 1].time.value();
            const double deviation = std::fabs(step - period) * 1000.0;
            deviations.push_back(deviation);
            largest = std::max(largest, deviation);
        }
        state.counters["points"] = static_cast<double>(run.size());
    }
    state.counters["median_ms"] = Percentile(deviations, 0.5);
    state.counters["p99_ms"] = Percentile(deviations, 0.99);
    state.counters["max_ms"] = largest;
    std::filesystem::remove_all(rigDir);
    std::filesystem::remove_all(startDir);
}
BENCHMARK(SampledStepSpread)
    ->Args({60, 0})
    ->Args({60, 1})
    ->ArgNames({"seconds", "peakTable"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithWidgets(argc, argv);
}

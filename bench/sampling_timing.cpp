// The spread of the recorded time steps of a real run: the main window over Qt (offscreen),
// its precise window timer and the sampling step on the simulated rig, at a period of
// 0.055 s with the default damping (an 11 ms averaging window). Reported as counters: the
// median and the 99th percentile of |step - period| in milliseconds (goal: at most 2 ms at
// the 99th percentile), the number of points and the largest deviation.
//
// It runs in real time, 60 s; VELMORA_TIMING_SECONDS=N runs N seconds instead (a quick
// look). Not part of the test suite. The second argument opens the live peak table for the
// run (1) or leaves it closed (0), so the table's cost shows as the difference of the two.
// The run journal is on, as for every run, in the start folder on the temporary directory's
// file system (a real disk; VELMORA_TIMING_DIR=PATH puts it elsewhere); `journalled` counts
// the points it held at Stop. The third argument (1) runs a concurrent writer beside: another
// process writing 100 MB to a file in the same folder and syncing it, over and over, as
// another program saving big files would. `missed` counts the steps at least 1.5 periods long
// (a point lost).
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/main_window.h"
#include "bench/offscreen_main.h"
#include "core/file_io.h"
#include "framework/command_ids.h"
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

// Another process on the same file system: 100 MB written and synced, removed, again, until
// it is stopped.
pid_t StartConcurrentWriter(const std::string& folder) {
    // Made before the fork: the child of a threaded process only makes system calls.
    const std::string path = folder + "/concurrent-writer.bin";
    static std::vector<char> block(1 << 20, 'x');
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            ::_exit(1);
        for (int i = 0; i < 100; ++i)
            if (::write(fd, block.data(), block.size()) < 0)
                ::_exit(1);
        ::fsync(fd);
        ::close(fd);
        ::unlink(path.c_str());
    }
}

// The points of the journal in `folder`, 0 when there is none.
double JournalledPoints(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".journal") {
            const ReadResult bytes = ReadWholeFile(entry.path().string());
            if (const auto j = ParseJournal(bytes.bytes.data(), bytes.bytes.size()))
                return static_cast<double>(j->points.size());
        }
    return 0;
}

void SampledStepSpread(benchmark::State& state) {
    int seconds = static_cast<int>(state.range(0));
    if (const char* s = std::getenv("VELMORA_TIMING_SECONDS"))
        seconds = std::max(1, std::atoi(s));
    // A private rig and a start directory without settings files: the defaults.
    const std::string rigDir = TemporaryDirectory(RuntimeDirectory(), "velmora-timing-rig");
    const char* base = std::getenv("VELMORA_TIMING_DIR");
    const std::string startDir = TemporaryDirectory(
        base ? std::string(base) : std::filesystem::temp_directory_path().string(),
        "velmora-timing");
    if (rigDir.empty() || startDir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::vector<double> deviations;
    double largest = 0.0, missed = 0.0;
    const pid_t writer = state.range(2) != 0 ? StartConcurrentWriter(startDir) : 0;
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
        window.settings.SetPeriod(Real6::of(period));
        window.settings.SetStopAtMaxTime(false);
        if (state.range(1) != 0)
            window.dispatch(Event::command(cmd::PeakTable));

        std::vector<DataPoint> run;
        QTimer::singleShot(0, &host, [&] { window.dispatch(Event::command(cmd::Run)); });
        QTimer::singleShot(seconds * 1000, &host, [&] {
            window.Stop();
            // Taken now: quitting closes the window, and closing lets go of the points.
            const auto points = window.document.points().points();
            run.assign(points.begin(), points.end());
            state.counters["journalled"] = JournalledPoints(startDir);
            // Nothing to ask on the way out: the run is measured, and its settings go to the
            // benchmark's own folder.
            window.document.MarkSaved();
            if (window.settings.WriteConfiguration())
                state.SkipWithError("the benchmark's configuration could not be written");
            // The loop ends without closing the window: QApplication::quit closes every
            // window first, and the window's Exit would still ask whether to keep the
            // changed methods, in a box that nobody answers.
            QCoreApplication::exit(0);
        });
        QApplication::exec();
        host.attach(nullptr);

        for (std::size_t i = 1; i < run.size(); ++i) {
            const double step = run[i].time.value() - run[i - 1].time.value();
            const double deviation = std::fabs(step - period) * 1000.0;
            deviations.push_back(deviation);
            largest = std::max(largest, deviation);
            missed += step >= 1.5 * period;
        }
        state.counters["points"] = static_cast<double>(run.size());
    }
    if (writer > 0) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
    state.counters["missed"] = missed;
    state.counters["median_ms"] = Percentile(deviations, 0.5);
    state.counters["p99_ms"] = Percentile(deviations, 0.99);
    state.counters["max_ms"] = largest;
    std::filesystem::remove_all(rigDir);
    std::filesystem::remove_all(startDir);
}
BENCHMARK(SampledStepSpread)
    ->Args({60, 0, 0})
    ->Args({60, 1, 0})
    ->Args({60, 0, 1})
    ->ArgNames({"seconds", "peakTable", "concurrentWriter"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithWidgets(argc, argv);
}

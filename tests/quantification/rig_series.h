#pragma once
// A run of injections of known concentrations on the simulated rig (the schedule a list
// gives, as "velmora-sim schedule PERIOD LIST" sets it), recorded by the main window as an
// operator records it: Run, the sampling timer, Stop.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/main_window.h"
#include "framework/command_ids.h"
#include "instrument/simulated/simulated_instruments.h"
#include "quantification/quantify.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

namespace fixture {

struct Injected {
    const char* name;
    quantification::SampleType type;
    double concentration; // for samples the true value the run must recover
};

// A day's calibration at the bench: standards of 1, 2, 4, 6 and 8 mg/L, then the samples A
// (3 mg/L), B (5.5) and C (0.5), each injected three times.
inline const std::vector<Injected>& FiveStandardsThreeSamplesInTriplicate() {
    using quantification::SampleType;
    static const std::vector<Injected> series{
        {"S1", SampleType::standard, 1}, {"S2", SampleType::standard, 2},
        {"S3", SampleType::standard, 4}, {"S4", SampleType::standard, 6},
        {"S5", SampleType::standard, 8}, {"A", SampleType::sample, 3},
        {"A", SampleType::sample, 3},    {"A", SampleType::sample, 3},
        {"B", SampleType::sample, 5.5},  {"B", SampleType::sample, 5.5},
        {"B", SampleType::sample, 5.5},  {"C", SampleType::sample, 0.5},
        {"C", SampleType::sample, 0.5},  {"C", SampleType::sample, 0.5},
    };
    return series;
}

class RigSeries : public testing::Test {
protected:
    RigSeries(std::vector<Injected> series, double period, std::uint64_t seed)
        : series_(std::move(series)), period_(period) {
        SimulatedRigOptions options;
        options.stateDirectory = rigDir.path();
        options.clock = clock;
        options.seed = seed;
        rig = std::make_unique<SimulatedRig>(options);
    }

    static constexpr double firstInjection = 5.0; // seconds after the run starts

    // Records the whole series; `failed` is the index of an injection that carried nothing
    // (a blocked loop), none for a good run.
    void Record(std::optional<std::size_t> failed = std::nullopt) {
        window = std::make_unique<MainWindow>(host, *rig, startDir.path());
        host.attach(window.get());
        window->SetupWindow();
        if (beforeRun)
            beforeRun();
        // The series runs beyond the time axis's 100 s: the operator lets it go on.
        ASSERT_TRUE(host.chooseMenu(cmd::StopAtMaxTime));
        ASSERT_TRUE(host.chooseMenu(cmd::Run));
        const double start = clock->Seconds();
        RigStateFile(rigDir.path()).Update([&](RigState& s) {
            s.scheduleSeconds = period_;
            s.series.clear();
            for (std::size_t k = 0; k < series_.size(); ++k)
                s.series.push_back(failed == k ? 0.0 : series_[k].concentration);
            s.seriesStart = start + firstInjection;
        });
        rig->SyncSharedState();
        const double seconds = firstInjection + period_ * static_cast<double>(series_.size()) + 5;
        const double step = window->settings.parameters().period.value();
        for (int k = 1; k * step <= seconds; ++k) {
            clock->WaitUntil(start + k * step);
            ASSERT_TRUE(host.tickTimer(0));
            if (afterSample)
                afterSample();
        }
        ASSERT_TRUE(host.chooseMenu(cmd::Stop));
    }
    // Only the valve injects: the rig's own schedule off, and the autosampler's tray holding
    // `vials` for the next requests (0 a blank), as `velmora-sim tray` fills it.
    void FillTray(std::vector<double> vials) {
        RigStateFile(rigDir.path()).Update([&](RigState& s) {
            s.scheduleSeconds = 0;
            s.series.clear();
            s.trayFrom = s.injections;
            s.tray = std::move(vials);
        });
        rig->SyncSharedState();
    }

    // What the operator does once the window is set up, and what the test looks at after
    // every sample of the run.
    std::function<void()> beforeRun, afterSample;

    // The peaks of the recorded run (or of `points`, a part of it) with the window's peak
    // settings, by `detection`.
    std::vector<quantification::MeasuredPeak> Peaks(quantification::Detection detection,
                                                    std::span<const DataPoint> points = {}) {
        analysis::PeakInputs in;
        in.points = points.empty() ? window->document.points().points() : points;
        in.currentShift = window->settings.parameters().currentShift;
        in.timeRange = window->settings.timeAxis();
        in.currentRange = window->settings.currentAxis();
        in.peakWidth = window->settings.options().peakWidth;
        in.cutOffLevel = window->settings.options().cutOffLevel;
        in.method = static_cast<std::uint16_t>(window->settings.options().peakHeightMethod.get());
        std::vector<quantification::MeasuredPeak> peaks;
        std::string error;
        EXPECT_TRUE(quantification::MeasurePeaks(in, detection, peaks, error)) << error;
        return peaks;
    }

    quantification::SampleList List(const std::string& unit) const {
        quantification::SampleList list;
        list.unit = unit;
        for (const Injected& i : series_)
            list.rows.push_back({i.name, i.type,
                                 i.type == quantification::SampleType::sample
                                     ? std::nullopt
                                     : std::optional(i.concentration),
                                 false});
        return list;
    }

    // The true concentration of the solution `name`.
    double Truth(const std::string& name) const {
        for (const Injected& i : series_)
            if (name == i.name)
                return i.concentration;
        return -1;
    }

    // When injection `k` reached its maximum, seconds after the run started.
    double PeakTime(std::size_t k) const {
        return firstInjection + period_ * static_cast<double>(k) + FlowCell::PeakMaximumSeconds();
    }

    std::size_t injections() const { return series_.size(); }

    TempDir startDir, rigDir;
    std::shared_ptr<ManualRigClock> clock = std::make_shared<ManualRigClock>();
    std::unique_ptr<SimulatedRig> rig;
    ScriptedWindowHost host;
    std::unique_ptr<MainWindow> window;

private:
    std::vector<Injected> series_;
    double period_;
};

} // namespace fixture

#pragma once
// The rig fixture of the sequence tests: Work > Sequence on the simulated rig, at the
// program's and the sequence's defaults, with the rig's valve: standards of 1, 2, 4, 6 and 8
// mg/L, then the samples A (3), B (5.5) and C (0.5) in triplicate, the rig's autosampler tray
// holding those solutions in the list's order, the run to its end on the rig's clock.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/qt/qt_program_settings.h"
#include "instrument/program_injectors.h"
#include "instrument/simulated/rig_valve.h"
#include "modules/injector_selection.h"
#include "quantification/injection_assignment.h"
#include "quantification/rig_series.h"
#include "sequence/peak_return.h"
#include "sequence/sequence_dialog.h"
#include "support/usb_emulator.h"

namespace fixture {

using namespace quantification;

inline const std::vector<Injected>& series = FiveStandardsThreeSamplesInTriplicate();

class RigSequence : public RigSeries {
protected:
    // `rows` the sample list, each injected `replicates` times (the dialog's figure).
    explicit RigSequence(const std::vector<Injected>& rows = series, int replicates = 1)
        : RigSeries(rows, 30, 26), rows_(rows), replicates_(replicates) {
        if (replicates != 1)
            sequenceDialog = [replicates](ScriptedDialog& d) {
                d.type(sequence::SequenceDialog::replicatesEdit, std::to_string(replicates));
                d.press(IDOK);
            };
    }
    // The window goes first: its sequence's thread may still be turning the valve back to
    // load (after a Stop), and the valve is this fixture's.
    ~RigSequence() override {
        host.attach(nullptr);
        window.reset();
    }

    // The sequence run as an operator runs it: the rig's valve chosen, the list entered, Work >
    // Sequence with its figures as they come, and nothing more until the run ends by itself.
    // `blank` is an injection whose vial in the tray holds only carrier.
    // With `killAfter`, the run is left measuring once that many injections are made.
    // `everyStep` hears after each sample how many injections are made and the run's time;
    // `valve` stands for the rig's.
    void RunSequence(std::optional<std::size_t> blank = std::nullopt,
                     std::size_t killAfter = SIZE_MAX, InjectorSelection* valve = nullptr,
                     std::function<void(std::size_t, double)> everyStep = {}) {
        window = std::make_unique<MainWindow>(host, *rig, startDir.path());
        host.attach(window.get());
        window->SetupWindow();
        if (beforeRun)
            beforeRun();
        if (!valve) {
            ASSERT_EQ(injectors.Choose({InjectorKind::rig, "", 'B'}), "");
            valve = &injectors;
        }
        window->setInjectorSelection(valve);
        window->quantification.sampleList = List("mg/L");
        std::vector<double> vials;
        for (const Injected& row : rows_)
            for (int j = 0; j < replicates_; ++j)
                vials.push_back(blank == vials.size() ? 0.0 : row.concentration);
        FillTray(vials);
        host.dialogScripts["SEQUENCE"] = sequenceDialog;
        ASSERT_TRUE(host.chooseMenu(cmd::Sequence));
        ASSERT_EQ(window->acquisition.state(), RunState::Running);
        const auto* engine = window->sequenceEngine();
        ASSERT_NE(engine, nullptr);
        plan = engine->plan();
        const double start = clock->Seconds();
        std::size_t made = 0;
        step = window->settings.parameters().period.value();
        for (int k = 1; window->acquisition.state() == RunState::Running; ++k) {
            ASSERT_LT(k * step, plan.EndsAt() + 30) << "the sequence did not end the run";
            clock->WaitUntil(start + k * step);
            ASSERT_TRUE(host.tickTimer(0));
            // The valve turns on the engine's thread; the rig's clock waits for it as the
            // world's clock would not need to.
            while (engine->Busy())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            made = engine->injections().size();
            if (everyStep && window->acquisition.state() == RunState::Running)
                everyStep(made, window->document.points().points().back().time.value());
            if (made >= killAfter)
                return;
        }
        endedAt = window->document.points().points().back().time.value();
    }

    // Every injection but `blank` on the peak rising in its own window, each a reading of its
    // row, the curve accepted and the samples within 3 % of the truth, nothing flagged
    // uncertain; the row that lost a replicate says so.
    void ExpectEachRowOnItsOwnPeak(std::optional<std::size_t> blank) {
        const auto& injections = window->sequenceEngine()->injections();
        // Every injection made, in the list's order, within one sampling period of its moment.
        ASSERT_EQ(plan.replicates, replicates_);
        ASSERT_EQ(injections.size(), rows_.size() * static_cast<std::size_t>(replicates_));
        for (std::size_t k = 0; k < injections.size(); ++k) {
            EXPECT_EQ(injections[k].row, plan.RowOf(k));
            EXPECT_EQ(injections[k].name, rows_[plan.RowOf(k)].name);
            EXPECT_GE(injections[k].time, plan.DueAt(k)) << k;
            EXPECT_LE(injections[k].time, plan.DueAt(k) + step + 1e-9) << k;
        }
        // The window has them too, for its peak table and the Quantification window.
        ASSERT_TRUE(window->quantification.injections);
        EXPECT_EQ(*window->quantification.injections, injections);
        ExpectTheEnd(blank == series.size() - 1);

        const QuantifySettings defaults;
        const std::vector<MeasuredPeak> peaks = Peaks(defaults.detection);
        EXPECT_EQ(peaks.size(), injections.size() - (blank ? 1 : 0));
        const Quantification q = QuantifyByInjection(peaks, List("mg/L"), defaults, injections);
        EXPECT_FALSE(q.assignmentUncertain);
        EXPECT_TRUE(q.unassignedPeaks.empty());
        // One line per injection, each a reading of the row it injected, in the run's order.
        ASSERT_EQ(q.injections.size(), injections.size());
        for (std::size_t k = 0; k < injections.size(); ++k) {
            const InjectionResult& l = q.injections[k];
            SCOPED_TRACE("injection " + std::to_string(k + 1));
            ASSERT_EQ(l.row, injections[k].row);
            EXPECT_EQ(l.injected, injections[k].time);
            EXPECT_EQ(l.replicate, k % static_cast<std::size_t>(replicates_));
            EXPECT_EQ(l.replicates, static_cast<std::size_t>(replicates_));
            if (k == blank) {
                EXPECT_FALSE(l.peak);
                EXPECT_EQ(l.flag, noPeakFlag);
                continue;
            }
            ASSERT_TRUE(l.measured);
            // Its own peak: the maximum a transport time after its own injection, which the
            // rig makes when it next looks at its valve (within a sampling period). The top of
            // a broad peak under noise lies within about half a second of the curve's; the
            // injections are 30 s apart.
            const double offset =
                l.measured->time - injections[k].time - FlowCell::PeakMaximumSeconds();
            EXPECT_GE(offset, -0.7);
            EXPECT_LE(offset, step + 0.7);
            EXPECT_EQ(l.flag.find(uncertainFlag), std::string::npos) << l.flag;
        }
        const std::optional<std::size_t> blankRow =
            blank ? std::optional(plan.RowOf(*blank)) : std::nullopt;
        const std::string lostName = blankRow ? rows_[*blankRow].name : "";
        EXPECT_EQ(q.rowsWithoutPeak,
                  blankRow ? std::vector<std::size_t>{*blankRow} : std::vector<std::size_t>{});
        ASSERT_TRUE(q.fit.valid) << q.fit.reason;
        EXPECT_TRUE(q.accepted) << q.rejections.front();
        // A standard that lost a replicate is on the curve by its others, and says so.
        ASSERT_EQ(q.standards.size(), 5u);
        for (const ReplicateResult& standard : q.standards)
            EXPECT_EQ(standard.flag.find(replicateWithoutPeakFlag) != std::string::npos,
                      standard.name == lostName && standard.response.n > 0)
                << standard.name << ": " << standard.flag;
        ASSERT_EQ(q.samples.size(), 3u);
        for (const ReplicateResult& sample : q.samples) {
            SCOPED_TRACE(sample.name);
            const double truth = Truth(sample.name);
            const bool lostOne = sample.name == lostName;
            EXPECT_EQ(sample.found.n, lostOne ? 2u : 3u);
            EXPECT_EQ(sample.flag.find(replicateWithoutPeakFlag) != std::string::npos, lostOne)
                << sample.flag;
            // C, below the lowest standard, where the curve is least sure, within 10 %.
            EXPECT_NEAR(sample.found.mean, truth, (truth >= 1 ? 0.03 : 0.1) * truth);
            EXPECT_EQ(sample.flag.find(uncertainFlag), std::string::npos) << sample.flag;
        }
    }

    // The run ended by itself: with a peak last, once that peak's tail was back at the
    // baseline, earlier than one interval after the last injection; with a blank last, then.
    void ExpectTheEnd(bool blankLast) {
        const double last = window->sequenceEngine()->injections().back().time;
        const auto& watch = window->sequenceEngine()->peakReturn();
        if (blankLast) {
            EXPECT_FALSE(watch.backAt());
            EXPECT_GE(endedAt, plan.EndsAt());
            EXPECT_LT(endedAt, plan.EndsAt() + 2 * step);
            return;
        }
        ASSERT_TRUE(watch.backAt());
        // The rig's own peak has fallen to a fiftieth of its height when the tail is found
        // back, and the run goes on for the valley after it: two peak widths from its top.
        EXPECT_LE(FlowCell::PeakShape(*watch.backAt() - last), 0.02);
        const double width = window->settings.options().peakWidth.value();
        EXPECT_GE(endedAt, last + FlowCell::PeakMaximumSeconds() + 2 * width);
        EXPECT_LE(endedAt, *watch.backAt() + 2 * width);
        // Earlier than the latest end, by a good part of the interval.
        EXPECT_LT(endedAt, plan.EndsAt() - 5);
    }

    // The operator's answer to the sequence dialog: its figures as they come.
    std::function<void(ScriptedDialog&)> sequenceDialog = [](ScriptedDialog& d) { d.press(IDOK); };
    QtProgramSettings kept{startDir.path()};
    InjectorSelection injectors{
        [this](const InjectorChoice&) { return std::make_unique<RigValve>(rigDir.path()); }, kept};
    sequence::SequencePlan plan;
    const std::vector<Injected> rows_;
    const int replicates_;
    double step = 0;
    double endedAt = 0;
};

} // namespace fixture

// Work > Sequence on the simulated rig, at the program's and the sequence's defaults, with the
// rig's valve: standards of 1, 2, 4, 6 and 8 mg/L, then the samples A (3), B (5.5) and C (0.5)
// in triplicate, the rig's autosampler tray holding those solutions in the list's order. The
// program injects every row itself, records each injection, and ends the run once the last
// row's window is over; each row then takes the peak of its own injection. A blank in the tray
// (an injection that gives no peak) empties only its own row. With the dialog's replicate
// injections per row at 3 over the list of eight, each of the 24 injections is a reading of
// its row, and a blank empties only that reading.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/qt/qt_program_settings.h"
#include "instrument/program_injectors.h"
#include "instrument/simulated/rig_valve.h"
#include "modules/injector_selection.h"
#include "quantification/injection_assignment.h"
#include "quantification/rig_series.h"
#include "sequence/sequence_dialog.h"
#include "support/usb_emulator.h"

namespace {

using namespace quantification;
using fixture::Injected;

const std::vector<Injected>& series = fixture::FiveStandardsThreeSamplesInTriplicate();

class RigSequence : public fixture::RigSeries {
protected:
    // `rows` the sample list, each injected `replicates` times (the dialog's figure).
    explicit RigSequence(const std::vector<Injected>& rows = series, int replicates = 1)
        : RigSeries(rows, 30, 26), rows_(rows), replicates_(replicates) {}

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
        if (!valve) {
            ASSERT_EQ(injectors.Choose({InjectorKind::rig, "", 'B'}), "");
            valve = &injectors;
        }
        window->setInjectorSelection(valve);
        window->quantification.sampleList = List("mg/L");
        // Only the valve injects: the rig's own schedule off, the tray filled.
        RigStateFile(rigDir.path()).Update([&](RigState& s) {
            s.scheduleSeconds = 0;
            s.series.clear();
            s.trayFrom = s.injections;
            s.tray.clear();
            for (const Injected& row : rows_)
                for (int j = 0; j < replicates_; ++j)
                    s.tray.push_back(blank == s.tray.size() ? 0.0 : row.concentration);
        });
        rig->SyncSharedState();
        host.dialogScripts["SEQUENCE"] = [this](ScriptedDialog& d) {
            if (replicates_ != 1)
                d.type(sequence::SequenceDialog::replicatesEdit, std::to_string(replicates_));
            d.press(IDOK);
        };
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
        // The run ended by itself once the last row's window was over.
        EXPECT_GE(endedAt, plan.EndsAt());
        EXPECT_LT(endedAt, plan.EndsAt() + 2 * step);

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

    QtProgramSettings kept{startDir.path()};
    InjectorSelection injectors{
        [this](const InjectorChoice&) { return std::make_unique<RigValve>(rigDir.path()); }, kept};
    sequence::SequencePlan plan;
    const std::vector<Injected> rows_;
    const int replicates_;
    double step = 0;
    double endedAt = 0;
};

TEST_F(RigSequence, AKilledSequenceComesBackWithItsInjectionsAndASaveKeepsThemBesideTheData) {
    RunSequence(std::nullopt, 5);
    const std::vector<datafile::Injection> made = window->sequenceEngine()->injections();
    const std::size_t points = window->document.points().pointCount();
    ASSERT_EQ(made.size(), 5u);
    // The program ends in the middle of the run, as a kill leaves it: the journal stays.
    host.attach(nullptr);
    window.reset();

    ScriptedWindowHost again;
    again.answers = {IDYES}; // "The run of ... was not saved. Restore it?"
    MainWindow restored(again, *rig, startDir.path());
    again.attach(&restored);
    restored.SetupWindow();
    ASSERT_EQ(again.messages.size(), 1u);
    EXPECT_NE(again.messages[0].text.find("was not saved. Restore it?"), std::string::npos);
    EXPECT_EQ(restored.document.points().pointCount(), points);
    ASSERT_TRUE(restored.quantification.injections);
    EXPECT_EQ(*restored.quantification.injections, made);

    // Saved, the injections go beside the data file.
    again.common.fileAnswers.push_back(
        FileDialogResult{startDir.file("run1.fia"), startDir.path(), "run1.fia", 1});
    ASSERT_TRUE(again.chooseMenu(cmd::SaveAs));
    const auto kept = LoadInjections(startDir.file("run1.injections.csv"));
    ASSERT_EQ(kept.status, ReadStatus::Ok) << kept.error;
    EXPECT_EQ(*kept.injections, made);
    again.attach(nullptr);
}

TEST_F(RigSequence, AStuckSerialValveEndsTheSequenceKeepingThePointsAndNamesTheRow) {
    UsbEmulator emulator(startDir.path(), {}, "valve");
    ASSERT_FALSE(emulator.port().empty());
    InjectorSelection serial(MakeProgramInjector, kept);
    ASSERT_EQ(serial.Choose({InjectorKind::serial, emulator.port(), 'B'}), "");
    // The rotor jams once two rows are done and the valve is back at load: the third turn to
    // inject never ends.
    bool jammed = false;
    RunSequence(std::nullopt, SIZE_MAX, &serial, [&](std::size_t made, double now) {
        if (made == 2 && !jammed && now > plan.DueAt(1) + plan.loopSeconds + 1) {
            emulator.tell("fault stuck");
            // Its answer to a later line: the fault is in place before the run goes on.
            EXPECT_EQ(emulator.ask("report", "valve "), "valve A, moves 4");
            jammed = true;
        }
    });
    EXPECT_TRUE(jammed);
    EXPECT_EQ(window->acquisition.state(), RunState::Idle);
    const auto& made = window->sequenceEngine()->injections();
    ASSERT_EQ(made.size(), 3u) << "no row after the one that failed";
    // The points up to the failure stay, unsaved, for a Save.
    EXPECT_GE(window->document.points().points().back().time.value(), made[2].time);
    EXPECT_TRUE(window->document.dataNotSaved());
    ASSERT_EQ(host.messages.size(), 1u);
    const std::string& said = host.messages[0].text;
    EXPECT_EQ(said.rfind("The injection valve failed while row 3 (S3) was being injected: ", 0), 0u)
        << said;
    EXPECT_NE(said.find(emulator.port()), std::string::npos) << said;
    EXPECT_NE(said.find("did not reach inject"), std::string::npos) << said;
    EXPECT_TRUE(
        said.ends_with("The sequence has ended; its points and the rows injected are kept."))
        << said;
}

TEST_F(RigSequence, EveryRowIsInjectedAndTakesItsOwnPeak) {
    RunSequence();
    ExpectEachRowOnItsOwnPeak(std::nullopt);
}

struct Blank {
    const char* name;
    std::optional<std::size_t> injection; // 0 the first
};

class ABlankInTheTray : public RigSequence, public testing::WithParamInterface<Blank> {};

TEST_P(ABlankInTheTray, EmptiesOnlyItsOwnRow) {
    RunSequence(GetParam().injection);
    ExpectEachRowOnItsOwnPeak(GetParam().injection);
}

INSTANTIATE_TEST_SUITE_P(Rig, ABlankInTheTray,
                         testing::Values(Blank{"AStandard", 1}, Blank{"ASample", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list with each solution written once, the dialog's replicate injections per row at 3:
// 24 injections, each row three readings, the same figures as the list written out.
std::vector<Injected> OnceEach() {
    std::vector<Injected> rows;
    for (const Injected& i : series)
        if (rows.empty() || std::string(rows.back().name) != i.name)
            rows.push_back(i);
    return rows;
}

class TriplicateInjections : public RigSequence, public testing::WithParamInterface<Blank> {
protected:
    TriplicateInjections() : RigSequence(OnceEach(), 3) {}
};

TEST_P(TriplicateInjections, GiveEveryRowItsThreeReadings) {
    ASSERT_EQ(OnceEach().size(), 8u);
    RunSequence(GetParam().injection);
    ExpectEachRowOnItsOwnPeak(GetParam().injection);
    if (GetParam().injection)
        return;
    // The figures of the list with every row written three times, its peaks in time order.
    SampleList written;
    written.unit = "mg/L";
    for (const SampleRow& row : List("mg/L").rows)
        written.rows.insert(written.rows.end(), 3, row);
    const std::vector<MeasuredPeak> peaks = Peaks(Detection::baseline);
    const Quantification q =
        QuantifyByInjection(peaks, List("mg/L"), {}, window->sequenceEngine()->injections());
    const Quantification byRows = Quantify(peaks, written, {});
    ASSERT_EQ(q.fit.coefficients, byRows.fit.coefficients);
    ASSERT_EQ(q.samples.size(), byRows.samples.size());
    for (std::size_t g = 0; g < q.samples.size(); ++g) {
        const ReplicateResult &a = q.samples[g], &b = byRows.samples[g];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.found.n, b.found.n);
        EXPECT_EQ(a.found.mean, b.found.mean);
        EXPECT_EQ(a.found.sd, b.found.sd);
        ASSERT_TRUE(a.interval && b.interval) << a.name;
        EXPECT_EQ(a.interval->sx0, b.interval->sx0);
        EXPECT_EQ(a.flag, b.flag);
    }
}

// A blank in the tray for S2's second injection and for B's second.
INSTANTIATE_TEST_SUITE_P(Rig, TriplicateInjections,
                         testing::Values(Blank{"Good", std::nullopt},
                                         Blank{"AStandardsReplicate", 4},
                                         Blank{"ASamplesReplicate", 19}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

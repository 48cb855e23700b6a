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

#include "app/status_strip.h"
#include "framework/qt/qt_program_settings.h"
#include "history/program_history.h"
#include "instrument/program_injectors.h"
#include "instrument/simulated/rig_valve.h"
#include "modules/injector_selection.h"
#include "quantification/injection_assignment.h"
#include "quantification/rig_series.h"
#include "sequence/peak_return.h"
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
    // The dialog said when the run ends at the latest, one interval after the last injection.
    ASSERT_FALSE(host.dialogs.empty());
    EXPECT_EQ(host.dialogs.back().templateName, "SEQUENCE");
    EXPECT_EQ(host.dialogs.back().host->text(105),
              "14 rows, 14 injections; ends within 7 min 5 s.");
}

// A run whose last row is a blank goes on to its latest end, and so holds the last real
// peak (row 13's) with all the data a later end would give it: ended where the watch on that
// peak would have ended it, the row's quantification is the one at one interval after its
// injection, where the sequence used to end.
TEST_F(RigSequence, EndedAtTheLastPeaksReturnTheRunHoldsThatPeakWhole) {
    const std::size_t blank = series.size() - 1;
    RunSequence(blank);
    const std::vector<datafile::Injection> made = window->sequenceEngine()->injections();
    ASSERT_EQ(made.size(), series.size());
    const std::vector<datafile::Injection> before(made.begin(), made.end() - 1);
    const std::span<const DataPoint> points = window->document.points().points();

    // The watch hears the run as the sequence hears it, the row before the blank its last.
    sequence::PeakReturn watch;
    std::size_t next = 0;
    std::optional<double> end;
    for (const DataPoint& p : points) {
        const double t = p.time.value();
        watch.Sample(t, p.current.value());
        if (next < before.size() && t >= before[next].time) {
            ++next;
            watch.Injected(t, next == before.size());
        }
        if (watch.backAt() && t >= *watch.topAt() + plan.afterPeak) {
            end = t;
            break;
        }
    }
    ASSERT_TRUE(end) << "the peak of row " << before.size() << " was never back";
    const double latest = before.back().time + plan.interval;
    EXPECT_LT(*end, latest - 5);
    const auto upTo = [&](double t) {
        std::size_t n = 0;
        while (n < points.size() && points[n].time.value() <= t + 1e-9)
            ++n;
        return points.first(n);
    };
    const QuantifySettings defaults;
    const auto early = Peaks(defaults.detection, upTo(*end));
    const auto late = Peaks(defaults.detection, upTo(latest));
    const Quantification q = QuantifyByInjection(early, List("mg/L"), defaults, before);
    const Quantification atLatest = QuantifyByInjection(late, List("mg/L"), defaults, before);
    const std::size_t row = before.size() - 1;
    ASSERT_LT(row, q.injections.size());
    ASSERT_TRUE(q.injections[row].measured);
    ASSERT_TRUE(atLatest.injections[row].measured);
    const MeasuredPeak& a = *q.injections[row].measured;
    const MeasuredPeak& b = *atLatest.injections[row].measured;
    EXPECT_EQ(a.heightAboveBaseline, b.heightAboveBaseline);
    EXPECT_EQ(a.areaAboveBaseline, b.areaAboveBaseline);
    EXPECT_EQ(a.endTime, b.endTime);
    ASSERT_TRUE(q.injections[row].found);
    EXPECT_EQ(q.injections[row].found, atLatest.injections[row].found);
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
                         testing::Values(Blank{"AStandard", 1}, Blank{"ASample", 6},
                                         Blank{"TheLastRow", 13}),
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

// The status strip while a sequence runs, at the program's and the dialog's defaults: where
// the instrument's name stands, the row being measured and the time to the next injection
// (the name in the field's tooltip), written when the text changes only; the name back once
// the sequence has ended.
TEST_F(RigSequence, TheStatusStripShowsTheRowAndTheTimeToTheNextInjection) {
    const std::string rig = "Simulated flow-injection rig";
    struct Moment {
        long tenths; // of the run's seconds
        const char* text;
    };
    const Moment moments[] = {
        {10, "Row 1 of 14 (S1): injection in 4 s"},
        {55, "Row 1 of 14 (S1); next injection in 30 s"},
        {473, "Row 2 of 14 (S2); next injection in 18 s"},
        {649, "Row 2 of 14 (S2); next injection in 1 s"},
        {651, "Row 3 of 14 (S3); next injection in 30 s"},
        {1000, "Row 4 of 14 (S4); next injection in 25 s"},
        {4000, "Row 14 of 14 (C): waiting for the baseline"},
    };
    std::size_t seen = 0;
    int writesInASecond = -1;
    const auto writes = [&] {
        return host.textWrites[status::Instrument] + host.textWrites[status::Notice];
    };
    RunSequence(std::nullopt, SIZE_MAX, nullptr, [&](std::size_t, double now) {
        const long tenths = std::lround(now * 10);
        if (tenths == 1)
            window->status.ShowInstrument(rig);
        // Nothing new to say from 10.1 s to 10.9 s: not a write.
        if (tenths == 101)
            writesInASecond = writes();
        if (tenths == 109) {
            EXPECT_EQ(writes(), writesInASecond) << "the strip was written with the same text";
        }
        for (const Moment& m : moments) {
            if (m.tenths != tenths)
                continue;
            SCOPED_TRACE(now);
            ++seen;
            // In the wide field over the name's: a long row name has room there.
            EXPECT_EQ(host.controlText(status::Notice), m.text);
            EXPECT_EQ(host.controlText(status::Instrument), "");
            EXPECT_EQ(host.control(status::Instrument)->toolTip, rig);
        }
    });
    EXPECT_EQ(seen, std::size(moments));
    // At most one write a second of the run and one for each injection, where the run gave
    // a sample every tenth of a second.
    EXPECT_LE(writes(), static_cast<int>(endedAt) + static_cast<int>(series.size()) + 3);
    EXPECT_EQ(host.controlText(status::Notice), "");
    EXPECT_EQ(host.controlText(status::Instrument), rig);
    EXPECT_EQ(host.control(status::Instrument)->toolTip, instrumentFieldLayout.toolTip);
}

// With a notice standing (the run history cannot reach its server, and its records wait),
// the sequence's text comes in front of both; at the end the notice stands alone again.
TEST_F(RigSequence, TheSequencesTextComesInFrontOfANoticeAndTheHistorysWaitingRecords) {
    const std::string rig = "Simulated flow-injection rig";
    history::WriterOptions options;
    options.localPath = startDir.file("velmora-history.sqlite");
    options.server = "host=" + startDir.file("no-server") + " dbname=velmora";
    options.retry = std::chrono::milliseconds(20);
    history::ProgramHistory recorder(options);
    beforeRun = [&] {
        window->status.ShowInstrument(rig);
        window->setHistory(&recorder);
        ASSERT_TRUE(host.chooseMenu(cmd::ConfigWrite));
        ASSERT_FALSE(recorder.writer().WaitUntilWritten(std::chrono::milliseconds(300)));
    };
    std::vector<std::string> shown;
    RunSequence(std::nullopt, 3, nullptr, [&](std::size_t, double now) {
        const long tenths = std::lround(now * 10);
        if (tenths != 10 && tenths != 473)
            return;
        shown.push_back(host.controlText(status::Notice));
        EXPECT_EQ(host.controlText(status::Instrument), "");
        EXPECT_EQ(host.control(status::Instrument)->toolTip,
                  rig + "; " + window->HistoryWaitingText());
    });
    host.clickButton(cmd::Stop);
    // The notice alone, its waiting records in front.
    const std::string waiting = "1 record waits for the server";
    const std::string notice = host.controlText(status::Notice);
    EXPECT_EQ(notice.rfind(waiting + ". The run history cannot be written: ", 0), 0u) << notice;
    EXPECT_EQ(host.controlText(status::Instrument), "");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Row 1 of 14 (S1): injection in 4 s. " + notice);
    EXPECT_EQ(shown[1], "Row 2 of 14 (S2); next injection in 18 s. " + notice);
    window->setHistory(nullptr);
}

// Three injections a row: which of them is being measured; a pause holds the countdown; at
// Stop the instrument's name comes back.
TEST_F(RigSequence, TheStatusStripCountsReplicatesAndHoldsItsCountdownInAPause) {
    const std::string rig = "Simulated flow-injection rig";
    sequenceDialog = [](ScriptedDialog& d) {
        d.setText(102, "3");
        d.press(IDOK);
    };
    RunSequence(std::nullopt, 5); // the fifth injection: row 2's second, at 125 s
    ASSERT_EQ(plan.replicates, 3);
    window->status.ShowInstrument(rig);
    const auto tick = [&] {
        clock->WaitUntil(clock->Seconds() + step);
        host.tickTimer(0);
        while (window->sequenceEngine()->Busy())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const auto now = [&] { return window->document.points().points().back().time.value(); };
    while (now() < 130 - 1e-9)
        tick();
    EXPECT_EQ(host.controlText(status::Notice),
              "Row 2 of 14 (S2), injection 2 of 3; next injection in 25 s");
    EXPECT_EQ(host.control(status::Instrument)->toolTip, rig);

    host.clickButton(cmd::Pause);
    const int written = host.textWrites[status::Notice];
    for (int k = 0; k < 100; ++k) // ten seconds of pause
        tick();
    EXPECT_EQ(host.controlText(status::Notice),
              "Row 2 of 14 (S2), injection 2 of 3; next injection in 25 s");
    EXPECT_EQ(host.textWrites[status::Notice], written);
    host.clickButton(cmd::Run);
    while (now() < 131 - 1e-9)
        tick();
    // The run's time went on from where it stopped: so did the countdown.
    EXPECT_EQ(host.controlText(status::Notice),
              "Row 2 of 14 (S2), injection 2 of 3; next injection in 24 s");
    while (window->sequenceEngine()->injections().size() < 6)
        tick();
    EXPECT_EQ(host.controlText(status::Notice),
              "Row 2 of 14 (S2), injection 3 of 3; next injection in 30 s");

    host.clickButton(cmd::Stop);
    EXPECT_EQ(window->acquisition.state(), RunState::Idle);
    EXPECT_EQ(host.controlText(status::Notice), "");
    EXPECT_EQ(host.controlText(status::Instrument), rig);
    EXPECT_EQ(host.control(status::Instrument)->toolTip, instrumentFieldLayout.toolTip);
}

} // namespace

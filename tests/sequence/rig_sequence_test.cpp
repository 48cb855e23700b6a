// Work > Sequence on the simulated rig, at the program's and the sequence's defaults, with the
// rig's valve: standards of 1, 2, 4, 6 and 8 mg/L, then the samples A (3), B (5.5) and C (0.5)
// in triplicate, the rig's autosampler tray holding those solutions in the list's order. The
// program injects every row itself, records each injection, and ends the run once the last
// row's window is over; each row then takes the peak of its own injection. A blank in the tray
// (an injection that gives no peak) empties only its own row. With the dialog's replicate
// injections per row at 3 over the list of eight, each of the 24 injections is a reading of
// its row, and a blank empties only that reading.
#include "rig_sequence.h"

#include "sequence/sequence_dialog.h"

namespace {

using namespace quantification;
using fixture::Injected;
using fixture::RigSequence;
using fixture::series;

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

} // namespace

// The status strip while a sequence runs on the rig: the row being measured and the time to
// the next injection where the instrument's name stands, in front of a notice and the run
// history's waiting records, held in a pause, and the name back at the end.
#include "rig_sequence.h"

#include "app/status_strip.h"
#include "history/program_history.h"

namespace {

using fixture::RigSequence;
using fixture::series;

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

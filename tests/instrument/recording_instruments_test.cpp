/*
 * Checks the test double that stands in for the instruments: it logs calls as text and takes its
 * replies from the fields of answers. Setters change what later queries return, so owners, timer
 * channels and selected ranges behave consistently within one test. The clock is simulated as well
 * and moves on with reads and waits, so code that polls it comes to an end without real time
 * passing.
 */
#include "support/recording_instruments.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingInstruments, LogsEveryCallWithItsArguments) {
    RecordingInstruments rig;
    // Calls go through the Instruments interface while the log is read from the rig itself, which
    // shows that the module accessors lead to the same recorder.
    Instruments& instruments = rig;
    instruments.Norb().NorbOff();
    instruments.Norb().NorbSelectRange(3);
    instruments.Timers().TimerWait(Real6::of(10));
    instruments.Adc().AdcSetOwner("Velmora");
    instruments.Dac().DacOutputVolts(Real6::of(0.0));
    instruments.Timers().TimerSetOwner(2, "");
    instruments.Norb().NorbSelectRangeFor(Real6::of(0.0001));
    instruments.Adc().AdcConfigure(2, Real6::of(2.0));
    // Text arguments are quoted in the log, so giving up an owner with an empty name stays visible
    // as \"\".
    EXPECT_EQ(rig.calls, (std::vector<std::string>{
                             "NorbOff", "NorbSelectRange 3", "TimerWait 10",
                             "AdcSetOwner \"Velmora\"", "DacOutputVolts 0", "TimerSetOwner 2 \"\"",
                             "NorbSelectRangeFor 0.0001", "AdcConfigure 2 2"}));
}

TEST(RecordingInstruments, OwnersSetAreOwnersAnswered) {
    RecordingInstruments rig;
    rig.answers.dacOwner = "Other";
    EXPECT_EQ(rig.DacOwner().str(), "Other");
    rig.AdcSetOwner("Velmora");
    EXPECT_EQ(rig.AdcOwner().str(), "Velmora");
    rig.AdcSetOwner("");
    EXPECT_TRUE(rig.AdcOwner().empty());
}

TEST(RecordingInstruments, FindFreeSkipsHeldChannelsAndGivesZeroWhenAllAreHeld) {
    RecordingInstruments rig;
    EXPECT_EQ(rig.TimerFindFree(), 1);
    rig.TimerSetOwner(1, "Velmora");
    EXPECT_EQ(rig.TimerFindFree(), 2);
    // Channel 1 is already held, so taking 2 to 4 leaves none free; 0 can mean failure because
    // channels count from 1.
    for (std::uint8_t channel = 2; channel <= 4; ++channel)
        rig.TimerSetOwner(channel, "Other");
    EXPECT_EQ(rig.TimerFindFree(), 0);
}

TEST(RecordingInstruments, ClockMovesSoPacedLoopsEnd) {
    RecordingInstruments rig;
    rig.answers.milliseconds = 100;
    rig.answers.millisecondsPerRead = 2;
    EXPECT_EQ(rig.TimerMilliseconds(), 100);
    EXPECT_EQ(rig.TimerMilliseconds(), 102);
    // A read returns the time and then adds 2 ms: after 100 and 102 the clock stands at 104, and
    // the wait of 10 makes the next read 114.
    rig.TimerWait(Real6::of(10));
    EXPECT_EQ(rig.TimerMilliseconds(), 114);
    int loops = 0;
    const std::int32_t t0 = rig.TimerMilliseconds();
    // t0 is 116, so the reads in the condition give differences of 2, 4 and so on; 20 still passes
    // as the tenth and 22 ends the loop.
    while (rig.TimerMilliseconds() - t0 <= 20)
        ++loops;
    EXPECT_EQ(loops, 10);
}

TEST(RecordingInstruments, RangesFollowTheAnswers) {
    RecordingInstruments rig;
    EXPECT_EQ(rig.NorbRangeFor(Real6::of(0.5e-6)), 3);
    EXPECT_EQ(rig.NorbRangeNameFor(Real6::of(0.5e-6)).str(), "1 uA/V");
    rig.NorbSelectRangeFor(Real6::of(2e-8));
    EXPECT_EQ(rig.selectedNorbRange(), 2);
    EXPECT_DOUBLE_EQ(rig.NorbRangeFactor().value(), Real6::of(1e-7).value());
    rig.DacSelectRangeFor(Real6::of(0.11));
    EXPECT_EQ(rig.DacCurrentRange(), 0);
    // 0.11 V selected the 500 mV range, so 0.25 V is half of full scale: 32768 + 16384 = 49152.
    EXPECT_EQ(rig.DacVoltsToCode(Real6::of(0.25)), 49152);
    rig.answers.electrodeCounts = {2, 3};
    EXPECT_FALSE(rig.NorbHasElectrodes(4));
    EXPECT_TRUE(rig.NorbHasElectrodes(3));
}

TEST(RecordingInstruments, RawCodesComeFromTheAnswers) {
    RecordingInstruments rig;
    std::uint16_t next = 40000;
    // The lambda holds next by reference, so next must outlive the reads that call it.
    rig.answers.nextRaw = [&] { return next++; };
    EXPECT_EQ(rig.AdcReadRaw(), 40000);
    EXPECT_EQ(rig.AdcReadRaw(), 40001);
    EXPECT_NEAR(rig.AdcRawToVolts(Real6::of(49152)).value(), 1.0, 1e-12);
    EXPECT_EQ(rig.CountOf("AdcReadRaw"), 2u);
    EXPECT_EQ(rig.CallsExcept({"AdcReadRaw"}), std::vector<std::string>{"AdcRawToVolts 49152"});
}

} // namespace

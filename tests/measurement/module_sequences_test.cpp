// The hardware sequences of a run, call by call on the recording modules: the claim (and
// that nothing is claimed when a check fails or a race is lost), the set-up, the release,
// and the output settings every sampling step writes again.
#include <algorithm>
#include <functional>
#include <iterator>
#include <tuple>

#include "calibration/calibration_table.h"
#include "run_fixture.h"

namespace {

using Calls = std::vector<std::string>;

Calls Head(const Calls& calls, std::size_t n) {
    return Calls(calls.begin(), calls.begin() + static_cast<long>(std::min(n, calls.size())));
}

bool AnyClaim(const Calls& calls) {
    return std::any_of(calls.begin(), calls.end(), [](const std::string& c) {
        return c.find("SetOwner") != std::string::npos;
    });
}

TEST_F(RunTest, RunClaimsTheFourModulesInOrderAndReadsTheNamesBack) {
    StartWindow();
    instruments.ClearCalls();
    host.clickButton(cmd::Run);
    EXPECT_EQ(Head(CallsAfterReach(), ClaimCalls().size()), ClaimCalls());
    EXPECT_EQ(window->acquisition.state(), RunState::Running);
    EXPECT_EQ(window->acquisition.timerChannel(), 1);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(RunTest, AFailingCheckClaimsNothing) {
    struct Case {
        const char* name;
        std::function<void(RecordedAnswers&)> arrange;
        Calls expectedCalls; // everything the command asks of the modules
        std::string message;
        std::string detail; // the line under it: which module, who holds it
    };
    const std::string notReady = "System not ready";
    const std::string used = "System is used by other program";
    const Case cases[] = {
        {"ADC not ready",
         [](RecordedAnswers& a) { a.adcReady = false; },
         {"AdcReady"},
         notReady,
         "The ADC module does not answer."},
        {"NORB not ready",
         [](RecordedAnswers& a) { a.norbReady = false; },
         {"AdcReady", "NorbReady"},
         notReady,
         "The NORB module does not answer."},
        {"DAC not ready",
         [](RecordedAnswers& a) { a.dacReady = false; },
         {"AdcReady", "NorbReady", "DacReady"},
         notReady,
         "The DAC module does not answer."},
        {"timers not ready",
         [](RecordedAnswers& a) { a.timerReady = false; },
         {"AdcReady", "NorbReady", "DacReady", "TimerReady"},
         notReady,
         "The TIMERS module does not answer."},
        {"ADC held",
         [](RecordedAnswers& a) { a.adcOwner = "Velmora (process 4242)"; },
         {"AdcReady", "NorbReady", "DacReady", "TimerReady", "AdcOwner"},
         used,
         "The ADC module is held by Velmora (process 4242)."},
        {"DAC held",
         [](RecordedAnswers& a) { a.dacOwner = "Other"; },
         {"AdcReady", "NorbReady", "DacReady", "TimerReady", "AdcOwner", "DacOwner"},
         used,
         "The DAC module is held by Other."},
        {"NORB held",
         [](RecordedAnswers& a) { a.norbOwner = "Other"; },
         {"AdcReady", "NorbReady", "DacReady", "TimerReady", "AdcOwner", "DacOwner", "NorbOwner"},
         used,
         "The NORB module is held by Other."},
        {"no free timer channel",
         [](RecordedAnswers& a) {
             for (int c = 1; c <= 4; ++c)
                 a.timerOwners[c] = "Other";
         },
         {"AdcReady", "NorbReady", "DacReady", "TimerReady", "AdcOwner", "DacOwner", "NorbOwner",
          "TimerFindFree"},
         used,
         "No channel of the TIMERS module is free."},
    };
    for (const Case& c : cases) {
        for (int command : {cmd::Run, cmd::Pause}) {
            SCOPED_TRACE(std::string(c.name) + (command == cmd::Run ? " / Run" : " / Pause"));
            RecordingInstruments fresh;
            instruments.answers = fresh.answers;
            c.arrange(instruments.answers);
            host.messages.clear();
            if (!window)
                StartWindow();
            instruments.ClearCalls();
            host.clickButton(command);
            EXPECT_EQ(CallsAfterReach(), c.expectedCalls);
            EXPECT_FALSE(AnyClaim(instruments.calls));
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, c.message);
            EXPECT_EQ(host.messages[0].detail, c.detail);
            EXPECT_EQ(host.messages[0].caption, "Velmora");
            EXPECT_EQ(window->acquisition.state(), RunState::Idle);
            EXPECT_EQ(TimerInterval(), 0);
            EXPECT_FALSE(CalibrationGrayed());
        }
    }
}

// Another program claims the DAC between our look at the holder names and our claim; the
// module keeps its name. The run must not start, and what we did claim is given back.
TEST_F(RunTest, ALostRaceForAModuleGivesBackWhatWasClaimed) {
    StartWindow();
    bool rivalHolds = false;
    instruments.onCall = [&](const std::string& call) {
        if (call == "TimerFindFree")
            rivalHolds = true; // the rival's claim lands now
        if (rivalHolds)
            instruments.answers.dacOwner = "Rival"; // and no claim of ours overwrites it
    };
    instruments.ClearCalls();
    host.clickButton(cmd::Run);
    Calls expected = ClaimCalls();
    for (const char* giveBack : {"NorbSetOwner \"\"", "AdcSetOwner \"\"", "TimerSetOwner 1 \"\""})
        expected.push_back(giveBack);
    EXPECT_EQ(CallsAfterReach(), expected);
    EXPECT_EQ(instruments.answers.dacOwner, "Rival");
    EXPECT_EQ(instruments.answers.norbOwner, "");
    EXPECT_EQ(instruments.answers.adcOwner, "");
    EXPECT_EQ(instruments.answers.timerOwners[1], "");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "System is used by other program");
    EXPECT_EQ(host.messages[0].detail, "The DAC module is held by Rival.");
    EXPECT_EQ(window->acquisition.state(), RunState::Idle);
    EXPECT_EQ(window->acquisition.timerChannel(), 0);
    EXPECT_EQ(TimerInterval(), 0);
}

TEST_F(RunTest, SetUpFollowsTheClaimInItsOrderWithTheCalibratedPotential) {
    // Range 0 of the output (0.5 V) carries 100 mV; its calibration corrects the code.
    CalibrationTable table = DefaultCalibrationTable();
    table.potentialZero[0] = Real6::of(0.002);
    table.potentialGain[0] = Real6::of(1.01);
    ASSERT_FALSE(SaveCalibration(dir.path(), table).has_value());
    StartWindow();
    window->settings.SetElectrodes(3);
    window->settings.SetAdcInput(2);
    instruments.ClearCalls();
    host.clickButton(cmd::Run);

    Calls calls = CallsAfterReach();
    ASSERT_GE(calls.size(), ClaimCalls().size());
    calls.erase(calls.begin(), calls.begin() + static_cast<long>(ClaimCalls().size()));
    const double E = window->settings.potential().value();
    const double calibrated = (E - table.potentialZero[0].value()) * table.potentialGain[0].value();
    char code[64];
    std::snprintf(code, sizeof code, "DacVoltsToCode %.10g", Real6::of(calibrated).value());
    const Calls expected = {
        "DacSelectRangeFor 0.11",
        "NorbRangeFor 5e-07", // half of the 1 uA axis limit
        "DacRangeFor 0.11",
        code,
        "DacSelectRange 0",
        "DacOutputCode " + std::to_string(window->acquisition.dacCode()),
        "NorbOff",
        "NorbSelectRange 3",
        "NorbOn",
        "TimerWait 10",
        "NorbElectrodesOn",
        "TimerWait 5",
        "NorbSetElectrodes 3",
        "AdcConfigure 2 2",
        "AdcPrepare",
        "TimerMilliseconds", // time zero of the run
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(window->acquisition.dacRange(), 0);
    EXPECT_EQ(window->acquisition.currentRange(), 3);
    EXPECT_EQ(window->acquisition.dacCode(), instruments.outputCode());
    EXPECT_NE(window->acquisition.dacCode(),
              RecordingInstruments().DacVoltsToCode(window->settings.potential()))
        << "the code carries the calibration";
}

TEST_F(RunTest, ComputePotentialSettingWritesRangeAndCodeTogether) {
    StartWindow();
    host.clickButton(cmd::Pause); // standby at 100 mV on range 0
    ASSERT_EQ(window->acquisition.dacRange(), 0);
    // 0.48 V fits the 0.5 V range, but not with a tenth of headroom. The output goes over
    // by mid-scale: the old code is never on the new range.
    window->settings.SetPotential(window->settings.parameters().potentialText, Real6::of(0.48));
    instruments.ClearCalls();
    window->acquisition.ComputePotentialSetting();
    const std::uint16_t code = window->acquisition.dacCode();
    EXPECT_EQ(
        instruments.calls,
        (Calls{"DacRangeFor 0.528", "DacVoltsToCode 0", "DacOutputCode 32768", "DacSelectRange 1",
               "DacVoltsToCode 0.48", "DacOutputCode " + std::to_string(code)}));
    EXPECT_EQ(window->acquisition.dacRange(), 1);
    EXPECT_EQ(instruments.outputCode(), code);

    // On the same range only the code changes.
    window->settings.SetPotential(window->settings.parameters().potentialText, Real6::of(0.6));
    instruments.ClearCalls();
    window->acquisition.ComputePotentialSetting();
    EXPECT_EQ(instruments.calls,
              (Calls{"DacRangeFor 0.66", "DacVoltsToCode 0.6",
                     "DacOutputCode " + std::to_string(window->acquisition.dacCode())}));
}

TEST_F(RunTest, StopReleasesInOrderAndStopWhileIdleTouchesNoModule) {
    StartWindow();
    host.clickButton(cmd::Run);
    instruments.ClearCalls();
    host.clickButton(cmd::Stop);
    EXPECT_EQ(instruments.calls, ReleaseCalls());
    EXPECT_EQ(instruments.answers.norbOwner, "");
    EXPECT_EQ(instruments.answers.timerOwners[1], "");

    // Another program has the modules now; our Stop while Idle must leave them to it.
    instruments.answers.adcOwner = instruments.answers.dacOwner = "Other";
    instruments.answers.norbOwner = instruments.answers.timerOwners[1] = "Other";
    instruments.ClearCalls();
    host.clickButton(cmd::Stop);
    host.pressKey("Esc");
    EXPECT_TRUE(instruments.calls.empty());
    EXPECT_EQ(instruments.answers.dacOwner, "Other");
    EXPECT_EQ(instruments.answers.timerOwners[1], "Other");
}

TEST_F(RunTest, EverySampleWritesTheOutputSettingsAgainBeforeItsTime) {
    StartWindow();
    window->settings.SetDamping(0);
    host.clickButton(cmd::Run);
    // Dialogs change the potential's range and the current range during the run.
    const Acquisition& run = window->acquisition;
    const auto before = std::tuple(run.dacRange(), run.dacCode(), run.currentRange());
    host.dialogScripts["POTENTIAL"] = [](ScriptedDialog& d) {
        d.type(101, "0.48 V");
        d.press(IDOK);
    };
    host.pressKey("V");
    host.dialogScripts["CURRENT_AXIS"] = [](ScriptedDialog& d) {
        d.type(101, "-10");
        d.type(102, "10 nA");
        d.press(IDOK);
    };
    host.pressKey("Y");
    ASSERT_NE(run.dacRange(), std::get<0>(before));
    ASSERT_NE(run.dacCode(), std::get<1>(before));
    ASSERT_NE(run.currentRange(), std::get<2>(before));
    instruments.ClearCalls();
    Tick();
    const Calls expected = {"AdcReady",
                            "NorbReady",
                            "DacSelectRange " + std::to_string(run.dacRange()),
                            "DacOutputCode " + std::to_string(run.dacCode()),
                            "NorbSelectRange " + std::to_string(run.currentRange()),
                            "NorbSetElectrodes 2",
                            "TimerMilliseconds",
                            "TimerMilliseconds",
                            "AdcStartConversion",
                            "AdcReadRaw",
                            "TimerMilliseconds",
                            "AdcReady",
                            "AdcRawToVolts 32768",
                            "NorbRangeFactor"};
    EXPECT_EQ(instruments.calls, expected);
    // The same in a paused step, which records nothing.
    host.clickButton(cmd::Pause);
    window->settings.SetElectrodeOffOnPause(0);
    instruments.ClearCalls();
    LateTick();
    EXPECT_EQ(Head(instruments.calls, 6), Head(expected, 6));
    EXPECT_EQ(window->document.points().pointCount(), 1u);
}

// A module that stops answering during a run: no reading of it is recorded, the run stops
// with its points kept, the modules are released and the operator is told.
TEST_F(RunTest, AModuleThatStopsAnsweringEndsTheRunAndKeepsItsPoints) {
    for (bool adcFails : {true, false}) {
        SCOPED_TRACE(adcFails ? "ADC" : "NORB");
        StartWindow();
        window->settings.SetDamping(0);
        window->document.MarkSaved();
        host.clickButton(cmd::Run);
        Tick();
        Tick();
        ASSERT_EQ(window->document.points().pointCount(), 2u);
        (adcFails ? instruments.answers.adcReady : instruments.answers.norbReady) = false;
        host.messages.clear();
        instruments.ClearCalls();
        Tick();
        EXPECT_EQ(window->document.points().pointCount(), 2u);
        EXPECT_EQ(window->acquisition.state(), RunState::Idle);
        EXPECT_EQ(TimerInterval(), 0);
        EXPECT_EQ(instruments.CountOf("AdcStartConversion"), 0u);
        EXPECT_EQ(instruments.calls.back(), "TimerSetOwner 1 \"\"") << "released";
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "System not ready");
        EXPECT_EQ(host.messages[0].detail,
                  std::string("The ") + (adcFails ? "ADC" : "NORB") +
                      " module stopped answering; the run was stopped and the 2 points "
                      "measured so far are kept.");
        instruments.answers.adcReady = instruments.answers.norbReady = true;
    }
}

// A converter that stops answering within a step's averaging window: the codes it handed
// out were not measured, so the step records no point from them.
TEST_F(RunTest, AConverterThatFallsSilentDuringTheWindowRecordsNothing) {
    StartWindow();
    window->settings.SetDamping(0);
    host.clickButton(cmd::Run);
    Tick();
    ASSERT_EQ(window->document.points().pointCount(), 1u);
    instruments.answers.nextRaw = [this] {
        instruments.answers.adcReady = false;
        return std::uint16_t{40000};
    };
    host.messages.clear();
    Tick();
    EXPECT_EQ(instruments.CountOf("AdcRawToVolts 40000"), 0u);
    ExpectEndedOnASilentConverter(1);
    instruments.answers.nextRaw = nullptr;
    instruments.answers.adcReady = true;
}

// A converter that leaves some conversions of a window unanswered and answers again before
// its end: the codes it handed out for them are no part of the point's mean. One that
// answered none of the window records nothing, as one that falls silent.
TEST_F(RunTest, ConversionsTheConverterDidNotAnswerAreNoPartOfThePoint) {
    StartWindow();
    window->settings.SetDamping(0);
    // Four conversions a step; the first and third unanswered, handing out code 0.
    FourConversionsAMillisecond(
        [](int n) { return static_cast<std::uint16_t>(n % 2 ? 0 : 40960); });
    int asked = 0;
    instruments.answers.readMeasured = [&] { return ++asked % 2 == 0; };
    host.clickButton(cmd::Run);
    instruments.ClearCalls();
    Tick();
    EXPECT_EQ(instruments.CountOf("AdcReadRaw"), 4u);
    EXPECT_EQ(Count("AdcRawToVolts 40960"), 1u) << "the mean of the two answered codes";
    ASSERT_EQ(window->document.points().pointCount(), 1u);

    instruments.answers.readMeasured = [] { return false; };
    host.messages.clear();
    Tick();
    ExpectEndedOnASilentConverter(1);
    instruments.answers.nextRaw = nullptr;
    instruments.answers.readMeasured = nullptr;
}

} // namespace

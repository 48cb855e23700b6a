// The value dialogs and the measurement parameters dialog as the main window runs them:
// the keys and commands that open them, what OK and Cancel hand back, the messages, and the
// follow-up work that reaches a run in progress (current range, potential, timer, menu).

#include <gtest/gtest.h>

#include "app/shell_fixture.h"
#include "framework/command_ids.h"

namespace {

using Script = std::function<void(ScriptedDialog&)>;

// Builds a script that types the edits in the order given and then presses one button. The edits
// are captured by value because the script runs later, when the host opens the dialog and the
// argument is gone; it leaves them unchanged, so the same script can run again.
Script TypeAndPress(std::vector<std::pair<int, std::string>> edits, int button = IDOK) {
    return [edits, button](ScriptedDialog& d) {
        for (const auto& [id, text] : edits)
            d.type(id, text);
        d.press(button);
    };
}

// Common ground for the tests: a script is stored in host.dialogScripts under the dialog's
// template name before the key, button or menu command that opens it, and the opened dialog stays
// in host.dialogs afterwards. A dialog's own messages are in its scripted host; those of the main
// window are in host.messages.
class SettingsCommands : public ShellTest<> {
protected:
    void SetUp() override { Start(); }
    // Expected range codes are asked of the simulated instruments instead of written as numbers.
    // The tests pass half the axis end: 5e-9 for 10 nA, 0.5e-6 for 1 uA.
    std::uint8_t RangeFor(double amperes) { return instruments.NorbRangeFor(Real6::of(amperes)); }
    const DialogRun& LastDialog() { return host.dialogs.back(); }
};

// An empty key means that the dialog is reached by command only. The key must not be null, as the
// test reads its first character.
struct KeyCase {
    const char* key;
    int command; // 0: key only
    const char* templateName;
};

// SettingsCommands is a plain fixture, so WithParamInterface is added to make it usable with
// TEST_P.
class SettingsKeys : public SettingsCommands, public testing::WithParamInterface<KeyCase> {};

TEST_P(SettingsKeys, OpenTheirDialog) {
    const KeyCase& c = GetParam();
    if (*c.key) {
        ASSERT_TRUE(host.pressKey(c.key));
        ASSERT_EQ(host.dialogs.size(), 1u);
        EXPECT_EQ(LastDialog().templateName, c.templateName);
    }
    // A row with both ways in opens the dialog a second time, now by the menu, so the check looks
    // at the last one.
    if (c.command) {
        ASSERT_TRUE(host.chooseMenu(c.command));
        EXPECT_EQ(LastDialog().templateName, c.templateName);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsKeys,
                         testing::Values(KeyCase{"X", cmd::TimeAxis, "TIME_AXIS"},
                                         KeyCase{"Y", cmd::CurrentAxis, "CURRENT_AXIS"},
                                         KeyCase{"V", cmd::Potential, "POTENTIAL"},
                                         KeyCase{"C", cmd::CurrentShift, "SHIFT"},
                                         KeyCase{"M", cmd::Measurement, "PARAMETERS"},
                                         KeyCase{"D", cmd::Description, "DESCRIPTION"},
                                         KeyCase{"", cmd::Damping, "DAMPING"},
                                         KeyCase{"", cmd::Period, "PERIOD"}),
                         [](const auto& info) { return std::string(info.param.templateName); });

TEST_F(SettingsCommands, ToolButtonsOpenParametersAndDescription) {
    host.clickButton(204);
    host.clickButton(205);
    ASSERT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(host.dialogs[0].templateName, "PARAMETERS");
    EXPECT_EQ(host.dialogs[1].templateName, "DESCRIPTION");
}

TEST_F(SettingsCommands, TimeAxisInMinutes) {
    host.dialogScripts["TIME_AXIS"] = TypeAndPress({{101, "0"}, {102, "5 min"}});
    host.pressKey("X");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "5 min");
    EXPECT_DOUBLE_EQ(window->settings.timeAxis().max.value(), 300.0);
    EXPECT_EQ(window->settings.timeAxis().unitText.str(), "min");
    EXPECT_EQ(window->settings.timeAxis().decimals, 3);
}

TEST_F(SettingsCommands, TimeAxisRefusedStaysOpenUntilCancel) {
    host.dialogScripts["TIME_AXIS"] = [](ScriptedDialog& d) {
        d.type(102, "5");
        d.press(IDOK);
        EXPECT_FALSE(d.ended());
        // The refused OK leaves the dialog open, so the script has to end it itself.
        d.press(IDCANCEL);
    };
    const AxisRange before = window->settings.timeAxis();
    host.pressKey("X");
    const auto& shown = LastDialog().host->messages;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Invalid value of time");
    EXPECT_EQ(shown[0].caption, "Time axis");
    EXPECT_EQ(window->settings.timeAxis(), before);
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "100 s");
}

TEST_F(SettingsCommands, CurrentAxisInNanoamperesSelectsItsRange) {
    host.dialogScripts["CURRENT_AXIS"] = TypeAndPress({{101, "-10"}, {102, "10 nA"}});
    host.pressKey("Y");
    EXPECT_NEAR(window->settings.currentAxis().min.value(), -1e-8, 1e-19);
    EXPECT_NEAR(window->settings.currentAxis().max.value(), 1e-8, 1e-19);
    EXPECT_EQ(window->acquisition.currentRange(), RangeFor(5e-9));
    // Without this the check above could pass although nothing was reselected, as 0.5e-6 is the
    // value for the starting 1 uA axis.
    EXPECT_NE(RangeFor(5e-9), RangeFor(0.5e-6)) << "the case must tell the ranges apart";
}

TEST_F(SettingsCommands, CurrentAxisCancelStillSelectsTheRange) {
    // Another range first, so that the reselection shows.
    host.dialogScripts["CURRENT_AXIS"] = TypeAndPress({{101, "-10"}, {102, "10 nA"}});
    host.pressKey("Y");
    ASSERT_EQ(window->acquisition.currentRange(), RangeFor(5e-9));
    AxisRange axis = window->settings.currentAxis();
    ASSERT_TRUE(ParseCurrentRange("-1", "1 uA", axis));
    // Puts the 1 uA axis back without going through the dialog; the dialog that follows is then
    // the step whose effect on the range is checked.
    window->settings.SetCurrentAxis("-1", "1 uA", axis);
    // The typed 10 nA must have no effect: after Cancel the range is the one for the kept 1 uA
    // axis.
    host.dialogScripts["CURRENT_AXIS"] = TypeAndPress({{102, "10 nA"}}, IDCANCEL);
    host.pressKey("Y");
    EXPECT_EQ(window->settings.parameters().currentAxisUpper.str(), "1 uA");
    EXPECT_EQ(window->acquisition.currentRange(), RangeFor(0.5e-6));
}

TEST_F(SettingsCommands, PotentialDuringAPausedRun) {
    host.clickButton(cmd::Run);
    host.clickButton(cmd::Pause);
    ASSERT_EQ(window->acquisition.state(), RunState::Paused);
    host.dialogScripts["POTENTIAL"] = TypeAndPress({{101, "0.25 V"}});
    // Cleared after Run and Pause, whose own calls would otherwise be counted.
    instruments.ClearCalls();
    host.pressKey("V");
    EXPECT_EQ(host.controlText(status::Potential), "0.25 V");
    EXPECT_EQ(window->settings.parameters().potentialText.str(), "0.25 V");
    EXPECT_DOUBLE_EQ(window->settings.potential().value(), 0.25);
    EXPECT_EQ(window->acquisition.state(), RunState::Paused);
    // The new code goes on the output at once (0.275 V keeps the 0.5 V range, so the range
    // is not switched); the run's next step writes the same again.
    EXPECT_EQ(instruments.CountOf("DacSelectRangeFor"), 0u);
    EXPECT_EQ(instruments.CountOf("DacSelectRange"), 0u);
    ASSERT_FALSE(instruments.calls.empty());
    EXPECT_EQ(instruments.calls.back(),
              "DacOutputCode " + std::to_string(window->acquisition.dacCode()));
    EXPECT_EQ(instruments.outputCode(), window->acquisition.dacCode());
}

TEST_F(SettingsCommands, PotentialRefusedWithItsCaption) {
    host.dialogScripts["POTENTIAL"] = [](ScriptedDialog& d) {
        d.type(101, "0.25");
        d.press(IDOK);
        d.press(IDCANCEL);
    };
    host.pressKey("V");
    ASSERT_EQ(LastDialog().host->messages.size(), 1u);
    EXPECT_EQ(LastDialog().host->messages[0].text, "Invalid value of potential");
    EXPECT_EQ(LastDialog().host->messages[0].caption, "Potential");
    // "0.25" lacks its unit; the line under the message says so.
    EXPECT_EQ(LastDialog().host->messages[0].detail, "A potential needs its unit, e.g. 200 mV.");
    EXPECT_EQ(host.controlText(status::Potential), "100 mV");
}

TEST_F(SettingsCommands, ShiftIsTypedInTheAxisUnit) {
    host.dialogScripts["SHIFT"] = TypeAndPress({{102, "0.5"}});
    host.pressKey("C");
    // Field 101 here is the label with the unit and 102 the number: 0.5 in uA is 0.5 * 1e-6 = 5e-7
    // A.
    EXPECT_EQ(LastDialog().host->texts[101], "[uA]");
    EXPECT_NEAR(window->settings.parameters().currentShift.value(), 5e-7, 1e-18);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SettingsCommands, ShiftWithAUnitIsReportedAfterTheDialog) {
    // A nonzero shift to start from tells a kept value from one reset to zero.
    window->settings.SetCurrentShift(Real6::of(1e-7));
    host.dialogScripts["SHIFT"] = TypeAndPress({{102, "0.5 uA"}});
    host.pressKey("C");
    // OK closes this dialog without a message of its own; the refusal comes afterwards from the
    // main window, under the main window's caption.
    EXPECT_TRUE(LastDialog().host->messages.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Invalid value of current");
    EXPECT_EQ(host.messages[0].caption, "Velmora");
    EXPECT_EQ(window->settings.parameters().currentShift, Real6::of(1e-7));
}

TEST_F(SettingsCommands, DampingTakesWholePercent) {
    host.dialogScripts["DAMPING"] = [](ScriptedDialog& d) {
        // 50.5 fails for its fraction and 101 for exceeding 100; the 0 that follows is accepted
        // and closes the dialog.
        for (const char* refused : {"50.5", "101"}) {
            d.type(101, refused);
            d.press(IDOK);
        }
        d.type(101, "0");
        d.press(IDOK);
    };
    host.chooseMenu(cmd::Damping);
    const auto& shown = LastDialog().host->messages;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "Invalid value of damping");
    EXPECT_EQ(shown[1].caption, "Damping");
    EXPECT_EQ(window->settings.parameters().damping.get(), 0);
}

TEST_F(SettingsCommands, PeriodRearmsTheRunningTimerAtOnce) {
    host.clickButton(cmd::Run);
    ASSERT_EQ(window->acquisition.state(), RunState::Running);
    host.timers[0] = 100;
    host.dialogScripts["PERIOD"] = TypeAndPress({{101, "0.5"}});
    host.chooseMenu(cmd::Period);
    EXPECT_EQ(window->settings.parameters().period, Real6::of(0.5));
    EXPECT_EQ(host.timers[0], 500);
    host.dialogScripts["PERIOD"] = TypeAndPress({{101, "0.05"}});
    host.chooseMenu(cmd::Period);
    // 0.05 is accepted but raised to 0.055 s, so the timer gets 55 ms; the slightly shorter 0.049
    // is refused in the parameters dialog.
    EXPECT_EQ(window->settings.parameters().period, Real6::of(0.055));
    EXPECT_EQ(host.timers[0], 55);
}

TEST_F(SettingsCommands, PeriodWithACommaIsRefused) {
    host.dialogScripts["PERIOD"] = [](ScriptedDialog& d) {
        d.type(101, "0,1");
        d.press(IDOK);
        d.press(IDCANCEL);
    };
    host.chooseMenu(cmd::Period);
    ASSERT_EQ(LastDialog().host->messages.size(), 1u);
    EXPECT_EQ(LastDialog().host->messages[0].text, "Invalid value of period");
    EXPECT_EQ(LastDialog().host->messages[0].caption, "Measurement period");
    EXPECT_EQ(window->settings.parameters().period, Real6::of(0.1));
    EXPECT_FALSE(host.timers.count(0)) << "no timer while idle";
}

TEST_F(SettingsCommands, DescriptionIsCutToSixtyThreeCharacters) {
    // Eighty characters go into the name field and 63 are kept; the excess does not make OK
    // refuse. Field 110 fills descriptionLines[5].
    host.dialogScripts["DESCRIPTION"] = TypeAndPress({{103, std::string(80, 'n')}, {110, "end"}});
    host.pressKey("D");
    EXPECT_EQ(window->settings.parameters().nameText.str(), std::string(63, 'n'));
    EXPECT_EQ(window->settings.parameters().descriptionLines[5].str(), "end");
}

TEST_F(SettingsCommands, ParametersReportEachFailureInOrderAndApplyTheRest) {
    // One OK carries valid and refused fields together. The typing order does not matter: 104 is
    // filled before 103, and -10 still takes the nA of 104.
    host.dialogScripts["PARAMETERS"] = TypeAndPress({{101, "1 min"},
                                                     {102, "60 s"}, // equal: time refused
                                                     {104, "10 nA"},
                                                     {103, "-10"},
                                                     {105, "0.25"}, // no unit
                                                     {106, "0.5"},  // no unit
                                                     {107, "50.4"},
                                                     {108, "0.049"},
                                                     {109, "5"},
                                                     {110, "Yes"},
                                                     {111, "yes"}});
    host.pressKey("M");
    // The texts are gathered first and compared as one list, which checks number and order at
    // once: time, potential, current, period, electrodes.
    std::vector<std::string> texts;
    for (const ShownMessage& m : host.messages) {
        texts.push_back(m.text);
        EXPECT_EQ(m.caption, "Velmora");
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Invalid value of time", "Invalid value of potential",
                                        "Invalid value of current", "Invalid value of period",
                                        "Invalid electrode number"}));
    // The line under each message names the field refused and its text: of the three
    // current fields, the shift's.
    std::vector<std::string> details;
    for (const ShownMessage& m : host.messages)
        details.push_back(m.detail);
    EXPECT_EQ(details,
              (std::vector<std::string>{
                  "Time min: \"1 min\", Time max: \"60 s\" refused. The max needs a time with "
                  "its unit, the min a number or a time, and the two must differ.",
                  "Potential: \"0.25\" refused. A potential needs its unit, e.g. 200 mV.",
                  "Current shift: \"0.5\" refused. A current needs its unit, e.g. 0.5 uA.",
                  "Period [s]: \"0.049\" refused.", "Electrodes: \"5\" refused."}));
    const MainWindow& w = *window;
    // The refused time axis keeps its old text, while the current axis is applied although the
    // shift, also a current, was refused.
    EXPECT_EQ(w.settings.parameters().timeAxisUpper.str(), "100 s");
    EXPECT_EQ(w.settings.parameters().currentAxisUpper.str(), "10 nA");
    EXPECT_EQ(w.acquisition.currentRange(), RangeFor(5e-9));
    // 50.4 is taken as 50 here without a message, whereas the damping dialog refuses 50.5.
    EXPECT_EQ(w.settings.parameters().damping.get(), 50);
    EXPECT_EQ(w.settings.parameters().period, Real6::of(0.1));
    EXPECT_EQ(w.settings.options().electrodes, 2);
    EXPECT_TRUE(host.menu().isChecked(cmd::Electrodes2));
    EXPECT_EQ(w.settings.options().electrodeOffOnPause, 0);
    EXPECT_FALSE(host.menu().isChecked(cmd::ElectrodeOffOnPause));
    EXPECT_TRUE(host.menu().isChecked(cmd::StopAtMaxTime));
}

// Of the current axis's two fields, the one that is no current is named alone; two currents
// that make no axis are named together. The other fields are applied all the same.
TEST_F(SettingsCommands, ParametersRefusalNamesTheCurrentFieldRefused) {
    // "ten" is no number; a bare 10 lacks the unit that the max needs; "-1O uA" holds a letter O
    // in place of a zero; in the last row 10 takes the max's unit, so both ends are 10 uA and make
    // no axis.
    const struct {
        const char *min, *max, *detail;
    } cases[] = {
        {"-10", "ten",
         "Current max: \"ten\" refused. It needs a current with its unit, e.g. 10 uA."},
        {"-10 uA", "10",
         "Current max: \"10\" refused. It needs a current with its unit, e.g. 10 uA."},
        {"-1O uA", "10 uA",
         "Current min: \"-1O uA\" refused. It needs a number or a current, e.g. -10 uA."},
        {"10", "10 uA",
         "Current min: \"10\", Current max: \"10 uA\" refused. The max needs a current with "
         "its unit, the min a number or a current, and the two must differ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " .. " + c.max);
        // All rows share one window, so the messages of the row before must go, or the count of
        // one below would fail from the second row on.
        host.messages.clear();
        host.dialogScripts["PARAMETERS"] = TypeAndPress({{103, c.min}, {104, c.max}, {107, "30"}});
        host.pressKey("M");
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Invalid value of current");
        EXPECT_EQ(host.messages[0].detail, c.detail);
        EXPECT_EQ(window->settings.parameters().damping.get(), 30) << "applied all the same";
        // Back to 0, so that 30 in the next row proves a new application and not a leftover.
        window->settings.SetDamping(0);
    }
}

TEST_F(SettingsCommands, ParametersDuringARunReachTheTimerAndTheMenu) {
    host.clickButton(cmd::Run);
    ASSERT_EQ(window->acquisition.state(), RunState::Running);
    host.timers[0] = 100;
    // One OK must reach the settings, the timer, the current range, the status line and the menu
    // of a run in progress. The period again goes from 0.05 to 0.055 s, which is 55 ms.
    host.dialogScripts["PARAMETERS"] =
        TypeAndPress({{104, "10 nA"}, {108, "0.05"}, {109, "3"}, {105, "0.3 V"}});
    host.pressKey("M");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(window->settings.parameters().period, Real6::of(0.055));
    EXPECT_EQ(host.timers[0], 55);
    EXPECT_EQ(window->acquisition.currentRange(), RangeFor(5e-9));
    EXPECT_EQ(host.controlText(status::Potential), "0.3 V");
    EXPECT_FALSE(host.menu().isChecked(cmd::Electrodes2));
    EXPECT_TRUE(host.menu().isChecked(cmd::Electrodes3));
    EXPECT_EQ(window->settings.options().electrodes, 3);
}

TEST_F(SettingsCommands, ParametersShowTheHardwareLines) {
    host.dialogScripts["PARAMETERS"] = TypeAndPress({}, IDCANCEL);
    // A copy, not a reference, as the comparison at the end needs the values from before the
    // dialog.
    const ParameterRecord before = window->settings.parameters();
    host.pressKey("M");
    const ScriptedDialog& d = *LastDialog().host;
    // The range lines are worked out for derived values: half the 1 uA axis end is 0.5e-6 A, and
    // 0.11 V is the 100 mV potential plus a tenth, as 0.275 V is for 0.25 V.
    EXPECT_EQ(d.text(115), instruments.NorbRangeNameFor(Real6::of(0.5e-6)).str());
    EXPECT_EQ(d.text(114), instruments.DacRangeNameFor(Real6::of(0.11)).str());
    // The shift is shown in the axis unit with three decimals, so a shift of zero reads "0.000
    // uA".
    EXPECT_EQ(d.text(106), "0.000 uA");
    EXPECT_EQ(window->settings.parameters(), before) << "Cancel changes nothing";
}

TEST_F(SettingsCommands, ParametersOfferOnlyTheModulesElectrodeCounts) {
    // Set after the window has started, so the counts must be looked up when the dialog is used. 4
    // is not in this list and is refused, and the two electrodes chosen before remain.
    instruments.answers.electrodeCounts = {2, 3};
    host.dialogScripts["PARAMETERS"] = TypeAndPress({{109, "4"}});
    host.pressKey("M");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Invalid electrode number");
    EXPECT_EQ(window->settings.options().electrodes, 2);
}

} // namespace

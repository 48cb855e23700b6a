// The module test follows the modules' answers tick by tick; the ADC input dialog maps list
// positions to input numbers and keeps the input on Cancel.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "modules/adc_input_dialog.h"
#include "modules/module_test_dialog.h"
#include "support/case_name.h"
#include "support/recording_instruments.h"
#include "support/scripted_dialog.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

namespace {

// Runs the module test dialog and the ADC input dialog under scripts, against recording modules
// whose answers can be changed while a dialog is open and whose calls are logged. Some tests build
// the dialog directly; the others go through the main window's menu, where the script must be
// stored under the dialog's template name before the menu command is chosen. The module test only
// shows what it asks for at a tick, so a changed answer appears after the next d.tick(0). The ADC
// dialog yields an input number, which the window stores in its settings.
TEST(ModuleTestDialog, FieldsStayEmptyUntilTheFirstTickThenShowNamesAndReadiness) {
    RecordingInstruments modules;
    modules.answers.dacReady = false;
    ModuleTestDialog dialog(modules);
    ScriptedDialog d;
    d.run(dialog, [&] {
        EXPECT_EQ(d.timers.at(0), 400);
        for (int id = 101; id <= 108; ++id)
            EXPECT_EQ(d.text(id), "") << id;
        d.tick(0);
    });
    // Each module has two neighbouring fields, its name at the odd id and its readiness at the
    // even one: 103 and 104 are the DAC, the one set to not ready above.
    const std::vector<std::pair<int, std::string>> shown = {
        {101, "ADC"},  {102, "OK"}, {103, "DAC"},    {104, "not ready"},
        {105, "NORB"}, {106, "OK"}, {107, "TIMERS"}, {108, "OK"},
    };
    for (const auto& [id, text] : shown)
        EXPECT_EQ(d.text(id), text) << id;
    // Only name and ready queries, row by row: nothing is claimed or switched.
    EXPECT_EQ(modules.calls, (std::vector<std::string>{"AdcModuleName", "AdcReady", "DacModuleName",
                                                       "DacReady", "NorbModuleName", "NorbReady",
                                                       "TimerModuleName", "TimerReady"}));
}

TEST(ModuleTestDialog, AModuleThatStopsAnsweringIsShownAtTheNextTick) {
    RecordingInstruments modules;
    ModuleTestDialog dialog(modules);
    ScriptedDialog d;
    d.run(dialog, [&] {
        d.tick(0);
        EXPECT_EQ(d.text(106), "OK");
        modules.answers.norbReady = false;
        // The name changes along with the readiness to show that names, too, are asked for again
        // at each tick and not remembered from the first.
        modules.answers.timerName = "TIMERS2";
        d.tick(0);
        EXPECT_EQ(d.text(106), "not ready");
        EXPECT_EQ(d.text(107), "TIMERS2");
        // A failure does not stick: the field returns to OK once the module answers again.
        modules.answers.norbReady = true;
        d.tick(0);
        EXPECT_EQ(d.text(106), "OK");
        d.press(IDOK);
    });
    EXPECT_EQ(d.result(), IDOK);
    EXPECT_TRUE(d.timers.empty()); // the timer ends with the dialog
}

TEST(ModuleTestDialog, ModuleInfoRunsItFromTheHelpMenu) {
    TempDir dir;
    RecordingInstruments modules;
    ScriptedWindowHost host;
    MainWindow window(host, modules, dir.path());
    // The window is constructed with the host, so the host can learn of the window only
    // afterwards, and it must do so before menu commands are sent.
    host.attach(&window);
    window.SetupWindow();
    // The script is run from within chooseMenu, so the dialog has already come and gone when that
    // call returns. The first tick fills the fields while the ADC is ready and the second has to
    // replace its OK.
    host.dialogScripts["DEVICE_TEST_0"] = [&](ScriptedDialog& d) {
        d.tick(0);
        modules.answers.adcReady = false;
        d.tick(0);
        d.press(IDOK);
    };
    host.chooseMenu(702);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].templateName, "DEVICE_TEST_0");
    // The field texts can still be read here, after the dialog has closed.
    EXPECT_EQ(host.dialogs[0].host->text(102), "not ready");
}

// One row of the table. A list position is the input number less the module's first input: with
// inputs 1 to 4, stored input 2 opens on position 1, and choosing position 3 gives input 4.
struct AdcCase {
    int stored;  // adcInput before the dialog
    int opensOn; // list position selected at opening, -1 none
    int chosen;  // position the operator selects, -1 none
    int button;  // IDOK or IDCANCEL
    int result;  // adcInput afterwards
};

class AdcInput : public testing::TestWithParam<AdcCase> {};

// Takes the whole path from the stored setting through the menu command and the dialog back to the
// setting, once for each row.
TEST_P(AdcInput, ListPositionsStandForInputNumbers) {
    const AdcCase c = GetParam();
    TempDir dir;
    RecordingInstruments modules;
    modules.answers.firstInput = 1;
    modules.answers.lastInput = 4;
    modules.answers.adcName = "ADC-16";
    ScriptedWindowHost host;
    MainWindow window(host, modules, dir.path());
    host.attach(&window);
    window.SetupWindow();
    window.settings.SetAdcInput(static_cast<std::uint8_t>(c.stored));
    host.dialogScripts["ADC_INPUT"] = [&](ScriptedDialog& d) {
        EXPECT_EQ(d.caption, "ADC-16");
        EXPECT_EQ(d.lists[101],
                  (std::vector<std::string>{"Input 1", "Input 2", "Input 3", "Input 4"}));
        EXPECT_EQ(d.listSelection(101), c.opensOn);
        // With -1 the selection stays as the dialog opened it, so OK is pressed on an untouched
        // list.
        if (c.chosen >= 0)
            d.select(101, c.chosen);
        d.press(c.button);
    };
    // Drops the calls logged while the window was set up, so that the count at the end covers the
    // dialog alone.
    modules.ClearCalls();
    host.chooseMenu(603);
    EXPECT_EQ(window.settings.options().adcInput, c.result);
    // Nothing reaches the module until the next set-up.
    EXPECT_EQ(modules.CountOf("AdcConfigure"), 0u);
}

// Stored 9 would be position 8 in a list of four, so nothing is selected and OK keeps the 9.
// Stored 0 lies below the first input and also opens without a selection, but choosing position 2
// then gives 1 + 2 = 3.
INSTANTIATE_TEST_SUITE_P(Cases, AdcInput,
                         testing::Values(AdcCase{2, 1, 3, IDOK, 4},     // fourth entry, OK
                                         AdcCase{2, 1, 3, IDCANCEL, 2}, // Cancel keeps it
                                         AdcCase{1, 0, -1, IDOK, 1},    // OK unchanged
                                         AdcCase{9, -1, -1, IDOK, 9},   // not in the list
                                         AdcCase{0, -1, 2, IDOK, 3}),   // below the first
                         [](const auto& info) {
                             // Test names must be unique within the suite: the first two rows
                             // differ only in the button, hence the ending. "Nothing" stands in
                             // for -1, as a minus sign is not allowed in a name.
                             const AdcCase& c = info.param;
                             return "Stored" + case_name::Of(c.stored) + "_Choose" +
                                    (c.chosen < 0 ? "Nothing" : case_name::Of(c.chosen)) +
                                    (c.button == IDOK ? "_Ok" : "_Cancel");
                         });

// A first input other than 1 shows that the module's own numbering is used: input 4 opens on
// position 4 - 3 = 1, and position 2 gives 3 + 2 = 5, where simply adding one would give 3.
TEST(AdcInputDialogLogic, InputsNumberedFromTheModulesFirstInput) {
    RecordingInstruments modules;
    modules.answers.firstInput = 3;
    modules.answers.lastInput = 5;
    AdcInputDialog dialog(modules.Adc(), 4);
    ScriptedDialog d;
    d.run(dialog, [&] {
        EXPECT_EQ(d.lists[101].size(), 3u);
        EXPECT_EQ(d.listSelection(101), 1);
        d.select(101, 2);
        d.press(IDOK);
    });
    EXPECT_EQ(dialog.input(), 5);
}

} // namespace

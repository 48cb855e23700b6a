// The main window built and set up: status strip and buttons, the Options menu against the
// potentiostat's configurations, the message routine, Exit, help, About, start-up files.
#include <gtest/gtest.h>

#include <tuple>

#include "framework/command_ids.h"
#include "shell_fixture.h"
#include "support/settings_arrange.h"

namespace {

using MainWindowTest = ShellTest<>;

// Rect holds edges, not sizes, so width and height are added to the origin: XYWH(10, 3, 75, 18)
// gives left 10, top 3, right 85, bottom 21. The tables below can then state sizes, and a negative
// origin works the same way.
Rect XYWH(int x, int y, int w, int h) {
    return Rect{x, y, x + w, y + h};
}

// Controls are found by the order of their creation, so inserting one anywhere shifts the indexes
// after it. With six strip entries, frames and fields take indexes 0 to 11, the instrument text 12
// and the nine buttons 13 to 21, which makes 22 controls.
TEST_F(MainWindowTest, StatusStripAndToolButtonsSitAtTheirPixels) {
    Start();
    // Frames (no id, no text) in the order created, each followed by its text field.
    const std::vector<std::tuple<Rect, int, Rect>> strip = {
        {XYWH(-1, -1, 92, 24), 901, XYWH(10, 3, 75, 18)},
        {XYWH(90, -1, 81, 24), 902, XYWH(100, 3, 65, 18)},
        {XYWH(170, -1, 81, 24), 903, XYWH(180, 3, 65, 18)},
        {XYWH(250, -1, 81, 24), 904, XYWH(260, 3, 65, 18)},
        {XYWH(330, -1, 61, 24), 905, XYWH(340, 3, 48, 18)},
        {XYWH(390, -1, 900, 24), 906, XYWH(400, 3, 200, 18)},
    };
    // The third value is the left edge. The step is 60 while each button is 61 wide, so neighbours
    // overlap by one pixel as the frames do.
    const std::vector<std::tuple<int, std::string, int>> buttons = {
        {201, "&Run", 0},    {202, "&Pause", 60},  {203, "&Stop", 120},
        {204, "&Meas", 180}, {205, "&Descr", 240}, {102, "Open", 300},
        {103, "Save", 360},  {106, "Print", 420},  {107, "Report", 480},
    };
    // After the strip's fields, the instrument's text in the charge field's frame, right of
    // the charge; then the buttons.
    ASSERT_EQ(host.controls.size(), 2 * strip.size() + 1 + buttons.size());
    const RecordedControl& instrument = host.controls[2 * strip.size()];
    EXPECT_EQ(instrument.kind, ControlKind::Static);
    EXPECT_EQ(instrument.id, 910);
    EXPECT_EQ(instrument.rect, XYWH(610, 3, 400, 18));
    for (std::size_t i = 0; i < strip.size(); ++i) {
        const auto& [frame, id, field] = strip[i];
        const RecordedControl& f = host.controls[2 * i];
        const RecordedControl& t = host.controls[2 * i + 1];
        EXPECT_EQ(f.kind, ControlKind::Frame);
        EXPECT_EQ(f.rect, frame) << i;
        EXPECT_EQ(f.text, "");
        EXPECT_EQ(t.kind, ControlKind::Static);
        EXPECT_EQ(t.id, id);
        EXPECT_EQ(t.rect, field) << id;
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& [id, text, x] = buttons[i];
        const RecordedControl& b = host.controls[2 * strip.size() + 1 + i];
        EXPECT_EQ(b.kind, ControlKind::Button);
        EXPECT_EQ(b.id, id);
        EXPECT_EQ(b.text, text);
        // The top at 22 lies one pixel above the lower edge of the strip's frames, -1 + 24 = 23,
        // so the two rows share a border too.
        EXPECT_EQ(b.rect, XYWH(x, 22, 61, 25)) << id;
    }
    // Every field empty but the potential, which shows the working text.
    for (int id : {901, 903, 904, 905, 906})
        EXPECT_EQ(host.controlText(id), "") << id;
    EXPECT_EQ(host.controlText(902), "100 mV");
    EXPECT_EQ(host.caption, "Velmora");
}

// rfind with start position 0 can match only at the beginning, so this is a prefix test: the tip
// must begin with the word and may go on with more text.
TEST_F(MainWindowTest, EveryStatusFieldSaysWhatItShowsUnderTheMouse) {
    Start();
    for (const auto& [id, shows] : {std::pair{901, "Activity"},
                                    {902, "Potential"},
                                    {903, "Time"},
                                    {904, "Current"},
                                    {905, "Points"},
                                    {906, "Charge"}}) {
        // A missing control has to end the test here, because the next line dereferences the
        // pointer.
        ASSERT_NE(host.control(id), nullptr) << id;
        EXPECT_EQ(host.control(id)->toolTip.rfind(shows, 0), 0u)
            << id << ": " << host.control(id)->toolTip;
    }
}

// No file is written before Start, so every value here comes from the program's own defaults. The
// closing check on the messages matters as well: a missing configuration or calibration file is a
// normal start and is not reported.
TEST_F(MainWindowTest, WithoutConfigurationTheDefaultsAndTheirMarks) {
    MainWindow& w = Start();
    EXPECT_EQ(w.settings.options().electrodes, 2);
    EXPECT_TRUE(host.menu().isChecked(401));
    EXPECT_FALSE(host.menu().isChecked(402));
    EXPECT_FALSE(host.menu().isChecked(403));
    EXPECT_TRUE(host.menu().isChecked(404));
    EXPECT_TRUE(host.menu().isChecked(405));
    EXPECT_EQ(w.acquisition.state(), RunState::Idle);
    EXPECT_FALSE(w.document.dataNotSaved());
    EXPECT_TRUE(w.document.noFileName());
    EXPECT_EQ(w.document.saveFormatIndex(), 1);
    EXPECT_EQ(w.graph.cursorX(), -1);
    EXPECT_FALSE(w.graph.markerSet());
    EXPECT_EQ(w.settings.startDirectory(), dir.path());
    EXPECT_EQ(w.document.points().limit(), 16350);
    EXPECT_EQ(w.document.points().delta(), 0);
    // The axes and the potential derived from the default texts.
    EXPECT_NEAR(w.settings.timeAxis().max.value(), 100.0, 1e-9);
    EXPECT_NEAR(w.settings.currentAxis().min.value(), -1e-6, 1e-15);
    // The working text is "100 mV" and the derived number is 0.1, so the number is held in volts.
    EXPECT_NEAR(w.settings.potential().value(), 0.1, 1e-9);
    ASSERT_TRUE(w.graph.curvePen().has_value());
    EXPECT_EQ(w.graph.curvePen()->color, (Color{255, 0, 0}));
    EXPECT_TRUE(host.messages.empty());
}

// The potentiostat offers two and three electrodes while the file asks for four. Item 403 is left
// out of the menu, and neither remaining item may be marked in its place.
TEST_F(MainWindowTest, ElectrodeItemsFollowThePotentiostatAndAStoredFourMarksNothing) {
    instruments.answers.electrodeCounts = {2, 3};
    ConfigRecord image = DefaultConfigRecord();
    image.options.electrodes = 4;
    WriteConfigFile(image);
    MainWindow& w = Start();
    EXPECT_EQ(PopupCommands("&Options"), (std::vector<int>{401, 402, 0, 404, 405, 406, 407, 408}));
    // Every popup is searched by text, so the item would also be found under another menu or
    // another command number.
    for (const auto& p : host.menu().popups())
        for (const auto& i : p.items)
            EXPECT_NE(i.text, "&4 electrodes");
    EXPECT_FALSE(host.menu().isChecked(401));
    EXPECT_FALSE(host.menu().isChecked(402));
    // The stored count is kept as read and not forced to one the potentiostat offers; only the
    // menu shows no mark for it.
    EXPECT_EQ(w.settings.options().electrodes, 4);
}

TEST_F(MainWindowTest, AStoredElectrodeCountOutsideTwoToFourMarksNoOtherItem) {
    ConfigRecord image = DefaultConfigRecord();
    image.options.electrodes = 5; // 399 + 5 is "&Electr off if pause"
    // Item 404 has a mark of its own, driven by this option. With the option off, a mark on 404
    // could come only from the electrode count being turned into a command number without a range
    // check.
    image.options.electrodeOffOnPause = 0;
    WriteConfigFile(image);
    Start();
    for (int c : {401, 402, 403, 404})
        EXPECT_FALSE(host.menu().isChecked(c)) << c;
}

// An item's command is the count plus 399, so 401 to 403 stand for 2 to 4. The sequence chooses
// 402 twice to show that a repeated choice keeps the mark instead of toggling it, then moves up to
// 403 and back to the default 401.
TEST_F(MainWindowTest, ChoosingAnElectrodeCountMovesTheSingleMark) {
    MainWindow& w = Start();
    for (int command : {402, 402, 403, 401}) {
        ASSERT_TRUE(host.chooseMenu(command));
        EXPECT_EQ(w.settings.options().electrodes, command - 399);
        for (int c : {401, 402, 403})
            EXPECT_EQ(host.menu().isChecked(c), c == command) << command << " " << c;
    }
    // Nothing reaches the potentiostat at once.
    EXPECT_EQ(instruments.CountOf("NorbSetElectrodes"), 0u);
}

TEST_F(MainWindowTest, OptionTogglesAlternateAndTheirMarksAgree) {
    MainWindow& w = Start();
    for (int round = 0; round < 3; ++round) {
        // The state is copied before the menu choice, so the comparison after it is between old
        // and new. The record holds these options as integers, hence the test against 0.
        const bool offBefore = w.settings.options().electrodeOffOnPause != 0;
        host.chooseMenu(404);
        EXPECT_NE(w.settings.options().electrodeOffOnPause != 0, offBefore);
        EXPECT_EQ(host.menu().isChecked(404), w.settings.options().electrodeOffOnPause != 0);
        const bool stopBefore = w.settings.options().stopAtMaxTime != 0;
        host.chooseMenu(405);
        EXPECT_NE(w.settings.options().stopAtMaxTime != 0, stopBefore);
        EXPECT_EQ(host.menu().isChecked(405), w.settings.options().stopAtMaxTime != 0);
    }
    EXPECT_EQ(w.settings.options().electrodeOffOnPause, 0); // started on, toggled three times
}

// Codes 1 to 10 each have a box. The list of other codes takes values on both sides of that range,
// and for those ShowMessage returns 0, which is no button's id.
TEST_F(MainWindowTest, MessageCodesShowTheirBoxesAndOthersNothing) {
    MainWindow& w = Start();
    struct Box {
        int code;
        const char* text;
        MessageIcon icon;
        MessageButtons buttons;
    };
    const Box boxes[] = {
        {1, "System not ready", MessageIcon::Exclamation, MessageButtons::Ok},
        {2, "System is used by other program", MessageIcon::Stop, MessageButtons::Ok},
        {3, "Data not saved. Save the file?", MessageIcon::Exclamation,
         MessageButtons::YesNoCancel},
        {4, "Cannot write. Full disk.", MessageIcon::Exclamation, MessageButtons::Ok},
        {5, "Invalid value of current", MessageIcon::Exclamation, MessageButtons::Ok},
        {6, "Invalid electrode number", MessageIcon::Exclamation, MessageButtons::Ok},
        {7, "Invalid value of time", MessageIcon::Exclamation, MessageButtons::Ok},
        {8, "Invalid value of period", MessageIcon::Exclamation, MessageButtons::Ok},
        {9, "Invalid value of potential", MessageIcon::Exclamation, MessageButtons::Ok},
        {10, "Invalid value of damping", MessageIcon::Exclamation, MessageButtons::Ok},
    };
    for (const Box& b : boxes) {
        // Cleared on each pass so that messages[0] is the box of the code under test.
        host.messages.clear();
        // No answer is queued in this test, so the scripted host replies IDOK even to code 3,
        // whose buttons are Yes, No and Cancel.
        EXPECT_EQ(w.ShowMessage(b.code), IDOK);
        ASSERT_EQ(host.messages.size(), 1u) << b.code;
        EXPECT_EQ(host.messages[0].text, b.text);
        EXPECT_EQ(host.messages[0].caption, "Velmora");
        EXPECT_EQ(host.messages[0].icon, b.icon) << b.code;
        EXPECT_EQ(host.messages[0].buttons, b.buttons) << b.code;
    }
    host.messages.clear();
    for (int code : {0, -1, 11, 13, 255}) {
        EXPECT_EQ(w.ShowMessage(code), 0) << code;
    }
    EXPECT_TRUE(host.messages.empty());
}

// The queued answers are used up in order, one for each box shown.
TEST_F(MainWindowTest, TheUnsavedDataQuestionGivesTheButtonPressed) {
    MainWindow& w = Start();
    host.answers = {IDYES, IDNO, IDCANCEL};
    EXPECT_EQ(w.ShowMessage(3), IDYES);
    EXPECT_EQ(w.ShowMessage(3), IDNO);
    EXPECT_EQ(w.ShowMessage(3), IDCANCEL);
}

// A run measuring: its data are unsaved, so Exit asks first, and Cancel keeps them.
class ExitTest : public ShellTest<> {
protected:
    // One tick of timer 0 is enough to collect a point, and that makes the data unsaved. The
    // checks are EXPECT and not ASSERT because GoogleTest's ASSERT macros need a function
    // returning void.
    MainWindow& StartRunning() {
        MainWindow& w = Start();
        host.clickButton(cmd::Run);
        EXPECT_TRUE(host.tickTimer(0));
        EXPECT_GT(w.document.points().pointCount(), 0u);
        return w;
    }
};

TEST_F(ExitTest, CancelOnTheQuestionChangesNothingByMenuOrCloseBox) {
    MainWindow& w = StartRunning();
    const std::size_t points = w.document.points().pointCount();
    // One answer for the menu's Exit and one for the close box: both routes must ask, and both
    // must respect Cancel.
    host.answers = {IDCANCEL, IDCANCEL};
    host.chooseMenu(109);
    host.closeBox();
    ASSERT_EQ(host.messages.size(), 2u);
    for (const ShownMessage& box : host.messages)
        EXPECT_EQ(box.text, "Data not saved. Save the file?");
    EXPECT_FALSE(host.destroyed);
    // The run's timer must survive the question, otherwise the measurement would stay in the
    // Running state without collecting any more points.
    EXPECT_EQ(host.timers.count(0), 1u);
    EXPECT_EQ(w.acquisition.state(), RunState::Running);
    EXPECT_EQ(w.document.points().pointCount(), points);
    EXPECT_TRUE(w.graph.curvePen().has_value());
}

TEST_F(ExitTest, OtherwiseTheWindowFreesItsStateAndIsDestroyed) {
    MainWindow& w = StartRunning();
    host.answers = {IDNO};
    host.closeBox();
    // Only the data question appears. The settings are still the defaults, so the second question,
    // about writing the configuration, has no reason to come up.
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.destroyed);
    EXPECT_EQ(host.timers.count(0), 0u);
    // The MainWindow object outlives the destroyed host window, so its emptied document and
    // released pen can still be read here.
    EXPECT_EQ(w.document.points().pointCount(), 0u);
    EXPECT_FALSE(w.graph.curvePen().has_value());
    // Exit never writes the configuration (and lets the run's journal go).
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(MainWindowTest, HelpIndexOpensTheProgramsHelp) {
    Start();
    host.pressKey("F1");
    host.chooseMenu(701);
    // The key and the menu item must lead to the same request, so the same name appears twice.
    EXPECT_EQ(host.helpRequests(), (std::vector<std::string>{"QUENTARO.HLP", "QUENTARO.HLP"}));
}

TEST_F(MainWindowTest, AboutRunsItsDialogToItsOkButton) {
    Start();
    // The script is set first because the dialog runs to its end inside chooseMenu; its result is
    // already recorded when that call returns.
    host.dialogScripts["ABOUT"] = [](ScriptedDialog& d) { d.press(IDOK); };
    host.chooseMenu(703);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].templateName, "ABOUT");
    EXPECT_EQ(host.dialogs[0].result, IDOK);
}

TEST_F(MainWindowTest, ThreeStoredMethodsGiveThreeItemsInCommandOrder) {
    ConfigRecord image = DefaultConfigRecord();
    // lastMethod is the zero-based index of the last method, so 2 means three methods, with
    // commands 517 + 0 to 517 + 2.
    image.lastMethod = 2;
    WriteConfigFile(image);
    Start();
    EXPECT_EQ(PopupCommands("&Methods"), (std::vector<int>{501, 502, 0, 517, 518, 519}));
}

TEST_F(MainWindowTest, AShortConfigurationIsReportedAndNoneOfItIsUsed) {
    ConfigRecord image = DefaultConfigRecord();
    // Both changed values lie in bytes that are still present after the cut. If the program used
    // the part it could read, the count would be 3 and the field would show "250 mV".
    image.options.electrodes = 3;
    image.methods[0].potentialText.set("250 mV");
    auto bytes = BytesOf(image);
    bytes.pop_back(); // 8055 bytes
    dir.write(configFileName, bytes);
    MainWindow& w = Start();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find(configFileName), std::string::npos);
    EXPECT_EQ(host.messages[0].caption, "Velmora");
    EXPECT_EQ(w.settings.options().electrodes, 2);
    EXPECT_EQ(host.controlText(902), "100 mV");
}

TEST_F(MainWindowTest, AShortCalibrationFileIsReportedAndTheDefaultTableUsed) {
    dir.write(calibrationFileName, std::vector<std::uint8_t>(383, 0x81));
    MainWindow& w = Start();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find(calibrationFileName), std::string::npos);
    // The whole table is compared, so an entry altered by the short file would show.
    EXPECT_EQ(w.calibration, DefaultCalibrationTable());
}

// The menu choice and the typed potential change only the working records; command 108 has to
// gather both into the file.
TEST_F(MainWindowTest, ConfigWriteStoresTheWorkingRecordsForTheNextStart) {
    MainWindow& w = Start();
    host.chooseMenu(403);
    SetPotentialText(w.settings, "-50 mV");
    host.chooseMenu(108);
    EXPECT_TRUE(host.messages.empty());
    // The file is exactly the record's size, with no header or trailer. A change to the layout of
    // ConfigRecord therefore changes the file format.
    EXPECT_EQ(dir.read(configFileName).size(), sizeof(ConfigRecord));

    // A second window with its own host shares only the potentiostat and the directory with the
    // first, so the values it shows must have come through the file.
    ScriptedWindowHost second;
    MainWindow again(second, instruments, dir.path());
    second.attach(&again);
    again.SetupWindow();
    EXPECT_EQ(again.settings.options().electrodes, 4);
    EXPECT_TRUE(second.menu().isChecked(403));
    EXPECT_EQ(second.controlText(902), "-50 mV");
}

TEST_F(MainWindowTest, AConfigWriteThatFailsIsReportedNotTakenForDone) {
    MainWindow& w = Start();
    // The directory is changed after Start, so the start itself is normal and only the write
    // fails.
    w.settings.SetStartDirectory(dir.file("no-such-directory"));
    const ConfigRecord before = w.settings.config();
    w.settings.SetElectrodes(3);
    host.chooseMenu(108);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Velmora");
    // Without a file the stored count is 2 and the working count is now 3. The working options may
    // be copied into config() only once the file is written; copying them on failure would make
    // the change look saved.
    EXPECT_EQ(w.settings.config().options.electrodes, before.options.electrodes);
}

} // namespace

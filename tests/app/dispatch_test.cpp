// Every event of the main window's table reaches its handler; the menu resource and the keys
// are those the operator knows; the Work menu, its key and its button do the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

// A main window that notes which handler each event reached instead of acting.
class ProbeWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    // Filled in call order through note() and emptied by take(). The tests clear it after Start(),
    // so that nothing noted while the window is set up counts for the first event.
    std::vector<std::string> reached;

    // None of these overrides calls the base class, so an event leaves its note and does nothing
    // else. A handler that gets a new command needs an override here, or the real one would run in
    // the tests.
    void Exit() override { note("Exit"); }
    // Three commands share this handler, and the number in the note tells them apart.
    void SetElectrodes(int n) override { note("SetElectrodes " + std::to_string(n)); }
    void ToggleElectrodeOffOnPause() override { note("ToggleElectrodeOffOnPause"); }
    void ToggleStopAtMaxTime() override { note("ToggleStopAtMaxTime"); }
    void HelpIndex() override { note("HelpIndex"); }
    void About() override { note("About"); }
    void WriteConfig() override { note("WriteConfig"); }
    void ModuleInfo() override { note("ModuleInfo"); }
    void AdcSetup() override { note("AdcSetup"); }
    void InstrumentSetup() override { note("InstrumentSetup"); }
    void Run() override { note("Run"); }
    void Pause() override { note("Pause"); }
    void Stop() override { note("Stop"); }
    void SamplingStep() override { note("SamplingStep"); }
    void WindowSized(int w, int h) override {
        note("WindowSized " + std::to_string(w) + " " + std::to_string(h));
    }
    // The activation is noted as its enum number, so the table row for ByClick expects
    // "WindowActivated 2". Reordering the enum changes that text.
    void WindowActivated(Activation a) override {
        note("WindowActivated " + std::to_string(static_cast<int>(a)));
    }
    void LeftButtonDown(const Event& e) override { note("LeftButtonDown", e); }
    void LeftButtonDoubleClick(const Event& e) override { note("LeftButtonDoubleClick", e); }
    void RightButtonDown(const Event& e) override { note("RightButtonDown", e); }
    void MouseMove(const Event& e) override { note("MouseMove", e); }
    void RightButtonUp(const Event& e) override { note("RightButtonUp", e); }
    void GraphSetupCommand() override { note("GraphSetupCommand"); }
    void NewData() override { note("NewData"); }
    void OpenData() override { note("OpenData"); }
    void SaveData() override { note("SaveData"); }
    void SaveDataAs() override { note("SaveDataAs"); }
    void ParametersDialog() override { note("ParametersDialog"); }
    void DescriptionDialog() override { note("DescriptionDialog"); }
    void TimeAxisDialog() override { note("TimeAxisDialog"); }
    void CurrentAxisDialog() override { note("CurrentAxisDialog"); }
    void PotentialDialog() override { note("PotentialDialog"); }
    void CurrentShiftDialog() override { note("CurrentShiftDialog"); }
    void DampingDialog() override { note("DampingDialog"); }
    void PeriodDialog() override { note("PeriodDialog"); }
    void InsertMethod() override { note("InsertMethod"); }
    void DeleteMethod() override { note("DeleteMethod"); }
    // Ten commands end here, and only the noted index shows that the right one was worked out from
    // the command number.
    void ChooseMethod(int k) override { note("ChooseMethod " + std::to_string(k)); }
    void PotentialCalibration() override { note("PotentialCalibration"); }
    void CurrentCalibration() override { note("CurrentCalibration"); }
    void PageSetup() override { note("PageSetup"); }
    void PrintGraph() override { note("PrintGraph"); }
    void ShowReport() override { note("ShowReport"); }

    // Joins the notes with "; " and empties the list, so each call covers just the events since
    // the last one. An event that ran a handler twice gives "Run; Run" and fails the comparison;
    // an empty string means that no handler was reached.
    std::string take() {
        std::string all;
        for (const auto& r : reached)
            all += (all.empty() ? "" : "; ") + r;
        reached.clear();
        return all;
    }

private:
    void note(std::string s) { reached.push_back(std::move(s)); }
    // Adds the position and only those modifier keys that are down, as in "LeftButtonDown 100 200
    // shift", so a test sees that the event data arrived with the call.
    void note(const std::string& s, const Event& e) {
        note(s + " " + std::to_string(e.x) + " " + std::to_string(e.y) + (e.shift ? " shift" : "") +
             (e.control ? " ctrl" : ""));
    }
};

// Commands and control notifications are separate kinds that share numbers: command 101 is
// NewData, while a notification from control 101 has no handler.
Event Cm(int n) {
    return Event::command(n);
}
Event Id(int n) {
    return Event::controlNotification(n);
}
// Builds any message that carries a position; the modifier keys count as released unless given.
Event Mouse(Message m, int x, int y, bool shift = false, bool control = false) {
    Event e = Event::message(m);
    e.x = x;
    e.y = y;
    e.shift = shift;
    e.control = control;
    return e;
}
// A size message carries the new width and height in x and y, so the mouse helper serves for it
// too.
Event Sized(int w, int h) {
    return Mouse(Message::Size, w, h);
}
Event Activated(Activation a) {
    Event e = Event::message(Message::Activate);
    e.activation = a;
    return e;
}
// The sampling timer is number 0, set here explicitly.
Event Tick() {
    Event e = Event::message(Message::Timer);
    e.timerId = 0;
    return e;
}

// The handler is the exact text take() must return after the event, arguments included.
struct Row {
    Event event;
    std::string handler;
};

// The table as the main window searches it, in its order.
std::vector<Row> ExpectedTable() {
    std::vector<Row> rows = {
        {Cm(109), "Exit"},
        {Cm(101), "NewData"},
        {Cm(102), "OpenData"},
        {Cm(103), "SaveData"},
        {Cm(104), "SaveDataAs"},
        {Cm(108), "WriteConfig"},
        // The Work menu forwards to the buttons' handlers...
        {Cm(201), "Run"},
        {Cm(202), "Pause"},
        {Cm(203), "Stop"},
        {Cm(204), "ParametersDialog"},
        {Cm(205), "DescriptionDialog"},
        // ...and the File buttons to the menu commands' handlers.
        {Id(102), "OpenData"},
        {Id(103), "SaveData"},
        {Id(106), "PrintGraph"},
        {Id(107), "ShowReport"},
        {Cm(301), "TimeAxisDialog"},
        {Cm(302), "CurrentAxisDialog"},
        {Cm(303), "PotentialDialog"},
        {Cm(304), "CurrentShiftDialog"},
        {Cm(305), "DampingDialog"},
        {Cm(306), "PeriodDialog"},
        {Cm(401), "SetElectrodes 2"},
        {Cm(402), "SetElectrodes 3"},
        {Cm(403), "SetElectrodes 4"},
        {Cm(404), "ToggleElectrodeOffOnPause"},
        {Cm(405), "ToggleStopAtMaxTime"},
        {Cm(501), "InsertMethod"},
        {Cm(502), "DeleteMethod"},
    };
    // The method commands run downwards: k = 0 gives 519 and k = 9 gives 510. The order matters,
    // because the rows are compared with the table one by one.
    for (int k = 0; k <= 9; ++k)
        rows.push_back({Cm(519 - k), "ChooseMethod " + std::to_string(k)});
    // The rows that follow the method commands. The buttons 201 to 205 appear here as
    // notifications, apart from the menu commands with the same numbers above.
    const std::vector<Row> rest = {
        {Cm(601), "PotentialCalibration"},
        {Cm(602), "CurrentCalibration"},
        {Cm(603), "AdcSetup"},
        {Cm(604), "GraphSetupCommand"},
        {Cm(605), "InstrumentSetup"},
        {Id(201), "Run"},
        {Id(202), "Pause"},
        {Id(203), "Stop"},
        {Id(204), "ParametersDialog"},
        {Id(205), "DescriptionDialog"},
        {Tick(), "SamplingStep"},
        {Sized(640, 480), "WindowSized 640 480"},
        {Activated(Activation::ByClick), "WindowActivated 2"},
        {Mouse(Message::LeftButtonDown, 100, 200, true), "LeftButtonDown 100 200 shift"},
        {Mouse(Message::LeftButtonDoubleClick, 101, 201), "LeftButtonDoubleClick 101 201"},
        {Mouse(Message::RightButtonDown, 102, 202), "RightButtonDown 102 202"},
        {Mouse(Message::MouseMove, 103, 203), "MouseMove 103 203"},
        {Mouse(Message::RightButtonUp, 104, 204, false, true), "RightButtonUp 104 204 ctrl"},
        {Cm(105), "PageSetup"},
        {Cm(106), "PrintGraph"},
        {Cm(107), "ShowReport"},
        {Cm(701), "HelpIndex"},
        {Cm(702), "ModuleInfo"},
        {Cm(703), "About"},
    };
    // Appended last, so that the finished list keeps the order of the table.
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

using DispatchTest = ShellTest<ProbeWindow>;

TEST_F(DispatchTest, EveryEventOfTheTableReachesItsHandlerInTheTablesOrder) {
    ProbeWindow& w = Start();
    w.reached.clear();
    const auto rows = ExpectedTable();
    const auto& entries = w.dispatchTable().entries();
    // The loop indexes both lists by the same i, so it may only run when their lengths agree. A
    // new table entry therefore needs a row in ExpectedTable() at the same place.
    ASSERT_EQ(entries.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + ": " + rows[i].handler);
        // Kind and number are compared first, which pins the entry to its position. The event is
        // then sent through the host, which proves that it really arrives at the handler.
        EXPECT_EQ(entries[i].kind, rows[i].event.kind);
        EXPECT_EQ(entries[i].number, rows[i].event.number);
        host.send(rows[i].event);
        EXPECT_EQ(w.take(), rows[i].handler);
    }
}

TEST_F(DispatchTest, EventsOutsideTheTableGoToTheDefaultHandling) {
    ProbeWindow& w = Start();
    w.reached.clear();
    // 509 and 520 lie just outside the method commands 510 to 519, and 101 is known as a command
    // but not as a notification.
    for (const Event& e : {Cm(999), Cm(509), Cm(520), Id(901), Id(101), Cm(0)}) {
        // The lookup takes the kind as well as the number, so a number known under the other kind
        // must not be found.
        EXPECT_FALSE(w.dispatchTable().handles(e.kind, e.number)) << e.number;
        host.send(e);
    }
    // One check after the loop is enough, since a note left by any of the events would still be in
    // the list.
    EXPECT_EQ(w.take(), "");
}

TEST_F(DispatchTest, KeysIssueTheCommandsTheirLabelsName) {
    ProbeWindow& w = Start();
    w.reached.clear();
    // S and Esc both lead to Stop. Each key is tested down to the handler, so a wrong number in
    // the key resource shows up as the wrong handler name.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"R", "Run"},
        {"P", "Pause"},
        {"S", "Stop"},
        {"Esc", "Stop"},
        {"M", "ParametersDialog"},
        {"D", "DescriptionDialog"},
        {"X", "TimeAxisDialog"},
        {"Y", "CurrentAxisDialog"},
        {"V", "PotentialDialog"},
        {"C", "CurrentShiftDialog"},
        {"F2", "OpenData"},
        {"F3", "SaveData"},
        {"F5", "PrintGraph"},
        {"F1", "HelpIndex"},
    };
    for (const auto& [key, handler] : keys) {
        // pressKey tells whether the key has an entry; which handler it led to is seen only from
        // take().
        EXPECT_TRUE(host.pressKey(key)) << key;
        EXPECT_EQ(w.take(), handler) << key;
    }
    // Keys without an entry in the table issue nothing.
    for (const char* key : {"A", "Q", "F4"})
        EXPECT_FALSE(host.pressKey(key)) << key;
    EXPECT_EQ(w.take(), "");
}

TEST_F(DispatchTest, WorkMenuItemKeyAndButtonDoTheSame) {
    ProbeWindow& w = Start();
    w.reached.clear();
    // The number serves both as the menu command and as the button's control number, so 201
    // reaches Run through two different table entries.
    const std::vector<std::pair<int, std::string>> work = {
        {201, "R"}, {202, "P"}, {203, "S"}, {204, "M"}, {205, "D"}};
    for (const auto& [id, key] : work) {
        ASSERT_TRUE(host.chooseMenu(id));
        const std::string byMenu = w.take();
        ASSERT_TRUE(host.pressKey(key));
        const std::string byKey = w.take();
        // The click gives no result to check. A button that led nowhere would leave byButton empty
        // and fail the comparison below.
        host.clickButton(id);
        const std::string byButton = w.take();
        // Without this check three routes that all reach nothing would compare equal and pass.
        EXPECT_FALSE(byMenu.empty());
        EXPECT_EQ(byMenu, byKey) << id;
        EXPECT_EQ(byMenu, byButton) << id;
    }
    // Esc is the second key of Stop.
    host.pressKey("Esc");
    EXPECT_EQ(w.take(), "Stop");
}

TEST_F(DispatchTest, ClosingByTheSystemGoesTheWayOfExit) {
    ProbeWindow& w = Start();
    w.reached.clear();
    // The close box has to end in the same handler as command 109, so that whatever Exit does
    // before closing also happens here.
    host.closeBox();
    EXPECT_EQ(w.take(), "Exit");
}

// The menu resource: every popup, item, text (padding included) and command number.
TEST(MenuResource, TextsAndCommandNumbersAreThoseOfTheMenu) {
    // No main window is started, so the menu is seen as the resource gives it, before the program
    // can check or change any item.
    ScriptedWindowHost host;
    struct Item {
        int command; // 0: separator
        const char* text;
    };
    // Blanks before the key names are part of the texts and must match one for one. The Methods
    // popup holds a single method item, 519, which the dispatch table takes as method 0.
    const std::vector<std::pair<std::string, std::vector<Item>>> expected = {
        {"&File",
         {{101, "&New"},
          {102, "&Open              F2"},
          {103, "&Save              F3"},
          {104, "Save &as..."},
          {0, ""},
          {105, "Page set&up"},
          {106, "&Print               F5"},
          {107, "&Report"},
          {0, ""},
          {108, "&Config write"},
          {0, ""},
          {109, "E&xit"}}},
        {"&Work",
         {{201, "&Run              R"},
          {202, "&Pause          P"},
          {203, "&Stop             S"},
          {0, ""},
          {204, "&Measurement"},
          {205, "&Description"}}},
        {"&Range",
         {{301, "&X axis               X"},
          {302, "&Y axis               Y"},
          {0, ""},
          {303, "&Potential           V"},
          {304, "&Current shift     C"},
          {0, ""},
          {305, "&Damping"},
          {306, "&Measurement period"}}},
        {"&Options",
         {{401, "&2 electrodes"},
          {402, "&3 electrodes"},
          {403, "&4 electrodes"},
          {0, ""},
          {404, "&Electr off if pause"},
          {405, "&Stop if max time"}}},
        {"&Methods", {{501, "&Insert method"}, {502, "&Delete method"}, {0, ""}, {519, "Item"}}},
        {"&Setup",
         {{601, "&Potential calibration"},
          {602, "&Current calibration"},
          {0, ""},
          {603, "&ADC setup"},
          {604, "&Graph setup"},
          {605, "&Instrument..."}}},
        {"&Help", {{701, "&Help index       F1"}, {702, "&Module info"}, {703, "&About..."}}},
    };
    const auto& popups = host.menu().popups();
    // The sizes must agree before the loops run, here for the popups and below for the items of
    // each, because expected is indexed by the same positions.
    ASSERT_EQ(popups.size(), expected.size());
    for (std::size_t p = 0; p < popups.size(); ++p) {
        EXPECT_EQ(popups[p].text, expected[p].first);
        ASSERT_EQ(popups[p].items.size(), expected[p].second.size()) << popups[p].text;
        for (std::size_t i = 0; i < popups[p].items.size(); ++i) {
            const MenuItem& item = popups[p].items[i];
            const Item& want = expected[p].second[i];
            // The separator flag is compared for every item, so a separator that moved or became a
            // command is noticed.
            EXPECT_EQ(item.separator, want.command == 0) << popups[p].text << " " << i;
            // Command and text are compared for real items only; a separator is fully described by
            // its flag.
            if (want.command != 0) {
                EXPECT_EQ(item.command, want.command);
                EXPECT_EQ(item.text, want.text);
            }
        }
    }
}

} // namespace

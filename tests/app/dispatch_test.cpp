// What each event of the main window's table does to the program, seen on the scripted host
// and the recording modules: a dialog or file dialog opened, a check mark flipped, the run
// started or ended, a field of the status strip written, the graph drawn. The menu item, its
// key and its tool button do the same; an event without a row changes nothing. The menu
// resource and the keys are those the operator knows.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/command_ids.h"
#include "framework/qt/qt_program_settings.h"
#include "instrument/program_drivers.h"
#include "instrument/program_injectors.h"
#include "modules/injector_selection.h"
#include "modules/instrument_selection.h"
#include "shell_fixture.h"

namespace {

// Sends single events to a freshly started main window and compares what the program did, written
// as a short text, with the text expected for that event. Prepare brings the window into the state
// a case needs, host.send delivers the event, and Did() turns the difference between two snapshots
// of the scripted host and recording modules into words. The rows table is the shared source of
// expectations: it drives one test per row, supplies the results the keys must match, and is
// checked for completeness against the window's own dispatch table. The last test reads the menu
// resource alone.
Event Cm(int n) {
    return Event::command(n);
}
Event Id(int n) {
    return Event::controlNotification(n);
}
Event Mouse(Message m, int x, int y, bool rightButton = false) {
    Event e = Event::mouse(m, x, y);
    e.rightButton = rightButton;
    return e;
}
Event Activated(Activation a) {
    Event e = Event::message(Message::Activate);
    e.activation = a;
    return e;
}
// Uses timer number 0, the same one Did() looks up to tell "timer on" from "timer off".
Event Tick() {
    Event e = Event::message(Message::Timer);
    e.timerId = 0;
    return e;
}

struct Case {
    // Becomes part of the test's name, so it has to be unique among the rows and made of letters,
    // digits or underscores.
    const char* name;
    Event event;
    // The exact text Did() must return, empty for an event that changes nothing. An effect not
    // listed here fails the test just as an absent one does.
    const char* did;
    // What comes before the event, so that it has something to act on.
    std::vector<Event> before = {};
    // Stored methods in quentaro.ini (Methods menu items).
    int methods = 1;
    // "Setup > Instrument..." has the drivers to choose from.
    bool drivers = false;
};
// The case by its name (in the test's name too, never its bytes).
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// What the program showed and did, at one moment.
struct Seen {
    // Look() fills this struct by position, so a member added or moved here needs the same change
    // there. The logs are kept as counts, as they only have to show growth; timers, menu items and
    // controls are copied, because they change in place.
    std::size_t dialogs, modeless, messages, notes, fileDialogs, helps, colours, fonts, prints,
        drawn, moduleCalls;
    std::map<int, int> timers;
    std::vector<MenuItem> items;
    std::vector<RecordedControl> controls;
    bool destroyed;
};

class DispatchTest : public ShellTest<> {
protected:
    void SetUp() override {
        // Every print dialog is noted and cancelled.
        host.common.printAnswer = [this](PrintRequest&) -> std::unique_ptr<PrintJob> {
            ++printDialogs;
            // No print job means the dialog was cancelled, so a print command ends here and leaves
            // only the count.
            return nullptr;
        };
    }
    // What the program did since the last call, one word or two a change, in a fixed order.
    std::string Did() {
        // Compares the present with the snapshot in seen. The words come in the order of the
        // checks below, not in the order things happened, so expected texts must follow it:
        // dialogs, windows, boxes, note, file dialog, help, colours, fonts, print dialog, timer,
        // modules, menu, fields, drawing, destroyed.
        const Seen now = Look();
        std::vector<std::string> done;
        for (std::size_t i = seen.dialogs; i < now.dialogs; ++i)
            done.push_back("dialog " + host.dialogs[i].templateName);
        for (std::size_t i = seen.modeless; i < now.modeless; ++i)
            done.push_back("window " + host.modelessOpened[i]);
        for (std::size_t i = seen.messages; i < now.messages; ++i)
            done.push_back("box \"" + host.messages[i].text + "\"");
        // From here some logs are compared by count alone: two new notes still give a single
        // "note", while dialogs, windows, boxes and help requests get one entry each.
        if (now.notes != seen.notes)
            done.push_back("note");
        if (now.fileDialogs != seen.fileDialogs)
            done.push_back("file dialog");
        for (std::size_t i = seen.helps; i < now.helps; ++i)
            done.push_back("help " + host.helpRequests()[i]);
        if (now.colours != seen.colours)
            done.push_back("colours");
        if (now.fonts != seen.fonts)
            done.push_back("fonts");
        if (now.prints != seen.prints)
            done.push_back("print dialog");
        // A changed timer list is reported by whether timer 0 is in it now, so a new interval for
        // a running timer also reads "timer on".
        if (now.timers != seen.timers)
            done.push_back(now.timers.count(0) ? "timer on" : "timer off");
        if (now.moduleCalls != seen.moduleCalls)
            done.push_back("modules");
        // Items are compared by their place in the menu. Choosing three electrodes from the
        // initial state clears 401 and marks 402, and as 401 stands first the text is "uncheck
        // 401, check 402". The shorter of the two lists sets the end, so a menu that grew or
        // shrank is not read past its end.
        for (std::size_t i = 0; i < now.items.size() && i < seen.items.size(); ++i) {
            const MenuItem &was = seen.items[i], &is = now.items[i];
            // After an insertion or removal the same place can hold another command; comparing its
            // marks with those of the former item would report changes that did not happen.
            if (was.command != is.command)
                continue;
            if (was.checked != is.checked)
                done.push_back((is.checked ? "check " : "uncheck ") + std::to_string(is.command));
            if (was.grayed != is.grayed)
                done.push_back((is.grayed ? "grey " : "ungrey ") + std::to_string(is.command));
        }
        if (now.items.size() != seen.items.size())
            done.push_back("menu items");
        // Only the text of a control is compared; other changes to it do not show up in the
        // result.
        for (std::size_t i = 0; i < now.controls.size() && i < seen.controls.size(); ++i)
            if (now.controls[i].text != seen.controls[i].text)
                done.push_back("field " + std::to_string(now.controls[i].id));
        if (now.drawn != seen.drawn) {
            // Tells moving an inverted mark from painting: if every new entry in the drawing log
            // starts with "invertRect" the word is "inverted", and a single entry of another kind
            // makes it "drew".
            bool onlyInverted = true;
            for (std::size_t i = seen.drawn; i < now.drawn; ++i)
                onlyInverted = onlyInverted && host.drawLog[i].starts_with("invertRect");
            done.push_back(onlyInverted ? "inverted" : "drew");
        }
        if (now.destroyed != seen.destroyed)
            done.push_back("destroyed");
        // The present becomes the new baseline, so each change is reported once and a second call
        // straight after returns an empty text. Callers use this to throw away what their
        // preparation did.
        seen = now;
        std::string all;
        for (const auto& d : done)
            all += (all.empty() ? "" : ", ") + d;
        return all;
    }
    Seen Look() {
        // The popups are joined into one list in menu order, which gives Did() a fixed place for
        // every item.
        std::vector<MenuItem> items;
        for (const auto& p : host.menu().popups())
            items.insert(items.end(), p.items.begin(), p.items.end());
        return {host.dialogs.size(),
                host.modelessOpened.size(),
                host.messages.size(),
                host.notes.size(),
                host.common.fileRequests.size(),
                host.helpRequests().size(),
                host.common.colorRequests.size(),
                host.common.fontRequests.size(),
                printDialogs,
                host.drawLog.size(),
                instruments.calls.size(),
                host.timers,
                items,
                host.controls,
                host.destroyed};
    }
    // Started, with what the setup did forgotten.
    MainWindow& Begin() {
        // The baseline is still empty at this point, so the Did() below would list the whole
        // startup; its result is dropped on purpose.
        MainWindow& w = Start();
        Resize(800, 600);
        Did();
        return w;
    }
    // A fresh window as the case wants it, with what was done to get there forgotten.
    void Prepare(const Case& c);

    std::size_t printDialogs = 0;
    Seen seen{};
    // The selections below are built from these objects and from the settings in kept. Members are
    // destroyed in reverse order, so the selections go first; keep them declared last.
    DriverRegistry drivers = ProgramDrivers();
    SwitchableInstruments switchable{nullptr};
    std::unique_ptr<QtProgramSettings> kept;
    std::unique_ptr<InstrumentSelection> selection;
    std::unique_ptr<InjectorSelection> injectors;
};

// What comes before some events: a run measuring, a run's points on the graph (a short run
// stopped), the right button pressed on the plot.
const std::vector<Event> running = {Id(201), Tick()};
// The rows copy these event lists while they are being initialised. Globals of one source file are
// initialised in the order they are defined, so the lists must stay above the table.
const std::vector<Event> points = {Id(201), Tick(), Tick(), Tick(), Id(203)};
const std::vector<Event> rightPressed = {Mouse(Message::RightButtonDown, 400, 300)};

// Every row of the table, in the order the window searches it, with what its event does
// from a fresh window (file dialogs and dialogs cancelled, boxes answered OK).
const std::vector<Case> rows = {
    {"Exit", Cm(109), "destroyed"},
    {"New", Cm(101), "drew"},
    {"Open", Cm(102), "file dialog, drew"},
    {"Save", Cm(103), "file dialog", points},
    {"SaveAs", Cm(104), "file dialog"},
    {"ConfigWrite", Cm(108), "drew"},
    // The Work menu does what its buttons do...
    {"RunItem", Cm(201),
     "timer on, modules, grey 502, grey 519, grey 601, grey 602, field 901, drew"},
    {"PauseItem", Cm(202), "modules, grey 502, grey 519, grey 601, grey 602, field 901"},
    {"StopItem", Cm(203),
     "timer off, modules, ungrey 502, ungrey 519, ungrey 601, ungrey 602, field 901, field 903, "
     "field 904, field 905",
     running},
    {"MeasurementItem", Cm(204), "dialog PARAMETERS, modules"},
    {"DescriptionItem", Cm(205), "dialog DESCRIPTION, drew"},
    // ...and the File buttons what their menu items do.
    {"OpenButton", Id(102), "file dialog, drew"},
    {"SaveButton", Id(103), "file dialog", points},
    {"PrintButton", Id(106), "print dialog"},
    {"ReportButton", Id(107), "dialog REPORT, drew"},
    {"TimeAxis", Cm(301), "dialog TIME_AXIS, drew"},
    {"CurrentAxis", Cm(302), "dialog CURRENT_AXIS, modules, drew"},
    {"Potential", Cm(303), "dialog POTENTIAL"},
    {"CurrentShift", Cm(304), "dialog SHIFT"},
    {"Damping", Cm(305), "dialog DAMPING"},
    {"Period", Cm(306), "dialog PERIOD"},
    {"TwoElectrodes", Cm(401), "check 401, uncheck 402", {Cm(402)}},
    {"ThreeElectrodes", Cm(402), "uncheck 401, check 402"},
    {"FourElectrodes", Cm(403), "uncheck 401, check 403"},
    {"ElectrodeOffOnPause", Cm(404), "uncheck 404"},
    {"StopAtMaxTime", Cm(405), "uncheck 405"},
    {"InsertMethod", Cm(501), "dialog METHOD_INSERT"},
    {"DeleteMethod", Cm(502), "dialog METHOD_DELETE", {}, 2},
    {"Method0", Cm(519), "modules, uncheck 518, check 519, drew", {Cm(518)}, 10},
    {"Method1", Cm(518), "modules, check 518, uncheck 519, drew", {}, 10},
    {"Method9", Cm(510), "modules, check 510, uncheck 519, drew", {}, 10},
    {"PotentialCalibration", Cm(601), "dialog CALIBR_POTENTIAL, modules, drew"},
    {"CurrentCalibration", Cm(602), "dialog CALIBR_CURRENT, modules, drew"},
    {"AdcSetup", Cm(603), "dialog ADC_INPUT, modules"},
    {"GraphSetup", Cm(604), "dialog GRAPH_SETUP, drew"},
    {"InstrumentSetup", Cm(605), "dialog INSTRUMENT", {}, 1, true},
    {"RunButton", Id(201),
     "timer on, modules, grey 502, grey 519, grey 601, grey 602, field 901, drew"},
    {"PauseButton", Id(202), "modules, grey 502, grey 519, grey 601, grey 602, field 901"},
    {"StopButton", Id(203),
     "timer off, modules, ungrey 502, ungrey 519, ungrey 601, ungrey 602, field 901, field 903, "
     "field 904, field 905",
     running},
    {"MeasurementButton", Id(204), "dialog PARAMETERS, modules"},
    {"DescriptionButton", Id(205), "dialog DESCRIPTION, drew"},
    {"TimerTick", Tick(), "modules, field 905", running},
    {"TimerTickOutsideARun", Tick(), ""},
    {"ActivatedByClick", Activated(Activation::ByClick), "drew"},
    {"ActivatedByKeyboard", Activated(Activation::ByKeyboardOrProgram), ""},
    {"LeftButtonDown", Mouse(Message::LeftButtonDown, 400, 300),
     "field 903, field 904, field 905, inverted", points},
    {"LeftButtonDownDuringARun", Mouse(Message::LeftButtonDown, 400, 300), "", running},
    {"LeftButtonDoubleClick", Mouse(Message::LeftButtonDoubleClick, 5, 300),
     "dialog CURRENT_AXIS, modules, drew"},
    {"RightButtonDown", Mouse(Message::RightButtonDown, 400, 300), "inverted"},
    {"MouseMove", Mouse(Message::MouseMove, 400, 320, true), "inverted", rightPressed},
    {"RightButtonUp", Mouse(Message::RightButtonUp, 400, 320), "drew", rightPressed},
    {"PageSetup", Cm(105), "dialog PAGE_SETUP"},
    {"Print", Cm(106), "print dialog"},
    {"Report", Cm(107), "dialog REPORT, drew"},
    {"Quantification", Cm(206), "dialog QUANTIFICATION, drew"},
    {"History", Cm(208),
     "box \"The run history has no window here; velmora-tool history list shows it.\""},
    {"HelpIndex", Cm(701), "help QUENTARO.HLP, drew"},
    {"ModuleInfo", Cm(702), "dialog DEVICE_TEST_0, drew"},
    {"About", Cm(703), "dialog ABOUT, drew"},
    // The program's additions, after the table it always had.
    {"PeakTable", Cm(207), "window PEAK_TABLE"},
    {"ScrollTimeAxis", Cm(406), "check 406"},
    {"PeakMarkers", Cm(407), "check 407, drew"},
    {"InjectionTicks", Cm(408), "check 408, drew"},
    {"Sequence", Cm(209),
     "box \"A sequence needs an injection valve: choose one in Setup > Injector... (with Manual "
     "the samples are injected by hand).\""},
    {"InjectorSetup", Cm(606), "dialog INJECTOR", {}, 1, true},
    {"InjectorSetupDuringARun", Cm(606),
     "box \"Stop the measurement before another injector is chosen.\"", running, 1, true},
};

void DispatchTest::Prepare(const Case& c) {
    if (c.methods > 1) {
        // The file has to be there before Begin() so that the window starts with these methods.
        // The record holds the index of the last method, not their number: ten methods are written
        // as 9 and appear as items 519 down to 510.
        ConfigRecord image = DefaultConfigRecord();
        image.lastMethod = static_cast<std::uint8_t>(c.methods - 1);
        WriteConfigFile(image);
    }
    MainWindow& w = Begin();
    if (c.drivers) {
        // The settings live in the test's temporary folder, which keeps each case apart from the
        // others and from the user's own settings.
        kept = std::make_unique<QtProgramSettings>(dir.path());
        selection = std::make_unique<InstrumentSelection>(drivers, switchable, *kept);
        w.setInstrumentSelection(selection.get());
        injectors = std::make_unique<InjectorSelection>(MakeProgramInjector, *kept);
        w.setInjectorSelection(injectors.get());
    }
    // Sent only after the drivers are in place, since a case may need both: the injector setup
    // during a run has its selection first and then a measurement under way.
    for (const Event& e : c.before)
        host.send(e);
    // Forgets the preparation, so the next call reports the tested event alone.
    Did();
}

// The row of an event.
const Case& RowOf(const Event& e) {
    // The first match wins, so for an event with several cases the plain one must stand first:
    // command 606 finds InjectorSetup, not the case during a run. The kind is compared too,
    // because command 201 and button 201 are separate rows.
    for (const Case& c : rows)
        if (c.event.kind == e.kind && c.event.number == e.number)
            return c;
    throw std::logic_error("no row for " + std::to_string(e.number));
}

class EveryRow : public DispatchTest, public testing::WithParamInterface<Case> {};

TEST_P(EveryRow, DoesWhatItsCommandSays) {
    Prepare(GetParam());
    host.send(GetParam().event);
    EXPECT_EQ(Did(), GetParam().did);
}

INSTANTIATE_TEST_SUITE_P(Dispatch, EveryRow, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });
// The table has one row an event, so the order it is searched in decides nothing, and every
// row is one of those above (methods 2 to 8 as 0, 1 and 9, the size message below): no event
// does something untested.
TEST_F(DispatchTest, EveryRowOfTheTableIsOneOfThoseTestedAndNoEventHasTwo) {
    MainWindow& w = Begin();
    std::set<std::pair<EventKind, int>> tested;
    // A set, as some events have two cases, such as the timer tick inside and outside a run; both
    // count as one table row.
    for (const Case& c : rows)
        tested.insert({c.event.kind, c.event.number});
    for (int k = 2; k <= 8; ++k)
        tested.insert({EventKind::Command, cmd::MethodItem(k)});
    tested.insert({EventKind::Message, static_cast<int>(Message::Size)}); // the test below
    // Inserting a pair that is already there returns false in second, which is how a doubled row
    // is found.
    std::set<std::pair<EventKind, int>> inTable;
    for (const auto& entry : w.dispatchTable().entries())
        EXPECT_TRUE(inTable.insert({entry.kind, entry.number}).second)
            << "two rows for " << entry.number;
    // The two loops check both directions: the first finds a tested event the table lacks, the
    // second a table row that no case covers.
    for (const auto& [kind, number] : tested)
        EXPECT_TRUE(inTable.count({kind, number})) << "no row for " << number;
    for (const auto& [kind, number] : inTable)
        EXPECT_TRUE(tested.count({kind, number})) << "untested row for " << number;
    // The cases above name 62 different events; with methods 2 to 8 and the size message that
    // makes 62 + 7 + 1 = 70.
    EXPECT_EQ(w.dispatchTable().entries().size(), 70u);
}

TEST_F(DispatchTest, EventsOutsideTheTableChangeNothing) {
    MainWindow& w = Begin();
    // 509 and 520 lie just outside the method items 510 to 519. 101 has a row as a command but
    // none as a button, so the kind of event matters as well as its number.
    for (const Event& e : {Cm(999), Cm(509), Cm(520), Id(901), Id(101), Cm(0)}) {
        EXPECT_FALSE(w.dispatchTable().handles(e.kind, e.number)) << e.number;
        host.send(e);
        EXPECT_EQ(Did(), "") << e.number;
    }
}

// The size message sets the rectangle the graph is painted in, and draws nothing itself.
TEST_F(DispatchTest, TheSizeMessageTakesTheGraphToTheNewSize) {
    MainWindow& w = Begin();
    auto painted = [&w] {
        std::vector<std::string> log;
        // The drawing context reports 800 by 600 on every call, so a difference between two
        // paintings can only come from the size message. It writes to its own log, which leaves
        // the host's drawing log and Did() untouched.
        RecordingDrawContext dc(log, {800, 600});
        w.paint(dc);
        return log;
    };
    const auto at800 = painted();
    Did();
    Resize(640, 480);
    EXPECT_EQ(Did(), "");
    EXPECT_NE(painted(), at800);
    Resize(800, 600);
    // Going back gives the very same drawing, so nothing of the smaller size may stay behind in
    // the window.
    EXPECT_EQ(painted(), at800);
}

// Each key does what the menu item its label names does, from the same state.
struct Key {
    const char* key;
    int command;
};
void PrintTo(const Key& k, std::ostream* os) {
    *os << k.key;
}
class EveryKey : public DispatchTest, public testing::WithParamInterface<Key> {};

TEST_P(EveryKey, DoesWhatItsMenuItemDoes) {
    // The expectation is taken from the menu item's row, together with its preparation: F3 gets a
    // finished run to save, S and Esc a run to stop.
    const Case& item = RowOf(Cm(GetParam().command));
    Prepare(item);
    // True means the key was found among the accelerators; without this check a dead key would be
    // told only by the differing text.
    EXPECT_TRUE(host.pressKey(GetParam().key));
    EXPECT_EQ(Did(), item.did);
}

// The key itself names the test, which works as long as it consists of letters and digits, like
// "Esc" or "F2".
INSTANTIATE_TEST_SUITE_P(
    Dispatch, EveryKey,
    testing::Values(Key{"R", cmd::Run}, Key{"P", cmd::Pause}, Key{"S", cmd::Stop},
                    Key{"Esc", cmd::Stop}, Key{"M", cmd::Measurement}, Key{"D", cmd::Description},
                    Key{"X", cmd::TimeAxis}, Key{"Y", cmd::CurrentAxis}, Key{"V", cmd::Potential},
                    Key{"C", cmd::CurrentShift}, Key{"F2", cmd::Open}, Key{"F3", cmd::Save},
                    Key{"F5", cmd::Print}, Key{"F1", cmd::HelpIndex}, Key{"T", cmd::PeakTable}),
    [](const testing::TestParamInfo<Key>& info) { return std::string(info.param.key); });

TEST_F(DispatchTest, KeysWithoutARowDoNothing) {
    Begin();
    // pressKey must refuse these, and the empty text shows that the refusal has no effect of its
    // own.
    for (const char* key : {"A", "Q", "F4"}) {
        EXPECT_FALSE(host.pressKey(key)) << key;
        EXPECT_EQ(Did(), "") << key;
    }
}

TEST_F(DispatchTest, WorkMenuItemKeyAndButtonDoTheSame) {
    const std::vector<std::pair<int, std::string>> work = {
        {cmd::Run, "R"},         {cmd::Pause, "P"},       {cmd::Stop, "S"},
        {cmd::Measurement, "M"}, {cmd::Description, "D"},
    };
    Begin();
    for (const auto& [id, key] : work) {
        SCOPED_TRACE(key);
        std::vector<std::string> did;
        // Way 0 is the menu item, 1 the key and 2 the tool button. All three run in the same
        // window, so each pass has to leave it as it found it.
        for (int way = 0; way < 3; ++way) {
            // Stop needs a run to end. It is started before the Did() below, so the start does not
            // count as an effect of Stop.
            if (id == cmd::Stop)
                host.clickButton(cmd::Run);
            Did();
            if (way == 0)
                ASSERT_TRUE(host.chooseMenu(id));
            else if (way == 1)
                ASSERT_TRUE(host.pressKey(key));
            else
                host.clickButton(id);
            did.push_back(Did());
            // Back at rest: the run ended, its data let go.
            host.clickButton(cmd::Stop);
            // Answers No to a box that New may raise about the run's data. The list is emptied
            // afterwards so that no leftover answer reaches a box in the next pass.
            host.answers = {IDNO};
            host.chooseMenu(cmd::New);
            host.answers.clear();
        }
        // Three ways that all do nothing would also agree with each other, so the first must have
        // had an effect.
        EXPECT_NE(did[0], "");
        EXPECT_EQ(did[1], did[0]) << "key";
        EXPECT_EQ(did[2], did[0]) << "button";
    }
}

TEST_F(DispatchTest, ClosingByTheSystemGoesTheWayOfExit) {
    Begin();
    host.closeBox();
    EXPECT_EQ(Did(), "destroyed");
}

// The menu resource: every popup, item, text (padding included) and command number.
TEST(MenuResource, TextsAndCommandNumbersAreThoseOfTheMenu) {
    // No main window is started here, so the menu is as the resource gives it: Methods still has
    // the single entry "Item" under 519, before any stored method names are put in.
    ScriptedWindowHost host;
    struct Item {
        int command; // 0: separator
        const char* text;
    };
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
          {205, "&Description"},
          {207, "Peak &table     T"},
          {209, "Seq&uence..."}}},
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
          {405, "&Stop if max time"},
          {406, "Scroll &time axis"},
          {407, "&Mark peaks"},
          {408, "&Injection ticks"}}},
        {"&Methods", {{501, "&Insert method"}, {502, "&Delete method"}, {0, ""}, {519, "Item"}}},
        {"&Setup",
         {{601, "&Potential calibration"},
          {602, "&Current calibration"},
          {0, ""},
          {603, "&ADC setup"},
          {604, "&Graph setup"},
          {605, "&Instrument..."},
          {606, "In&jector..."}}},
        {"&Help", {{701, "&Help index       F1"}, {702, "&Module info"}, {703, "&About..."}}},
    };
    const auto& popups = host.menu().popups();
    // A fatal check, because the loop indexes the expected list by the same position; the one on
    // the item count inside the loop does the same for each popup.
    ASSERT_EQ(popups.size(), expected.size());
    for (std::size_t p = 0; p < popups.size(); ++p) {
        EXPECT_EQ(popups[p].text, expected[p].first);
        ASSERT_EQ(popups[p].items.size(), expected[p].second.size()) << popups[p].text;
        for (std::size_t i = 0; i < popups[p].items.size(); ++i) {
            const MenuItem& item = popups[p].items[i];
            const Item& want = expected[p].second[i];
            EXPECT_EQ(item.separator, want.command == 0) << popups[p].text << " " << i;
            // For a separator only the flag is compared; its command and text are left open.
            if (want.command != 0) {
                EXPECT_EQ(item.command, want.command);
                EXPECT_EQ(item.text, want.text);
            }
        }
    }
}

} // namespace

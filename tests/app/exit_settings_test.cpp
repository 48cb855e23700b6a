// Exit and the settings typed in: when the operator changed methods or settings since the
// start (or the last Config write), Exit asks whether to write them (Yes writes, No leaves
// the file, Cancel stays); with nothing changed it asks nothing and writes nothing, also
// where quentaro.ini could not be read at the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/file_io.h"
#include "datafile/data_file.h"
#include "framework/command_ids.h"
#include "shell_fixture.h"
#include "support/settings_arrange.h"

namespace {

// Each case here brings up a main window on a scripted host, makes a change, chooses Exit, and
// then looks at the boxes shown, whether the window was destroyed and what is on disk. One test
// crosses a table of changes with the three possible answers, one runs cases that must pass
// silently, and one makes the write itself fail. The table cases use a Session each, so no file,
// message or queued answer passes from one to the next. Messages are cleared just before Exit, so
// the counts cover Exit alone.
const char* const question = "Methods or settings not written. Write the configuration?";

using ExitSettingsTest = ShellTest<>;

// One program session of its own for each case of a table: its folder, host and window.
struct Session : ShellTest<> {
    // GoogleTest declares TestBody pure virtual, so without this empty body a Session could not be
    // created as a plain local object. The framework does not run such an object, so it would not
    // call SetUp or TearDown on it either.
    void TestBody() override {}
    using ShellTest<>::Start;
    using ShellTest<>::WriteConfigFile;
    using ShellTest<>::dir;
    using ShellTest<>::host;
    using ShellTest<>::window;
};

// A data file of two points measured at 0.5 s and 250 mV, opened through File > Open.
void OpenDataFile(ScriptedWindowHost& host, const std::string& folder) {
    // Starting from the defaults leaves the period and the potential as the only fields set apart;
    // 250 mV differs from the default 100 mV, which lets a caller see that the file's parameters
    // were taken over.
    ParameterRecord measured = DefaultParameterRecord();
    measured.period = Real6::of(0.5);
    measured.potentialText.set("250 mV");
    PointCollection points;
    points.append(DataPoint{Real6::of(0), Real6::of(1e-7)});
    points.append(DataPoint{Real6::of(0.5), Real6::of(2e-7)});
    const std::string file = folder + "/run1.fia";
    // The write returns an error or nothing, so false means success. A failed ASSERT leaves only
    // this helper, and the calling test runs on.
    ASSERT_FALSE(WriteDataFile(file, points, measured));
    // The dialog's answer has to be queued before the command, which asks for a file name while it
    // runs.
    host.common.fileAnswers.push_back(FileDialogResult{file, folder, "run1.fia", 1});
    ASSERT_TRUE(host.chooseMenu(cmd::Open));
    // This counts all messages since the host was made or last cleared, so call the helper before
    // anything else has shown a box.
    ASSERT_EQ(host.messages.size(), 0u);
}

void InsertMethod(ScriptedWindowHost& host, const std::string& name) {
    // The script is stored in the host and outlives this call, so it captures the name by value.
    host.dialogScripts["METHOD_INSERT"] = [name](ScriptedDialog& d) {
        d.type(101, name);
        d.press(IDOK);
    };
    host.chooseMenu(cmd::InsertMethod);
}

TEST_F(ExitSettingsTest, ChangedSettingsAreAskedForAndTheAnswerDecides) {
    struct Change {
        const char* what;
        bool withFile; // a quentaro.ini written before the change
        std::function<void(MainWindow&, ScriptedWindowHost&)> make;
    };
    const Change changes[] = {
        {"a method inserted, no file", false,
         [](MainWindow&, ScriptedWindowHost& h) { InsertMethod(h, "Glucose"); }},
        {"a method inserted", true,
         [](MainWindow&, ScriptedWindowHost& h) { InsertMethod(h, "Glucose"); }},
        {"a working parameter", true,
         [](MainWindow& w, ScriptedWindowHost&) { SetPotentialText(w.settings, "250 mV"); }},
        {"an option from the menu", false,
         [](MainWindow&, ScriptedWindowHost& h) { h.chooseMenu(cmd::StopAtMaxTime); }},
        {"a parameter typed after a data file was opened", true,
         [](MainWindow& w, ScriptedWindowHost& h) {
             OpenDataFile(h, w.settings.startDirectory());
             w.settings.SetDamping(80);
         }},
    };
    const struct {
        int answer;
        bool destroyed, written;
    } answers[] = {{IDYES, true, true}, {IDNO, true, false}, {IDCANCEL, false, false}};
    for (const Change& c : changes) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(c.what) + ", answer " + std::to_string(a.answer));
            Session session;
            auto& host = session.host;
            if (c.withFile)
                session.WriteConfigFile(DefaultConfigRecord());
            const std::string file = session.dir.file(configFileName);
            const ReadResult before = ReadWholeFile(file);
            MainWindow& w = session.Start();
            c.make(w, host);
            const ConfigRecord expected = ConfigRecordToWrite(
                w.settings.config(), w.settings.parameters(), w.settings.options());
            host.messages.clear();
            host.answers = {a.answer};
            host.chooseMenu(cmd::Exit);

            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, question);
            EXPECT_EQ(host.messages[0].caption, "Velmora");
            EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNoCancel);
            EXPECT_EQ(host.destroyed, a.destroyed);
            const ReadResult after = ReadWholeFile(file);
            if (a.written) {
                EXPECT_EQ(after.bytes, BytesOf(expected));
            } else {
                EXPECT_EQ(after.bytes, before.bytes) << "nothing written without a Yes";
            }
        }
    }
}

TEST_F(ExitSettingsTest, NothingToLoseAsksNothing) {
    const std::function<void(MainWindow&, ScriptedWindowHost&)> cases[] = {
        [](MainWindow&, ScriptedWindowHost&) {}, // the defaults and no file
        [](MainWindow&, ScriptedWindowHost& h) { // written before Exit
            InsertMethod(h, "Lactate");
            h.chooseMenu(cmd::ConfigWrite);
        },
        [](MainWindow&, ScriptedWindowHost& h) { // changed and changed back
            h.chooseMenu(cmd::StopAtMaxTime);
            h.chooseMenu(cmd::StopAtMaxTime);
        },
        [](MainWindow& w, ScriptedWindowHost& h) { // a data file opened, nothing typed
            OpenDataFile(h, w.settings.startDirectory());
            ASSERT_EQ(w.settings.parameters().potentialText.str(), "250 mV");
        },
        [](MainWindow& w, ScriptedWindowHost&) { // a run's date and time alone
            w.settings.StampRunStart();
            ASSERT_NE(w.settings.parameters().dateText.str(),
                      DefaultParameterRecord().dateText.str());
        },
    };
    for (const auto& make : cases) {
        Session session;
        auto& host = session.host;
        MainWindow& w = session.Start();
        make(w, host);
        const auto entries = session.dir.entries();
        host.messages.clear();
        host.chooseMenu(cmd::Exit);
        EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
        EXPECT_TRUE(host.destroyed);
        EXPECT_EQ(session.dir.entries(), entries) << "nothing written";
    }
}

// A quentaro.ini that cannot be read is said at the start, and the program starts with the
// defaults: that is no change of the operator's. Only what is changed afterwards is asked for.
TEST_F(ExitSettingsTest, AFileThatCouldNotBeReadIsNoChangeButAnEditAfterIs) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> spoil;
    } files[] = {
        {"cut short", [](const std::string& path) { std::ofstream(path) << "quentaro"; }},
        {"a folder in its place",
         [](const std::string& path) { std::filesystem::create_directory(path); }},
    };
    for (const auto& f : files) {
        for (const bool edit : {false, true}) {
            SCOPED_TRACE(std::string(f.what) + (edit ? ", a method inserted" : ", no edit"));
            Session session;
            auto& host = session.host;
            f.spoil(session.dir.file(configFileName));
            session.Start();
            ASSERT_FALSE(host.messages.empty()) << "the start says the file could not be read";
            if (edit)
                InsertMethod(host, "Glucose");
            host.messages.clear();
            host.answers = {IDNO};
            host.chooseMenu(cmd::Exit);
            EXPECT_TRUE(host.destroyed);
            if (edit) {
                ASSERT_EQ(host.messages.size(), 1u);
                EXPECT_EQ(host.messages[0].text, question);
            } else {
                EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
            }
        }
    }
}

TEST_F(ExitSettingsTest, AFailedWriteAtExitIsReportedAndTheProgramStays) {
    MainWindow& w = Start();
    InsertMethod(host, "Glucose");
    // The start directory has gone since the start (another program removed it).
    w.settings.SetStartDirectory(dir.file("gone"));
    host.messages.clear();
    host.answers = {IDYES};
    host.chooseMenu(cmd::Exit);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, question);
    EXPECT_NE(host.messages[1].text.find("could not be written: No such file or directory"),
              std::string::npos)
        << host.messages[1].text;
    EXPECT_FALSE(host.destroyed);
    EXPECT_EQ(w.settings.config().lastMethod, 1) << "the inserted method is still there";
}

} // namespace

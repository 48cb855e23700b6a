// The run journal in the window: it holds every sample of the run from Run until the data
// are saved or knowingly discarded, and a program started where one ended without closing its
// run offers that run back, as it was at its last sample.
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>

#include "core/file_io.h"
#include "datafile/run_journal.h"
#include "measurement/run_fixture.h"
#include "quantification/quantification_dialog.h"
#include "support/settings_arrange.h"

namespace {

class RunJournalTest : public RunTest {
protected:
    void SetUp() override { cwd_ = CurrentDirectory(); }
    void TearDown() override { ChangeDirectory(cwd_); }

    // Run, `ticks` samples, Stop: a finished, unsaved run.
    void MeasureAndStop(int ticks) {
        host.clickButton(cmd::Run);
        for (int i = 0; i < ticks; ++i)
            Tick();
        host.clickButton(cmd::Stop);
    }
    std::vector<std::string> JournalFiles() const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().extension() == ".journal")
                found.push_back(e.path().string());
        return found;
    }
    // What the journal holds on disk, once its writer has written everything handed to it.
    std::optional<JournalContents> Journalled() const {
        if (window)
            window->journal.Sync();
        const auto files = JournalFiles();
        if (files.size() != 1)
            return std::nullopt;
        const ReadResult r = ReadWholeFile(files[0]);
        return ParseJournal(r.bytes.data(), r.bytes.size());
    }
    // The program ends without closing its run (a crash) and starts again in its folder.
    MainWindow& CrashAndStartAgain(std::deque<int> answers) {
        window.reset();
        host = ScriptedWindowHost{};
        host.answers = std::move(answers);
        return StartWindow();
    }

    std::string cwd_;
};

TEST_F(RunJournalTest, EverySampleAndEveryParameterChangeIsJournalled) {
    MainWindow& w = StartWindow();
    host.clickButton(cmd::Run);
    Tick();
    Tick();
    // The potential changed during the run: the journal follows what the window holds.
    SetPotentialText(w.settings, "250 mV");
    Tick();
    const auto j = Journalled();
    ASSERT_TRUE(j);
    ASSERT_EQ(j->points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(j->points[i].time, w.document.points().points()[i].time);
        EXPECT_EQ(j->points[i].current, w.document.points().points()[i].current);
    }
    EXPECT_EQ(std::memcmp(&j->parameters, &w.settings.parameters(), sizeof(ParameterRecord)), 0);
    EXPECT_FALSE(w.settings.parameters().dateText.str().empty()) << "stamped before";
}

TEST_F(RunJournalTest, AJournalThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn) {
    MainWindow& w = StartWindow();
    // The folder has gone since the start (another program removed it): no journal can be
    // made beside quentaro.ini.
    std::filesystem::remove_all(dir.path());
    host.messages.clear();
    host.clickButton(cmd::Run);
    for (int i = 0; i < 5; ++i)
        Tick();
    // A note that waits for no one, and the status strip: no box holds the run.
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    ASSERT_EQ(host.notes.size(), 1u) << "once a run, not once a sample";
    const std::string& said = host.notes[0].text;
    EXPECT_EQ(said.find("The run journal " + dir.path() + "/velmora-run-"), 0u) << said;
    EXPECT_NE(said.find("The run goes on, unprotected against a crash."), std::string::npos)
        << said;
    EXPECT_EQ(host.controlText(status::Notice), said);
    EXPECT_EQ(host.controlText(status::Activity), "Measuring");
    EXPECT_EQ(w.document.points().pointCount(), 5u) << "the run measures on";
    host.clickButton(cmd::Stop);
    EXPECT_EQ(host.notes.size(), 1u);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(RunJournalTest, TheJournalGoesExactlyWhenTheDataAreSavedOrDiscarded) {
    struct Ending {
        const char* what;
        std::function<void(ScriptedWindowHost&, const TempDir&)> act;
        bool kept;
    };
    const Ending endings[] = {
        {"Stop alone", [](ScriptedWindowHost&, const TempDir&) {}, true},
        {"saved",
         [](ScriptedWindowHost& host, const TempDir& dir) {
             host.common.fileAnswers.push_back(
                 FileDialogResult{dir.file("run.fia"), dir.path(), "run.fia", 1});
             host.chooseMenu(cmd::SaveAs);
         },
         false},
        {"exported as text only",
         [](ScriptedWindowHost& host, const TempDir& dir) {
             host.common.fileAnswers.push_back(
                 FileDialogResult{dir.file("run.txt"), dir.path(), "run.txt", 2});
             host.chooseMenu(cmd::SaveAs);
         },
         true},
        {"New, not saved",
         [](ScriptedWindowHost& host, const TempDir&) {
             host.answers = {IDNO};
             host.chooseMenu(cmd::New);
         },
         false},
        {"New, cancelled",
         [](ScriptedWindowHost& host, const TempDir&) {
             host.answers = {IDCANCEL};
             host.chooseMenu(cmd::New);
         },
         true},
        {"Open, not saved",
         [](ScriptedWindowHost& host, const TempDir&) {
             host.answers = {IDNO};
             host.common.fileAnswers.push_back(std::nullopt);
             host.chooseMenu(cmd::Open);
         },
         false},
        {"Exit, not saved",
         [](ScriptedWindowHost& host, const TempDir&) {
             host.answers = {IDNO, IDNO};
             host.chooseMenu(cmd::Exit);
         },
         false},
        {"Exit, cancelled",
         [](ScriptedWindowHost& host, const TempDir&) {
             host.answers = {IDCANCEL};
             host.chooseMenu(cmd::Exit);
         },
         true},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        window.reset();
        host = ScriptedWindowHost{};
        for (const auto& f : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(f.path());
        StartWindow();
        MeasureAndStop(2);
        ASSERT_EQ(JournalFiles().size(), 1u);
        e.act(host, dir);
        EXPECT_EQ(JournalFiles().size(), e.kept ? 1u : 0u);
        ChangeDirectory(cwd_);
    }
}

TEST_F(RunJournalTest, ANewRunReplacesTheJournalOfTheRunBefore) {
    StartWindow();
    MeasureAndStop(3);
    host.answers = {IDNO}; // the earlier run is knowingly discarded
    host.clickButton(cmd::Run);
    Tick();
    const auto j = Journalled();
    ASSERT_TRUE(j) << JournalFiles().size() << " journals";
    EXPECT_EQ(j->points.size(), 1u);
}

TEST_F(RunJournalTest, AfterACrashTheRunIsOfferedAndYesRestoresItAsUnsavedData) {
    MainWindow& first = StartWindow();
    host.clickButton(cmd::Run);
    for (int i = 0; i < 4; ++i)
        Tick();
    const std::vector<DataPoint> measured(first.document.points().points().begin(),
                                          first.document.points().points().end());
    const ParameterRecord parameters = first.settings.parameters();
    const auto journal = JournalFiles();

    MainWindow& w = CrashAndStartAgain({IDYES});
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "The run of " + parameters.dateText.str() + " " +
                                         parameters.timeText.str() +
                                         " with 4 points was not saved. Restore it?");
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNo);
    ASSERT_EQ(w.document.points().pointCount(), measured.size());
    for (std::size_t i = 0; i < measured.size(); ++i) {
        EXPECT_EQ(w.document.points().points()[i].time, measured[i].time);
        EXPECT_EQ(w.document.points().points()[i].current, measured[i].current);
    }
    EXPECT_EQ(std::memcmp(&w.settings.parameters(), &parameters, sizeof parameters), 0);
    EXPECT_TRUE(w.document.dataNotSaved());
    EXPECT_TRUE(w.document.noFileName());
    EXPECT_EQ(host.caption, "Velmora");
    EXPECT_EQ(w.acquisition.state(), RunState::Idle);
    EXPECT_EQ(JournalFiles(), journal) << "it protects the restored run until it is saved";

    // Crashing again offers it again; No discards it for good.
    MainWindow& again = CrashAndStartAgain({IDNO});
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(again.document.points().pointCount(), 0u);
    EXPECT_TRUE(JournalFiles().empty());
    MainWindow& last = CrashAndStartAgain({});
    EXPECT_TRUE(host.messages.empty()) << "nothing left to offer";
    EXPECT_FALSE(last.document.dataNotSaved());
}

TEST_F(RunJournalTest, ASaveDuringTheRunKeepsJournallingAndACrashRestoresEveryPoint) {
    struct Case {
        const char* what;
        int ticksAfterSave; // then Stop, or a crash while it measures
        bool stop;
        std::size_t journalled; // 0: no journal left
    };
    const Case cases[] = {
        {"Run, Pause, Save, Run, Stop", 3, true, 5},
        {"Run, Pause, Save, Stop: all of it saved", 0, true, 0},
        {"Run, Pause, Save, Run, crash", 3, false, 5}, // last: the rig stays claimed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        host = ScriptedWindowHost{};
        for (const auto& f : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(f.path());
        MainWindow& w = StartWindow();
        host.clickButton(cmd::Run);
        Tick();
        Tick();
        host.clickButton(cmd::Pause);
        host.common.fileAnswers.push_back(
            FileDialogResult{dir.file("run.fia"), dir.path(), "run.fia", 1});
        host.chooseMenu(cmd::SaveAs);
        ASSERT_FALSE(w.document.noFileName()) << "saved";
        ASSERT_EQ(JournalFiles().size(), 1u) << "the run goes on: so does its journal";
        if (c.ticksAfterSave > 0) {
            host.clickButton(cmd::Run);
            for (int i = 0; i < c.ticksAfterSave; ++i)
                Tick();
        }
        if (c.stop)
            host.clickButton(cmd::Stop);
        const std::vector<DataPoint> measured(w.document.points().points().begin(),
                                              w.document.points().points().end());
        // Points measured after the Save are not in the file: Exit and New must ask again.
        EXPECT_EQ(w.document.dataNotSaved(), c.ticksAfterSave > 0);
        const auto j = Journalled();
        if (c.journalled == 0) {
            EXPECT_TRUE(JournalFiles().empty());
            ChangeDirectory(cwd_);
            continue;
        }
        ASSERT_TRUE(j);
        EXPECT_EQ(j->points.size(), c.journalled);
        if (c.stop) {
            ChangeDirectory(cwd_);
            continue;
        }
        MainWindow& again = CrashAndStartAgain({IDYES});
        ASSERT_EQ(again.document.points().pointCount(), measured.size());
        for (std::size_t i = 0; i < measured.size(); ++i) {
            EXPECT_EQ(again.document.points().points()[i].time, measured[i].time) << i;
            EXPECT_EQ(again.document.points().points()[i].current, measured[i].current) << i;
        }
        ChangeDirectory(cwd_);
    }
}

TEST_F(RunJournalTest, WhatAJournalNeverFinishedLeftIsRemovedAtStart) {
    dir.write(".velmora-run-abcdef", {'v'}); // a program ended while making its journal
    dir.write("velmora-run-qwerty.journal", {'x', '\n'}); // no run in it
    dir.write("run.fia", {1, 2, 3});                      // not a journal at all
    StartWindow();
    EXPECT_TRUE(host.messages.empty()) << "nothing to offer";
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"run.fia"});
}

} // namespace

// The sample list and quantification settings of an unsaved run are kept beside its journal:
// a crash brings them back with the run, and saving the data takes them away with it.
TEST_F(RunJournalTest, AfterACrashTheRunComesBackWithItsSampleListAndSettings) {
    using namespace quantification;
    MainWindow& first = StartWindow();
    SampleList list;
    list.unit = "mg/L";
    list.rows = {{"S1", SampleType::standard, 1.0, false},
                 {"Flu\xC3\x9F", SampleType::sample, std::nullopt, false}};
    first.quantification.sampleList = list;
    host.clickButton(cmd::Run);
    for (int i = 0; i < 4; ++i)
        Tick();
    host.dialogScripts["QUANTIFICATION"] = [](ScriptedDialog& d) {
        d.select(quantification::window::modelList, 2);
        d.press(quantification::window::closeButton);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));

    MainWindow& w = CrashAndStartAgain({IDYES});
    ASSERT_EQ(w.document.points().pointCount(), 4u);
    EXPECT_EQ(w.quantification.sampleList, list);
    EXPECT_EQ(w.quantification.quantifySettings.model, Model::quadratic);
    const auto beside = [&] {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().string().find("velmora-run-") != std::string::npos &&
                e.path().extension() != ".journal")
                found.push_back(e.path().filename().string());
        return found;
    };
    EXPECT_EQ(beside().size(), 2u);

    // Saved, the run takes its list and settings beside its own file; the journal's go.
    host.common.fileAnswers.push_back(
        FileDialogResult{dir.file("kept.fia"), dir.path(), "kept.fia", 1});
    ASSERT_TRUE(host.chooseMenu(cmd::SaveAs));
    EXPECT_TRUE(beside().empty());
    EXPECT_TRUE(std::filesystem::exists(dir.file("kept.samples.csv")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("kept.quantification.json")));
}

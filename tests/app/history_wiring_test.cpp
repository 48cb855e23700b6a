// The program's history on the main window: a run saved with its file's SHA-256, its sample
// list and the results the Quantification window made; results made after the save recorded
// once; a calibration saved with its corrections before and after; a Config write with what
// it changed; a printout into a PDF file, tied to its run. Each into a real SQLite store
// through the writer's thread, as the program does it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/shell_fixture.h"
#include "calibration/potential_calibration_dialog.h"
#include "core/file_io.h"
#include "framework/command_ids.h"
#include "framework/qt/qt_print_job.h"
#include "history/program_history.h"
#include "history/sha256.h"
#include "history/sqlite_database.h"
#include "quantification/injection_run.h"
#include "quantification/quantification_dialog.h"
#include "quantification/sample_list.h"

namespace {

using namespace std::chrono_literals;

class HistoryWiring : public ShellTest<> {
protected:
    void SetUp() override {
        cwd_ = CurrentDirectory();
        history::WriterOptions options;
        options.localPath = dir.file("velmora-history.sqlite");
        options.retry = 50ms;
        recorder = std::make_unique<history::ProgramHistory>(options);
        Start().setHistory(recorder.get());
        dir.write("run1.fia", fixture::InjectionRunFile(fixture::FourStandardsTwoSamples()));
        ASSERT_FALSE(quantification::SaveSampleList(dir.file("run1.samples.csv"),
                                                    fixture::FourStandardsTwoSamplesList()));
    }
    void TearDown() override {
        window.reset();
        ChangeDirectory(cwd_);
    }
    void Open(const std::string& name) {
        host.common.fileAnswers.push_back(FileDialogResult{dir.file(name), dir.path(), name, 1});
        ASSERT_TRUE(host.chooseMenu(cmd::Open));
    }
    void SaveAs(const std::string& name) {
        host.common.fileAnswers.push_back(FileDialogResult{dir.file(name), dir.path(), name, 1});
        ASSERT_TRUE(host.chooseMenu(cmd::SaveAs));
    }
    void Quantify() {
        host.dialogScripts["QUANTIFICATION"] = [](ScriptedDialog& d) {
            d.press(quantification::window::closeButton);
        };
        ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    }
    // What the store holds once the writer has written everything handed to it.
    history::Store& Stored() {
        EXPECT_TRUE(recorder->writer().WaitUntilWritten(10s));
        store = std::make_unique<history::Store>(
            std::make_unique<history::SqliteDatabase>(dir.file("velmora-history.sqlite")));
        return *store;
    }
    std::vector<std::string> Actions(history::Store& s) {
        std::vector<std::string> actions;
        for (const history::Event& e : s.Events())
            actions.push_back(e.action);
        return actions;
    }

    std::string cwd_;
    std::unique_ptr<history::ProgramHistory> recorder;
    std::unique_ptr<history::Store> store;
};

TEST_F(HistoryWiring, ASavedRunIsRecordedWithItsBytesHashSamplesAndTheWindowsResults) {
    Open("run1.fia");
    Quantify(); // an opened file quantified: its results recorded at once, on the file as it is
    SaveAs("run2.fia");
    Quantify(); // nothing new: the same results are not recorded again
    history::Store& s = Stored();
    ASSERT_EQ(Actions(s), (std::vector<std::string>{"run quantified", "run saved"}));
    const std::vector<history::RunSummary> runs = s.Runs({});
    ASSERT_EQ(runs.size(), 2u);
    const std::optional<history::RunEntry> saved = s.LoadRun(runs[0].id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->path, dir.file("run2.fia"));
    const ReadResult bytes = ReadWholeFile(dir.file("run2.fia"));
    EXPECT_EQ(saved->sha256, history::Sha256Hex({reinterpret_cast<const char*>(bytes.bytes.data()),
                                                 bytes.bytes.size()}));
    EXPECT_EQ(saved->operatorName, history::LoginName());
    EXPECT_EQ(saved->samples.size(), 6u);
    EXPECT_EQ(saved->samples[4].name, "A");
    ASSERT_EQ(saved->results.size(), 6u);
    EXPECT_TRUE(saved->results[4].concentration.has_value());
    EXPECT_NE(saved->curve.find("\"model\":\"linear\""), std::string::npos) << saved->curve;
    EXPECT_TRUE(saved->accepted.has_value());
    EXPECT_NE(saved->parameters.find("\"nameText\""), std::string::npos);
    const std::optional<history::RunEntry> opened = s.LoadRun(runs[1].id);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->path, dir.file("run1.fia"));
    EXPECT_EQ(opened->results, saved->results);
    EXPECT_TRUE(Verify(s).empty());
    EXPECT_TRUE(host.notes.empty());
}

TEST_F(HistoryWiring, ACalibrationSavedAndAConfigWriteAreRecordedWithWhatChanged) {
    using D = PotentialCalibrationDialog;
    host.dialogScripts["CALIBR_POTENTIAL"] = [](ScriptedDialog& d) {
        d.answers = {IDYES};
        d.type(D::idMeasured, "5"); // 5 mV at 0 V: the zero of range 1
        d.press(D::idExecute);
        d.press(IDOK);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::PotentialCalibration));
    ASSERT_TRUE(host.chooseMenu(cmd::ElectrodeItem(3)));
    ASSERT_TRUE(host.chooseMenu(cmd::ConfigWrite));
    history::Store& s = Stored();
    ASSERT_EQ(Actions(s), (std::vector<std::string>{"calibration saved", "config written"}));
    const std::vector<history::FileEntry> files = s.Files();
    ASSERT_EQ(files.size(), 2u);
    const auto calibration = nlohmann::json::parse(files[0].details);
    EXPECT_EQ(files[0].path, dir.file("norb.cal"));
    EXPECT_EQ(calibration["before"]["potentialZero"][0], 0.0);
    EXPECT_NEAR(calibration["after"]["potentialZero"][0].get<double>(), 0.005, 1e-9);
    EXPECT_EQ(calibration["after"]["potentialGain"][0], 1.0);
    const auto config = nlohmann::json::parse(files[1].details);
    EXPECT_EQ(files[1].path, dir.file("quentaro.ini"));
    ASSERT_TRUE(config["changed"].contains("electrodes")) << files[1].details;
    EXPECT_EQ(config["changed"]["electrodes"]["after"], 3);
    EXPECT_EQ(config["changed"].size(), 1u) << files[1].details;
}

TEST_F(HistoryWiring, APrintoutIntoAPdfFileIsRecordedWithItsRun) {
    Open("run1.fia");
    const std::string pdf = dir.file("graph.pdf");
    host.common.printAnswer = [&](PrintRequest& request) {
        request.outputFile = pdf;
        return QtPrintJob::pdf(pdf);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Print));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    history::Store& s = Stored();
    const std::vector<history::FileEntry> files = s.Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].kind, "pdf");
    EXPECT_EQ(files[0].path, pdf);
    EXPECT_EQ(Actions(s), std::vector<std::string>{"PDF written"});
    // Opened, not saved in this session: no run of this program to tie it to, but the file.
    EXPECT_NE(files[0].details.find(dir.file("run1.fia")), std::string::npos) << files[0].details;
}

TEST_F(HistoryWiring, AStoreThatCannotBeWrittenIsSaidOnceInANoteAndTheSaveStands) {
    // The store's place is a folder: SQLite cannot open it as a file.
    recorder.reset();
    window->setHistory(nullptr);
    history::WriterOptions options;
    options.localPath = dir.path();
    options.retry = 20ms;
    recorder = std::make_unique<history::ProgramHistory>(options);
    window->setHistory(recorder.get());
    Open("run1.fia");
    SaveAs("run2.fia");
    EXPECT_TRUE(std::filesystem::exists(dir.file("run2.fia")));
    EXPECT_FALSE(recorder->writer().WaitUntilWritten(300ms));
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(50ms);
        host.send(Event::message(Message::MouseMove)); // any event of the window
    }
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_NE(host.notes[0].text.find("The run history cannot be written: "), std::string::npos)
        << host.notes[0].text;
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(HistoryWiring, RecordsThatWaitForAServerThatDoesNotAnswerAreCountedForTheStatusStrip) {
    EXPECT_EQ(window->HistoryWaitingText(), "");
    recorder.reset();
    window->setHistory(nullptr);
    EXPECT_EQ(window->HistoryWaitingText(), "");
    history::WriterOptions options;
    options.localPath = dir.file("velmora-history.sqlite");
    // A socket folder with no server in it: every connection is refused at once.
    options.server = "host=" + dir.file("no-server") + " dbname=velmora";
    options.retry = 20ms;
    recorder = std::make_unique<history::ProgramHistory>(options);
    window->setHistory(recorder.get());
    ASSERT_TRUE(host.chooseMenu(cmd::ConfigWrite));
    Open("run1.fia");
    SaveAs("run2.fia");
    EXPECT_FALSE(recorder->writer().WaitUntilWritten(300ms));
    EXPECT_EQ(recorder->Waiting(), 2);
    EXPECT_EQ(window->HistoryWaitingText(), "2 records wait for the server");
    // The status strip says it at the next event: the server's trouble is a notice by then,
    // and the count stands in front of it.
    host.send(Event::message(Message::MouseMove));
    EXPECT_EQ(host.controlText(status::Notice)
                  .rfind("2 records wait for the server. The run "
                         "history cannot be written: ",
                         0),
              0u)
        << host.controlText(status::Notice);
    struct Case {
        std::int64_t waiting;
        const char* text;
    };
    for (const Case& c : {Case{0, ""}, Case{1, "1 record waits for the server"},
                          Case{12, "12 records wait for the server"}})
        EXPECT_EQ(history::WaitingText(c.waiting), c.text);
}

} // namespace

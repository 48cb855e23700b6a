// The run history on the real program: three runs saved (two measured on the simulated rig, one
// opened from a file with its sample list and saved under a new name), that one quantified, the
// potential calibration changed and saved. Work > History and `velmora-tool history list
// --format json` show every run with its operator and its file's SHA-256; the export holds the
// calibration with its corrections before and after; the audit trail is whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "calibration/potential_calibration_dialog.h"
#include "core/file_io.h"
#include "history/sha256.h"
#include "modal_script.h"
#include "quantification/injection_run.h"
#include "quantification/sample_list.h"
#include "real_program.h"
#include "support/temp_dir.h"

namespace {

// An unreadable file gives text such as "(unreadable: reason)", which can't equal a hex digest, so
// the comparison fails and prints the reason.
std::string Sha256Of(const std::string& path) {
    FileError error;
    return history::FileSha256(path, error).value_or("(unreadable: " + error.reason + ")");
}

// Runs the tool to its end and parses what it printed. The last argument of parse turns exceptions
// off: output that isn't JSON gives a discarded value, so callers check the shape (is_array)
// before indexing. The EXPECTs note a timeout or a bad exit code but still go on to the parse.
nlohmann::json Tool(const QStringList& arguments) {
    QProcess tool;
    tool.start(ToolPath("velmora-tool"), arguments);
    EXPECT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return nlohmann::json::parse(tool.readAllStandardOutput().toStdString(), nullptr, false);
}

class HistoryEndToEnd : public testing::Test {
protected:
    // The variable must be set before any program starts: the simulator, the program under test
    // and the tool read it from this process's environment or inherit it.
    void SetUp() override {
        setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_EQ(VelmoraSim({"seed", "7"}), 0);
        // The data file and its list share the base name "standards" and the folder; that pairing
        // is what brings the list in when the test opens only the .fia.
        work.write("standards.fia", fixture::InjectionRunFile(fixture::FourStandardsTwoSamples()));
        ASSERT_FALSE(quantification::SaveSampleList(work.file("standards.samples.csv"),
                                                    fixture::FourStandardsTwoSamplesList()));
    }
    // The message after << is evaluated only when the check fails, so front() isn't reached on an
    // empty list.
    void TearDown() override {
        EXPECT_TRUE(script.problems().empty()) << script.problems().front();
        unsetenv("VELMORA_SIM_DIR");
    }
    // Only registers the answer, so it has to come before the menu command that opens the dialog.
    // The name is captured by value because the inner step runs after this function has returned.
    void ChooseIn(const std::string& what, const QString& name) {
        script.expect(what,
                      [name](QWidget* d) { Later([d, name] { ChooseFile(d, "*.fia", name); }); });
    }

    TempDir rig;
    TempDir work;
    ModalScript script;
};

TEST_F(HistoryEndToEnd, ThreeRunsAQuantificationAndACalibrationAreAllInTheHistory) {
    // Entered before the program is built, so that relative names such as norb.cal land in the
    // work folder, and left only after the program is gone.
    InDirectory in(work.path());
    RealProgram p;
    MainWindow& w = p.window();
    for (const QString name : {"run1.fia", "run2.fia"}) {
        p.key(Qt::Key_R);
        ASSERT_EQ(w.acquisition.state(), RunState::Running);
        QTest::qWait(1500);
        p.key(Qt::Key_S);
        ChooseIn("Save as", name);
        p.menu("File", "Save as...");
        // An answer left over here would be taken for a later dialog, so the test stops at once.
        ASSERT_EQ(script.pending(), 0u);
    }
    ChooseIn("Open", "standards.fia");
    p.menu("File", "Open");
    ChooseIn("Save as", "run3.fia");
    p.menu("File", "Save as...");
    ASSERT_EQ(script.pending(), 0u);
    // The list followed the run to its new name: standards.samples.csv was loaded,
    // run3.samples.csv is written.
    ASSERT_TRUE(std::filesystem::exists(work.file("run3.samples.csv")));
    script.expect("Quantification",
                  [](QWidget* d) { Later([d] { ClickButton(ControlOf(d, IDOK)); }, 300); });
    p.menu("Work", "Quantification");
    ASSERT_EQ(script.pending(), 0u);

    // The zero of the first output range: 5 mV read at 0 V, saved into norb.cal.
    using D = PotentialCalibrationDialog;
    // Both answers are queued before the menu command, in the order the dialogs appear: the
    // calibration itself, then the question about saving it.
    script.expect("Potential calibration", [](QWidget* d) {
        Later(
            [d] {
                TypeInto(ControlOf(d, D::idMeasured), "5");
                ClickButton(ControlOf(d, D::idExecute));
                ClickButton(ControlOf(d, IDOK));
            },
            300);
    });
    script.expect("Save the calibration file NORB.CAL?",
                  [](QWidget* box) { Later([box] { AnswerMessage(box, QMessageBox::Yes); }); });
    p.menu("Setup", "Potential calibration");
    // Keeps the event loop turning for up to 10 s, since the question may still be open or yet to
    // come when the menu call returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.pending() == 0; }, 10000));
    ASSERT_TRUE(std::filesystem::exists(work.file("norb.cal")));

    // Work > History: every run, newest first, the quantified one with its results.
    ASSERT_TRUE(p.history().writer().WaitUntilWritten(std::chrono::seconds(10)));
    p.menu("Work", "History");
    history::HistoryWindow* window = p.history().window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* table = window->findChild<QTableWidget*>("runs");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 4) << "three saved runs and the quantified one";
    // run3.fia stands twice: row 0 is its quantification, row 1 its save. Both carry the same
    // hash, as quantifying leaves the file as it was.
    const std::string files[] = {"run3.fia", "run3.fia", "run2.fia", "run1.fia"};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(table->item(r, 6)->text().toStdString(), work.file(files[r])) << r;
        EXPECT_EQ(table->item(r, 7)->text().toStdString(), Sha256Of(work.file(files[r]))) << r;
        EXPECT_EQ(table->item(r, 4)->text().toStdString(), history::LoginName()) << r;
    }
    // Four standards and two samples give 6 results.
    EXPECT_EQ(table->item(0, 2)->text().toStdString(), "6");
    EXPECT_FALSE(table->item(0, 3)->text().isEmpty()) << "the curve's acceptance";
    // Row 0 may be current already, and Qt signals only a change of the current cell; going by way
    // of row 1 makes sure the details are filled for row 0.
    table->setCurrentCell(1, 0);
    table->setCurrentCell(0, 0);
    const std::string details =
        window->findChild<QPlainTextEdit*>("details")->toPlainText().toStdString();
    EXPECT_NE(details.find("Results (6)"), std::string::npos) << details;
    EXPECT_NE(details.find("run quantified"), std::string::npos) << details;
    EXPECT_NE(details.find("is the file this run saved"), std::string::npos) << details;
    SaveScreenshot(window, "e2e-history-window");

    // The tool reads the same store: the runs with their operator and hashes, and the export
    // with the calibration saved.
    ASSERT_TRUE(p.history().writer().WaitUntilWritten(std::chrono::seconds(10)));
    const nlohmann::json list = Tool({"history", "list", "--format", "json"});
    ASSERT_TRUE(list.is_array()) << list.dump();
    ASSERT_EQ(list.size(), 4u) << list.dump(1);
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(list[r]["path"], work.file(files[r]));
        EXPECT_EQ(list[r]["sha256"], Sha256Of(work.file(files[r])));
        EXPECT_EQ(list[r]["operator"], history::LoginName());
        EXPECT_EQ(list[r]["instrument"], table->item(static_cast<int>(r), 5)->text().toStdString());
    }
    const nlohmann::json all = Tool({"history", "export", "--format", "json"});
    bool calibration = false;
    // value() with a default lets a record without a "kind" pass by instead of throwing.
    for (const auto& record : all["records"])
        if (record.value("kind", "") == "calibration") {
            calibration = true;
            EXPECT_EQ(record["path"], work.file("norb.cal"));
            EXPECT_EQ(record["operator"], history::LoginName());
            const nlohmann::json& details = record["details"];
            // Index 0 is the first output range. The folder started without a calibration file, so
            // its zero is exactly 0.0 before; after, only the fact of a change is checked.
            EXPECT_EQ(details["before"]["potentialZero"][0], 0.0);
            EXPECT_NE(details["after"]["potentialZero"][0], 0.0) << record.dump();
        }
    EXPECT_TRUE(calibration) << all["records"].dump(1);
    std::vector<std::string> actions;
    for (const auto& event : all["events"])
        actions.push_back(event["action"]);
    // Events run oldest first, the reverse of the run table. The whole list is compared, so an
    // extra event, say for opening standards.fia, would fail here too.
    EXPECT_EQ(actions, (std::vector<std::string>{"run saved", "run saved", "run saved",
                                                 "run quantified", "calibration saved"}));
    QProcess verify;
    // Started directly and not through Tool, because the verdict is the exit code and the output
    // is wanted only as the failure message.
    verify.start(ToolPath("velmora-tool"), {"history", "verify"});
    ASSERT_TRUE(verify.waitForFinished(20000));
    EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardOutput().toStdString();
    window->close();
}

} // namespace

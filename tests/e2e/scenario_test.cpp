// One measurement, end to end, on the real program: the Qt window layer on the offscreen
// platform, the simulated rig with injections every few seconds, and a person's keys, tool
// buttons, menu commands and dialogs. It starts without a configuration file in a folder of
// its own, sets the axis, the period, the damping and a method, measures about 20 s with a
// pause, meets a second program that is refused the modules, stops, saves, clears, opens the
// file again, prints the report, exports the text, writes the configuration and starts again.
// Every step leaves a screenshot in the build folder (e2e-screenshots/).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "framework/command_ids.h"
#include "modal_script.h"
#include "real_program.h"
#include "support/temp_dir.h"

namespace {

// Sampling runs on the real clock: the waits are the run's own length, not a check of speed.
constexpr int firstLegMs = 10000;
constexpr int pauseMs = 2000;
constexpr int secondLegMs = 10000;

class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
        // No print service answers: the report takes the program's own way to a PDF file.
        setenv("CUPS_SERVER", (rig.path() + "/no-print-service").c_str(), 1);
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_EQ(VelmoraSim({"seed", "11"}), 0);
        ASSERT_EQ(VelmoraSim({"schedule", "5"}), 0);
    }
    void TearDown() override {
        EXPECT_TRUE(script.problems().empty()) << script.problems().front();
        unsetenv("VELMORA_SIM_DIR");
        unsetenv("CUPS_SERVER");
    }
    // Says what the scenario saw, for whoever reads the test's output.
    static void Saw(const std::string& what) { std::printf("[ scenario ] %s\n", what.c_str()); }
    void Shot(RealProgram& p, const std::string& name) { SaveScreenshot(&p.host(), name); }

    // A template dialog: its edits typed, a picture taken, then OK.
    void FillAndConfirm(const std::string& what, std::vector<std::pair<int, QString>> edits,
                        const std::string& shot) {
        script.expect(what, [edits, shot](QWidget* d) {
            for (const auto& [id, text] : edits)
                TypeInto(ControlOf(d, id), text);
            SaveScreenshot(d, shot);
            Later([d] { ClickButton(ControlOf(d, IDOK)); });
        });
    }
    void File(const std::string& what, const QString& pattern, const QString& name,
              const std::string& shot) {
        script.expect(what, [pattern, name, shot](QWidget* d) {
            SaveScreenshot(d, shot);
            Later([d, pattern, name] { ChooseFile(d, pattern, name); });
        });
    }
    std::string Path(const std::string& name) const { return work.file(name); }

    TempDir rig;
    TempDir work;
    ModalScript script;
};

std::vector<DataPoint> PointsOf(MainWindow& w) {
    const auto span = w.document.points().points();
    return {span.begin(), span.end()};
}

bool SamePoints(const std::vector<DataPoint>& a, const std::vector<DataPoint>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i].time == b[i].time) || !(a[i].current == b[i].current))
            return false;
    return true;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string all;
    for (const std::string& item : items)
        all += (all.empty() ? "\"" : ", \"") + item + "\"";
    return all;
}

QByteArray ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(EndToEnd, MeasureSaveOpenReportExportAndStartAgain) {
    InDirectory here(work.path());
    ASSERT_FALSE(std::filesystem::exists(Path("quentaro.ini")));

    std::vector<std::string> methodsBefore;
    ParameterRecord settingsBefore;
    {
        RealProgram p;
        MainWindow& w = p.window();
        Shot(p, "e2e-01-started");
        EXPECT_EQ(p.status(status::Potential), "100 mV") << "the default potential";
        EXPECT_EQ(p.status(status::Instrument), "Simulated flow-injection rig");
        EXPECT_FALSE(std::filesystem::exists(Path("quentaro.ini"))) << "nothing written at start";
        Saw("started without quentaro.ini: the defaults, 100 mV, axis 0..100 s");

        // Settings: a 30 s time axis, a 0.2 s period, damping 20 %, and a method.
        FillAndConfirm("Time axis", {{102, "30 s"}}, "e2e-02-time-axis");
        p.key(Qt::Key_X);
        FillAndConfirm("Measurement period", {{101, "0.2"}}, "e2e-02-period");
        p.menu("Range", "Measurement period");
        FillAndConfirm("Damping", {{101, "20"}}, "e2e-02-damping");
        p.menu("Range", "Damping");
        FillAndConfirm("Insert method", {{101, "Nitrite 0.2 s"}}, "e2e-02-insert-method");
        p.menu("Methods", "Insert method");
        ASSERT_EQ(script.pending(), 0u);
        EXPECT_EQ(w.settings.parameters().timeAxisUpper.str(), "30 s");
        EXPECT_DOUBLE_EQ(w.settings.parameters().period.value(), Real6::of(0.2).value());
        EXPECT_EQ(w.settings.parameters().damping.get(), 20);
        methodsBefore = p.methodItems();
        const std::string methodsText = Joined(methodsBefore);
        EXPECT_EQ(methodsBefore.size(), 2u) << methodsText;
        EXPECT_NE(methodsText.find("Nitrite 0.2 s"), std::string::npos) << methodsText;
        Saw("set X axis 30 s, period 0.2 s, damping 20; Methods menu: " + methodsText);

        // Run.
        p.key(Qt::Key_R);
        ASSERT_EQ(w.acquisition.state(), RunState::Running);
        EXPECT_EQ(p.status(status::Activity), "Measuring");
        EXPECT_TRUE(p.host().timerActive(0));
        QTest::qWait(firstLegMs);
        const std::size_t firstLeg = w.document.points().pointCount();
        EXPECT_GT(firstLeg, 20u) << "a point every 0.2 s or so";
        Shot(p, "e2e-03-running");
        Saw("running 10 s: " + std::to_string(firstLeg) + " points, status time " +
            p.status(status::Time) + ", current " + p.status(status::Current));

        // A second program, started meanwhile as a process of its own, is refused the modules.
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELMORA_E2E_BESIDE_A_RUN", "1");
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=SecondProgram.IsRefusedTheModulesAnotherProgramHolds"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000));
        const QString secondOutput = QString::fromLocal8Bit(second.readAll());
        EXPECT_EQ(second.exitCode(), 0) << secondOutput.toStdString();
        EXPECT_TRUE(secondOutput.contains("[  PASSED  ] 1 test")) << secondOutput.toStdString();
        EXPECT_EQ(w.acquisition.state(), RunState::Running) << "the first program measures on";
        Saw("second program (own process) pressed R: \"System is used by other program\", "
            "stayed idle; the first kept measuring");

        // Pause: the modules stay held, nothing is recorded; Run resumes without the pause.
        p.key(Qt::Key_P);
        ASSERT_EQ(w.acquisition.state(), RunState::Paused);
        const std::size_t atPause = w.document.points().pointCount();
        const double lastBeforePause = w.document.points().lastPoint().time.value();
        // "Electr off if pause" is on by default: the electrodes are off and nothing is read.
        EXPECT_FALSE(p.host().timerActive(0));
        QTest::qWait(pauseMs);
        Shot(p, "e2e-04-paused");
        EXPECT_EQ(w.document.points().pointCount(), atPause) << "nothing recorded while paused";
        Saw("paused 2 s at " + std::to_string(atPause) + " points, status \"" +
            p.status(status::Activity) +
            "\", electrodes off and no readings (\"Electr off if "
            "pause\" is on by default)");
        p.button(cmd::Run);
        ASSERT_EQ(w.acquisition.state(), RunState::Running);
        QTest::qWait(secondLegMs);
        ASSERT_GT(w.document.points().pointCount(), atPause);
        const double firstAfterPause = w.document.points()[atPause].time.value();
        EXPECT_LT(firstAfterPause - lastBeforePause, 1.0) << "the paused time is left out";
        Saw("resumed: point " + std::to_string(atPause) + " at " + std::to_string(firstAfterPause) +
            " s after " + std::to_string(lastBeforePause) + " s before the pause");

        // Stop.
        p.key(Qt::Key_S);
        ASSERT_EQ(w.acquisition.state(), RunState::Idle);
        EXPECT_FALSE(p.host().timerActive(0));
        const std::vector<DataPoint> run = PointsOf(w);
        double largest = -1;
        for (const DataPoint& d : run)
            largest = std::max(largest, d.current.value());
        Shot(p, "e2e-05-stopped");
        Saw("stopped: " + std::to_string(run.size()) + " points over " +
            std::to_string(run.back().time.value()) + " s, largest current " +
            std::to_string(largest * 1e9) + " nA");
        EXPECT_TRUE(VelmoraSimOutput({"status"}).contains("NORB    ready      holder: free"))
            << "Stop gave the modules back";

        // Save: the first save asks for a name.
        File("Save as (data file)", "*.fia", "run1.fia", "e2e-06-save-dialog");
        p.key(Qt::Key_F3);
        ASSERT_EQ(script.pending(), 0u);
        ASSERT_TRUE(std::filesystem::exists(Path("run1.fia")));
        EXPECT_FALSE(w.document.dataNotSaved());
        EXPECT_EQ(p.host().windowTitle().toStdString(), "Velmora - [run1.fia]");
        Saw("saved run1.fia (" + std::to_string(std::filesystem::file_size(Path("run1.fia"))) +
            " bytes), caption \"" + p.host().windowTitle().toStdString() + "\"");

        // New, then Open: the same points again.
        p.menu("File", "New");
        EXPECT_EQ(w.document.points().pointCount(), 0u);
        Shot(p, "e2e-07-new");
        File("Open", "*.fia", "run1.fia", "e2e-08-open-dialog");
        p.key(Qt::Key_F2);
        ASSERT_EQ(script.pending(), 0u);
        EXPECT_TRUE(SamePoints(PointsOf(w), run)) << "the opened file holds the run's points";
        Shot(p, "e2e-08-opened");
        Saw("New emptied the graph; Open run1.fia gave back all " +
            std::to_string(w.document.points().pointCount()) + " points, bit for bit");

        // The report, printed: without a printer into "FIA report.pdf" here, and said so.
        std::string table;
        QString printedTo;
        QPointer<QWidget> report;
        // Peaks 4 s wide instead of 10 s, since the injections come every 5 s, and a cut-off
        // of 40 % of the axis, above the rig's baseline of a few tenths of a microampere.
        script.expect("Report", [&](QWidget* d) {
            report = d;
            TypeInto(ControlOf(d, 101), "4");
            TypeInto(ControlOf(d, 102), "40");
            Later([d, &table] {
                ClickButton(ControlOf(d, 110));
                if (auto* edit = qobject_cast<QPlainTextEdit*>(ControlOf(d, 106)))
                    table = edit->toPlainText().toStdString();
                SaveScreenshot(d, "e2e-09-report");
                ClickButton(ControlOf(d, 111));
            });
        });
        script.expect("where the report went", [&](QWidget* box) {
            printedTo = MessageText(box);
            SaveScreenshot(box, "e2e-09-report-printed");
            Later([box] { AnswerMessage(box, QMessageBox::Ok); });
            // Close once the report dialog is the active one again.
            Later(
                [&] {
                    const bool back = QTest::qWaitFor(
                        [&] { return QApplication::activeModalWidget() == report; }, 10000);
                    if (back && report)
                        ClickButton(ControlOf(report, IDOK));
                },
                50);
        });
        p.button(cmd::Report);
        ASSERT_EQ(script.pending(), 0u);
        EXPECT_NE(table.find("\n"), std::string::npos) << "a peak table: " << table;
        const std::string pdf = Path("FIA report.pdf");
        EXPECT_TRUE(printedTo.contains("FIA report.pdf")) << printedTo.toStdString();
        EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF")) << "the report is a PDF file";
        QProcess text;
        text.start("pdftotext", {QString::fromStdString(pdf), "-"});
        text.waitForFinished(20000);
        const QString printed = QString::fromLocal8Bit(text.readAllStandardOutput());
        EXPECT_TRUE(printed.contains("run1.fia")) << printed.toStdString();
        Saw("report table:\n" + table);
        Saw("report printed: \"" + printedTo.toStdString() + "\"");

        // Text export through Save as with the text type, byte for byte what velmora-tool
        // writes for the same file.
        File("Save as (text)", "*.txt", "run1.txt", "e2e-10-export-dialog");
        p.menu("File", "Save as...");
        ASSERT_EQ(script.pending(), 0u);
        QProcess tool;
        tool.start(ToolPath("velmora-tool"), {"export", QString::fromStdString(Path("run1.fia")),
                                              QString::fromStdString(Path("tool.txt"))});
        ASSERT_TRUE(tool.waitForFinished(20000));
        const QByteArray exported = ReadAll(Path("run1.txt"));
        EXPECT_FALSE(exported.isEmpty());
        const bool sameAsTool = exported == ReadAll(Path("tool.txt"));
        EXPECT_TRUE(sameAsTool) << "Save as with the text type writes velmora-tool's export";
        EXPECT_TRUE(exported.startsWith("Velmora\r\n")) << "a text file";
        Saw("exported run1.txt: " + std::to_string(exported.count('\n')) + " lines, " +
            (sameAsTool ? "the same bytes as" : "NOT the same bytes as") +
            " velmora-tool export; first lines:\n" + exported.left(160).toStdString());

        // Config write, then Exit.
        p.menu("File", "Config write");
        ASSERT_TRUE(std::filesystem::exists(Path("quentaro.ini")));
        EXPECT_EQ(std::filesystem::file_size(Path("quentaro.ini")), sizeof(ConfigRecord));
        settingsBefore = w.settings.parameters();
        Saw("Config write: quentaro.ini, " +
            std::to_string(std::filesystem::file_size(Path("quentaro.ini"))) + " bytes");
        p.menu("File", "Exit");
        EXPECT_FALSE(p.host().isVisible()) << "Exit closed the window without a question";
    }

    // Start again: the same settings and methods.
    RealProgram again;
    MainWindow& w = again.window();
    Shot(again, "e2e-11-started-again");
    EXPECT_EQ(w.settings.parameters().timeAxisUpper.str(), settingsBefore.timeAxisUpper.str());
    EXPECT_EQ(w.settings.parameters().period, settingsBefore.period);
    EXPECT_EQ(w.settings.parameters().damping.get(), settingsBefore.damping.get());
    EXPECT_EQ(w.settings.parameters().potentialText.str(), settingsBefore.potentialText.str());
    EXPECT_EQ(again.methodItems(), methodsBefore);
    EXPECT_DOUBLE_EQ(w.settings.options().peakWidth.value(), 4.0) << "the report's width was kept";
    EXPECT_EQ(w.document.points().pointCount(), 0u);
    Saw("started again: X axis " + w.settings.parameters().timeAxisUpper.str() + ", period " +
        std::to_string(w.settings.parameters().period.value()) + " s, damping " +
        std::to_string(w.settings.parameters().damping.get()) +
        "; Methods menu: " + Joined(again.methodItems()));
}

} // namespace

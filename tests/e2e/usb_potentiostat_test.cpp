// The real program on the emulated USB potentiostat: chosen in velmora.ini, named with the
// device's firmware and id in Module info, measuring a run with the rig's cell at the
// device's electrodes, refusing a second program, saving, and `velmora-tool analyse`
// finding in the file the peaks the cell produced. Faults of the device end a run with
// "System not ready" and its points kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <chrono>
#include <cmath>
#include <sstream>

#include "framework/command_ids.h"
#include "instrument/simulated/flow_cell.h"
#include "modal_script.h"
#include "real_program.h"
#include "support/temp_dir.h"
#include "support/usb_emulator.h"

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class UsbPotentiostatProgram : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_EQ(VelmoraSim({"seed", "11"}), 0);
        // Injections only on request, 10 s apart: each peak has tailed off before the next.
        ASSERT_EQ(VelmoraSim({"schedule", "0"}), 0);
        emulator = std::make_unique<UsbEmulator>(device.path(), QStringList{"--id", "4711"});
        ASSERT_FALSE(emulator->port().empty());
        QtProgramSettings settings(work.path());
        settings.setValue(InstrumentSelection::driverKey, "usb-potentiostat");
        settings.setValue(InstrumentSelection::portKey, emulator->port());
    }
    void TearDown() override {
        EXPECT_TRUE(script.problems().empty()) << script.problems().front();
        emulator.reset();
        unsetenv("VELMORA_SIM_DIR");
    }
    // The static texts of a template dialog by id.
    static std::string Text(QWidget* dialog, int id) {
        auto* label = qobject_cast<QLabel*>(ControlOf(dialog, id));
        return label ? label->text().toStdString() : std::string();
    }

    TempDir rig, device, work;
    std::unique_ptr<UsbEmulator> emulator;
    ModalScript script;
};

TEST_F(UsbPotentiostatProgram, MeasuresARunSavesItAndTheToolFindsTheCellsPeaks) {
    InDirectory here(work.path());
    RealProgram p;
    MainWindow& w = p.window();
    EXPECT_EQ(p.notice(), "") << "the chosen device is there";
    EXPECT_EQ(p.status(status::Instrument),
              "USB potentiostat (open hardware) on " + emulator->port())
        << "the status strip names the instrument in use";

    // Module info names the device as it answered.
    std::string norbName, adcName, norbStatus;
    script.expect("Module info", [&](QWidget* d) {
        Later([&, d] {
            QTest::qWait(600); // the dialog's first tick comes after 400 ms
            adcName = Text(d, 101);
            norbName = Text(d, 105);
            norbStatus = Text(d, 106);
            SaveScreenshot(d, "usb-module-info");
            ClickButton(ControlOf(d, IDOK));
        });
    });
    p.menu("Help", "Module info");
    ASSERT_EQ(script.pending(), 0u);
    EXPECT_EQ(norbName, "USB 10V_microAmpV0.2 FW0.1.0 id 4711");
    EXPECT_EQ(adcName, "USB current input, id 4711");
    EXPECT_EQ(norbStatus, "OK");

    // The Instrument dialog opens on the driver and port in use; Cancel changes nothing.
    std::string shownDriver, shownPort;
    script.expect("Instrument", [&](QWidget* d) {
        if (auto* combo = qobject_cast<QComboBox*>(ControlOf(d, 101)))
            shownDriver = combo->currentText().toStdString();
        shownPort = ControlOf(d, 103)->property("text").toString().toStdString();
        SaveScreenshot(d, "usb-instrument-dialog");
        Later([d] { ClickButton(ControlOf(d, IDCANCEL)); });
    });
    p.menu("Setup", "Instrument...");
    ASSERT_EQ(script.pending(), 0u);
    EXPECT_EQ(shownDriver, "USB potentiostat (open hardware)");
    EXPECT_EQ(shownPort, emulator->port());

    // The series' smallest standard is injected 8 s before the run and has tailed off by its
    // start: the run's peaks (2, 5, 10) stand well above the cut-off on a baseline whose
    // drift would otherwise decide whether the smallest one ends before the next begins.
    ASSERT_EQ(VelmoraSim({"inject"}), 0);
    QTest::qWait(8000);
    // A run of 31 s with three injections, at 1, 11 and 21 s, on the monotonic clock.
    p.key(Qt::Key_R);
    ASSERT_EQ(w.acquisition.state(), RunState::Running);
    // The run's time zero on the monotonic clock the emulator's cell runs on.
    const double clockNow = w.instruments().Timers().TimerMilliseconds() / 1000.0;
    const double zero = SteadySeconds() - (clockNow - w.acquisition.runStartTime().value());
    std::vector<double> injected;
    // An injection's moment is when velmora-sim has written it (the emulator takes it up
    // within 50 ms), not when velmora-sim was started: under a sanitizer on a loaded machine
    // its start alone can take longer than the peak times' tolerance.
    const auto injectAt = [&](double runSeconds) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return SteadySeconds() - zero >= runSeconds; }, 15000));
        EXPECT_EQ(VelmoraSim({"inject"}), 0);
        injected.push_back(SteadySeconds() - zero);
    };
    injectAt(1.0);

    // A second program, a process of its own set to the same device, is refused it.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMORA_E2E_BESIDE_A_RUN", "1");
    env.insert("VELMORA_E2E_INSTRUMENT_PORT", QString::fromStdString(emulator->port()));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=SecondProgram.IsRefusedTheModulesAnotherProgramHolds"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000));
    const QString secondOutput = QString::fromLocal8Bit(second.readAll());
    EXPECT_TRUE(secondOutput.contains("[  PASSED  ] 1 test")) << secondOutput.toStdString();
    EXPECT_EQ(w.acquisition.state(), RunState::Running) << "the first program measures on";
    // The next peaks come after the second program has gone, whose start keeps the machine
    // busy for a few seconds.
    injectAt(11.0);
    injectAt(21.0);

    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w.acquisition.elapsedTime().value() >= 31.0; }, 35000));
    p.key(Qt::Key_S);
    ASSERT_EQ(w.acquisition.state(), RunState::Idle);
    const std::size_t points = w.document.points().pointCount();
    EXPECT_GT(points, 290u) << "a point every 0.1 s";
    SaveScreenshot(&p.host(), "usb-run");

    script.expect("Save as",
                  [&](QWidget* d) { Later([d] { ChooseFile(d, "*.fia", "usb1.fia"); }); });
    p.menu("File", "Save as...");
    ASSERT_EQ(script.pending(), 0u);

    QProcess tool;
    tool.start(ToolPath("velmora-tool"), {"analyse", QString::fromStdString(work.file("usb1.fia")),
                                          "--width", "4", "--cutoff", "10"});
    ASSERT_TRUE(tool.waitForFinished(20000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const std::string table = tool.readAllStandardOutput().toStdString();
    const std::vector<AnalysedPeak> found = PeaksOf(table);

    // The cell's peaks (heights as the report gives them, the baseline included): each
    // injection's maximum PeakMaximumSeconds later (the emulator
    // sees a request within 50 ms), its height the series' next standard (2, 5, 10) times the
    // limiting current at 100 mV, above a baseline of a few tens of nanoamperes.
    ASSERT_EQ(found.size(), injected.size()) << table;
    for (std::size_t k = 0; k < injected.size(); ++k) {
        const double at = injected[k] + FlowCell::PeakMaximumSeconds();
        const double height =
            cell::standards[k + 1] * cell::limitingAmperesPerUnit * FlowCell::Wave(0.1) * 1e6;
        EXPECT_NEAR(found[k].time, at, 0.3) << "peak " << k << " in\n" << table;
        EXPECT_NEAR(found[k].height, height, 0.04 + 0.08 * height) << "peak " << k;
    }
}

TEST_F(UsbPotentiostatProgram, AFaultEndsTheRunWithSystemNotReadyAndItsPointsKept) {
    InDirectory here(work.path());
    RealProgram p;
    MainWindow& w = p.window();
    // Each fault named under the message for what it was, with the device and its port.
    const struct {
        const char* fault;
        const char* reason;
    } faults[] = {{"fault silent", "did not answer"},
                  {"fault garbled", "with an answer that is not JSON"},
                  {"fault slow 600", "did not answer"},
                  // Readings no range can give (uA on the 1uA range) are lost readings.
                  {"fault reading 123456789012345678901234567890",
                   "read 1.23457e+23 A on its 1uA range, beyond its full scale"},
                  {"unplug", ""}};
    for (const auto& [fault, reason] : faults) {
        SCOPED_TRACE(fault);
        p.key(Qt::Key_R);
        if (w.acquisition.state() != RunState::Running) {
            ADD_FAILURE() << "the run did not start";
            return;
        }
        QTest::qWait(1500);
        QString said;
        std::string detail;
        script.expect("the fault's message", [&](QWidget* box) {
            said = MessageText(box);
            if (auto* message = qobject_cast<QMessageBox*>(box))
                detail = message->informativeText().toStdString();
            Later([box] { AnswerMessage(box, QMessageBox::Ok); });
        });
        emulator->tell(fault);
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.pending() == 0; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 2000));
        EXPECT_EQ(said.toStdString(), "System not ready");
        EXPECT_EQ(
            detail.rfind("The USB potentiostat on " + emulator->port() + " stopped answering", 0),
            0u)
            << detail;
        EXPECT_NE(detail.find(reason), std::string::npos) << detail;
        EXPECT_EQ(w.acquisition.state(), RunState::Idle);
        const std::size_t kept = w.document.points().pointCount();
        EXPECT_GT(kept, 5u) << "the run's points stay";
        QTest::qWait(300);
        EXPECT_EQ(w.document.points().pointCount(), kept) << "nothing is recorded after the end";
        EXPECT_FALSE(p.host().timerActive(0));
        if (std::string(fault) == "unplug")
            ASSERT_TRUE(emulator->plug());
        else
            emulator->tell("fault none");
        QTest::qWait(800);
        // The unsaved run is given up for the next one.
        script.expect("unsaved data",
                      [](QWidget* box) { Later([box] { AnswerMessage(box, QMessageBox::No); }); });
    }
    // The unsaved-data question of the last round comes with this Run.
    p.key(Qt::Key_R);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.pending() == 0; }, 3000));
    EXPECT_EQ(w.acquisition.state(), RunState::Running) << "the device answers again";
    p.key(Qt::Key_S);
}

} // namespace

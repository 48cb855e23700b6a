// The real program on the emulated MethodSCRIPT potentiostat, chosen in velmora.ini: named
// in the status strip, measuring a run of the device's own timed samples (at the interval of
// the run's period) with the rig's cell at its electrodes and three injections, saving it,
// and `velmora-tool analyse` finding each peak where the cell had its maximum; a device
// that stops answering ends the run with "System not ready", its reason and its points kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <chrono>
#include <cmath>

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

class MethodScriptProgram : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_EQ(VelmoraSim({"seed", "11"}), 0);
        ASSERT_EQ(VelmoraSim({"schedule", "0"}), 0); // injections on request only
        emulator = std::make_unique<UsbEmulator>(device.path(), QStringList{}, "methodscript");
        ASSERT_FALSE(emulator->port().empty());
        QtProgramSettings settings(work.path());
        settings.setValue(InstrumentSelection::driverKey, "methodscript");
        settings.setValue(InstrumentSelection::portKey, emulator->port());
    }
    void TearDown() override {
        EXPECT_TRUE(script.problems().empty()) << script.problems().front();
        emulator.reset();
        unsetenv("VELMORA_SIM_DIR");
    }

    TempDir rig, device, work;
    std::unique_ptr<UsbEmulator> emulator;
    ModalScript script;
};

TEST_F(MethodScriptProgram, MeasuresARunWhosePeaksStandWhereTheCellHadThem) {
    InDirectory here(work.path());
    RealProgram p;
    MainWindow& w = p.window();
    EXPECT_EQ(p.notice(), "") << "the chosen device is there";
    EXPECT_EQ(p.status(status::Instrument), "MethodSCRIPT potentiostat on " + emulator->port());

    // The smallest standard beforehand, tailed off by the run's start (as for the USB device).
    ASSERT_EQ(VelmoraSim({"inject"}), 0);
    QTest::qWait(8000);
    p.key(Qt::Key_R);
    ASSERT_EQ(w.acquisition.state(), RunState::Running);
    // The device measures at the run's time base: two samples in each 20 ms window.
    EXPECT_NE(emulator->report().find("interval 0.01 s"), std::string::npos) << emulator->report();
    const double clockNow = w.instruments().Timers().TimerMilliseconds() / 1000.0;
    const double zero = SteadySeconds() - (clockNow - w.acquisition.runStartTime().value());
    std::vector<double> injected;
    const auto injectAt = [&](double runSeconds) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return SteadySeconds() - zero >= runSeconds; }, 15000));
        EXPECT_EQ(VelmoraSim({"inject"}), 0);
        injected.push_back(SteadySeconds() - zero);
    };
    injectAt(1.0);
    injectAt(11.0);
    injectAt(21.0);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w.acquisition.elapsedTime().value() >= 31.0; }, 35000));
    p.key(Qt::Key_S);
    ASSERT_EQ(w.acquisition.state(), RunState::Idle);
    EXPECT_GT(w.document.points().pointCount(), 290u) << "a point every 0.1 s";
    SaveScreenshot(&p.host(), "methodscript-run");

    script.expect("Save as",
                  [&](QWidget* d) { Later([d] { ChooseFile(d, "*.fia", "ms1.fia"); }); });
    p.menu("File", "Save as...");
    ASSERT_EQ(script.pending(), 0u);
    QProcess tool;
    tool.start(ToolPath("velmora-tool"), {"analyse", QString::fromStdString(work.file("ms1.fia")),
                                          "--width", "4", "--cutoff", "10"});
    ASSERT_TRUE(tool.waitForFinished(20000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const std::string table = tool.readAllStandardOutput().toStdString();
    const std::vector<AnalysedPeak> found = PeaksOf(table);
    ASSERT_EQ(found.size(), injected.size()) << table;
    for (std::size_t k = 0; k < injected.size(); ++k) {
        const double at = injected[k] + FlowCell::PeakMaximumSeconds();
        const double height =
            cell::standards[k + 1] * cell::limitingAmperesPerUnit * FlowCell::Wave(0.1) * 1e6;
        EXPECT_NEAR(found[k].time, at, 0.3) << "peak " << k << " in\n" << table;
        EXPECT_NEAR(found[k].height, height, 0.04 + 0.08 * height) << "peak " << k;
    }

    // A device that stops answering during a run (the last one is saved: no question).
    p.key(Qt::Key_R);
    ASSERT_EQ(w.acquisition.state(), RunState::Running);
    QTest::qWait(1500);
    std::string detail;
    script.expect("the fault's message", [&](QWidget* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box))
            detail =
                message->text().toStdString() + " / " + message->informativeText().toStdString();
        Later([box] { AnswerMessage(box, QMessageBox::Ok); });
    });
    emulator->tell("fault silent");
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.pending() == 0; }, 5000));
    EXPECT_EQ(w.acquisition.state(), RunState::Idle);
    EXPECT_EQ(detail.rfind("System not ready / The MethodSCRIPT potentiostat on " +
                               emulator->port() + " stopped answering",
                           0),
              0u)
        << detail;
    EXPECT_NE(detail.find("sent no data package"), std::string::npos) << detail;
    EXPECT_GT(w.document.points().pointCount(), 5u) << "the run's points stay";
}

} // namespace

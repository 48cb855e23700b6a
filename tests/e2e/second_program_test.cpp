// A second program on a rig whose modules another program holds is refused them: Run shows
// "System is used by other program", nothing is claimed and nothing runs. On its own this
// test holds the modules with velmora-sim under the name "Velmora"; the end-to-end scenario
// starts it as a second process while the real program measures, and the USB potentiostat
// run does so with $VELMORA_E2E_INSTRUMENT_PORT naming the device the first program holds.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <optional>

#include "framework/command_ids.h"
#include "modal_script.h"
#include "real_program.h"
#include "support/temp_dir.h"

namespace {

TEST(SecondProgram, IsRefusedTheModulesAnotherProgramHolds) {
    const bool besideTheScenario = std::getenv("VELMORA_E2E_BESIDE_A_RUN") != nullptr;
    TempDir rig;
    TempDir work;
    QProcess holder;
    if (!besideTheScenario) {
        setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
        holder.start(ToolPath("velmora-sim"), {"hold", "all", "Velmora", "--wait"});
        ASSERT_TRUE(holder.waitForReadyRead(10000)) << "velmora-sim hold did not report";
    }
    InDirectory here(work.path());
    // Beside a run on the USB potentiostat, this program is set to the same device.
    if (const char* port = std::getenv("VELMORA_E2E_INSTRUMENT_PORT")) {
        QtProgramSettings settings(work.path());
        settings.setValue(InstrumentSelection::driverKey, "usb-potentiostat");
        settings.setValue(InstrumentSelection::portKey, port);
    }
    {
        RealProgram program;
        EXPECT_EQ(program.notice(), "") << "the chosen instrument is there";
        ModalScript script;
        QString said;
        script.expect("the busy message", [&](QWidget* box) {
            said = MessageText(box);
            SaveScreenshot(box, besideTheScenario ? "e2e-second-program-refused"
                                                  : "second-program-refused");
            Later([box] { AnswerMessage(box, QMessageBox::Ok); });
        });
        program.key(Qt::Key_R);
        EXPECT_TRUE(script.problems().empty()) << script.problems().front();
        EXPECT_EQ(said.toStdString(), "System is used by other program");
        EXPECT_EQ(program.window().acquisition.state(), RunState::Idle);
        EXPECT_FALSE(program.host().timerActive(0)) << "nothing samples";
        EXPECT_EQ(program.status(status::Activity), "");
        // Stop while refused leaves the other program's modules alone.
        program.key(Qt::Key_S);
    }
    if (!besideTheScenario) {
        // The holder still has every module: the refused program claimed and cleared nothing.
        const QString state = VelmoraSimOutput({"status"});
        for (const char* module : {"ADC ", "DAC ", "NORB "}) {
            for (const QString& line : state.split('\n')) {
                if (line.startsWith(module)) {
                    EXPECT_TRUE(line.contains("Velmora")) << line.toStdString();
                }
            }
        }
        holder.terminate();
        EXPECT_TRUE(holder.waitForFinished(10000));
        unsetenv("VELMORA_SIM_DIR");
    }
}

} // namespace

// Commands 601 and 602 on the main window, with the recording modules and a window host
// that runs each dialog on the scripted dialog double.
#include <filesystem>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "calibration/current_calibration_dialog.h"
#include "calibration/potential_calibration_dialog.h"
#include "framework/command_ids.h"
#include "support/recording_instruments.h"
#include "support/scripted_dialog.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

namespace {

// The template names of the dialogs the host ran, in order.
std::vector<std::string> DialogsRun(const ScriptedWindowHost& host) {
    std::vector<std::string> names;
    for (const auto& run : host.dialogs)
        names.push_back(run.templateName);
    return names;
}

// Runs each test from its own start directory and puts the process's directory back after.
class CalibrationCommands : public ::testing::Test {
protected:
    CalibrationCommands() : before_(std::filesystem::current_path()) {
        std::filesystem::create_directory(start.file("start"));
        std::filesystem::create_directory(start.file("elsewhere"));
        std::filesystem::current_path(start.file("start"));
        window = std::make_unique<MainWindow>(host, rig, start.file("start"));
        // The file dialogs may have moved the current directory since start-up.
        std::filesystem::current_path(start.file("elsewhere"));
        rig.ClearCalls();
    }
    ~CalibrationCommands() override { std::filesystem::current_path(before_); }

    // Whether the run control claims modules in this build; until it does, the commands
    // stop at their claim and only the refusals can be seen.
    bool Claimed() const { return rig.CountOf("AdcReady") > 0; }

    TempDir start;
    RecordingInstruments rig;
    ScriptedWindowHost host;
    std::unique_ptr<MainWindow> window;

private:
    std::filesystem::path before_;
};

TEST_F(CalibrationCommands, ARefusedClaimOpensNoDialogAndTouchesNothing) {
    rig.answers.norbReady = false;
    for (int command : {cmd::PotentialCalibration, cmd::CurrentCalibration}) {
        host.dialogs.clear();
        rig.ClearCalls();
        window->dispatch(Event::command(command));
        EXPECT_TRUE(DialogsRun(host).empty()) << command;
        EXPECT_EQ(rig.CountOf("DacOutputVolts"), 0u);
        EXPECT_EQ(rig.CountOf("AdcPrepare"), 0u);
        EXPECT_EQ(std::filesystem::current_path(), start.file("elsewhere"));
    }
}

TEST_F(CalibrationCommands, PotentialCalibrationRunsInTheStartDirectoryAndSavesThere) {
    host.dialogScripts["CALIBR_POTENTIAL"] = [](ScriptedDialog& d) {
        d.answers = {IDYES};
        d.type(PotentialCalibrationDialog::idMeasured, "5");
        d.press(PotentialCalibrationDialog::idExecute);
        d.press(IDOK);
    };
    window->dispatch(Event::command(cmd::PotentialCalibration));
    ASSERT_TRUE(Claimed()) << "the command claims the modules first";
    EXPECT_EQ(DialogsRun(host), std::vector<std::string>{"CALIBR_POTENTIAL"});
    EXPECT_EQ(std::filesystem::current_path(), start.file("start")); // and it stays so
    EXPECT_EQ(window->calibration.potentialZero[0], Real6::of(0.005));
    EXPECT_EQ(start.read("start/norb.cal"), BytesOf(window->calibration));
    // Released after the dialog: output to 0 V, potentiostat off, holders emptied.
    EXPECT_EQ(rig.answers.dacOwner, "");
    EXPECT_EQ(rig.calls.end()[-6], "DacOutputVolts 0");
}

TEST_F(CalibrationCommands, CurrentCalibrationPreparesTheInputFirst) {
    window->settings.SetAdcInput(3);
    host.dialogScripts["CALIBR_POTENTIAL"] = [](ScriptedDialog& d) { d.press(IDCANCEL); };
    window->dispatch(Event::command(cmd::CurrentCalibration));
    ASSERT_TRUE(Claimed()) << "the command claims the modules first";
    EXPECT_EQ(DialogsRun(host), std::vector<std::string>{"CALIBR_CURRENT"});
    const auto calls = rig.calls;
    const auto prepare = std::find(calls.begin(), calls.end(), "AdcPrepare");
    ASSERT_NE(prepare, calls.end());
    EXPECT_EQ(prepare[1], "AdcConfigure 3 2");
    EXPECT_EQ(window->calibration, DefaultCalibrationTable());
    EXPECT_EQ(std::filesystem::current_path(), start.file("start"));
}

TEST_F(CalibrationCommands, AStartDirectoryThatIsGoneIsShownAndNothingRuns) {
    window->settings.SetStartDirectory(start.file("removed"));
    window->dispatch(Event::command(cmd::PotentialCalibration));
    ASSERT_TRUE(Claimed()) << "the command claims the modules first";
    EXPECT_TRUE(DialogsRun(host).empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("could not be made current"), std::string::npos);
    EXPECT_EQ(host.messages[0].caption, "Velmora");
    EXPECT_EQ(std::filesystem::current_path(), start.file("elsewhere"));
    EXPECT_EQ(rig.answers.dacOwner, ""); // released again
}

} // namespace

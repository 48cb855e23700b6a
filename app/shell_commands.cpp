// The commands too small for a subsystem of their own: exit, the Options toggles, help,
// About, and writing the configuration.
#include "app/about_dialog.h"
#include "app/command_ids.h"
#include "app/main_window.h"
#include "settings/config_file.h"

// Asked at exit when the methods or settings in memory are not what quentaro.ini holds.
constexpr const char* configNotWritten =
    "Methods or settings not written. Write the configuration?";

bool MainWindow::ConfirmConfigKept() {
    if (!ConfigDiffersFromFile(startDirectory, ConfigRecordToWrite(configImage, workingParameters,
                                                                   workingOptions)))
        return true;
    switch (host_.messageBox(configNotWritten, title, MessageIcon::Question,
                             MessageButtons::YesNoCancel)) {
    case IDYES:
        // A write that fails keeps the program open: the settings are not lost unasked.
        if (auto problem =
                WriteConfigFile(startDirectory, configImage, workingParameters, workingOptions)) {
            host_.messageBox(*problem, title, MessageIcon::Exclamation, MessageButtons::Ok);
            return false;
        }
        return true;
    case IDNO:
        return true;
    default:
        return false;
    }
}

void MainWindow::Exit() {
    // The operator may keep the data: Cancel on the question leaves everything running.
    if (!ConfirmDiscard())
        return;
    // The same for methods and settings typed in since the last "Config write".
    if (!ConfirmConfigKept())
        return;
    // A run in progress ends exactly as with Stop: output to 0 V, potentiostat off, the
    // modules given back to other programs.
    Stop();
    points.clear();
    curvePen.reset();
    host_.killTimer(0);
    // The configuration is never written at exit without the question above.
    host_.destroyWindow();
}

void MainWindow::SetElectrodes(int electrodes) {
    // Nothing reaches the potentiostat here: a run applies the new configuration at its next
    // sampling step, the next run at its set-up.
    Menu& menu = host_.menu();
    const int previous = workingOptions.electrodes;
    if (previous >= 2 && previous <= 4)
        menu.check(cmd::ElectrodeItem(previous), false);
    menu.check(cmd::ElectrodeItem(electrodes), true);
    workingOptions.electrodes = static_cast<std::uint8_t>(electrodes);
}

void MainWindow::ToggleElectrodeOffOnPause() {
    workingOptions.electrodeOffOnPause = workingOptions.electrodeOffOnPause ? 0 : 1;
    host_.menu().check(cmd::ElectrodeOffOnPause, workingOptions.electrodeOffOnPause != 0);
}

void MainWindow::ToggleStopAtMaxTime() {
    workingOptions.stopAtMaxTime = workingOptions.stopAtMaxTime ? 0 : 1;
    host_.menu().check(cmd::StopAtMaxTime, workingOptions.stopAtMaxTime != 0);
}

void MainWindow::HelpIndex() {
    host_.showHelpIndex("QUENTARO.HLP");
    Redraw();
}

void MainWindow::About() {
    AboutDialog about;
    host_.runDialog(about);
    Redraw();
}

void MainWindow::WriteConfig() {
    // Always into the start directory, even after the file dialogs changed the current one.
    // The image takes the working records only when the file was written whole.
    if (auto problem =
            WriteConfigFile(startDirectory, configImage, workingParameters, workingOptions))
        host_.messageBox(*problem, title, MessageIcon::Exclamation, MessageButtons::Ok);
    Redraw();
}

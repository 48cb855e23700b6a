// The commands too small for a subsystem of their own: exit, the Options toggles, help,
// About, and writing the configuration.
#include "app/about_dialog.h"
#include "framework/command_ids.h"
#include "app/main_window.h"
#include "settings/config_file.h"

void MainWindow::Exit() {
    // The operator may keep the data: Cancel on the question leaves everything running.
    if (!ConfirmDiscard())
        return;
    // A run in progress ends exactly as with Stop: output to 0 V, potentiostat off, the
    // modules given back to other programs.
    Stop();
    document.points.clear();
    graph.curvePen.reset();
    host_.killTimer(0);
    // The configuration is not written at exit; only "Config write" stores it.
    host_.destroyWindow();
}

void MainWindow::SetElectrodes(int electrodes) {
    // Nothing reaches the potentiostat here: a run applies the new configuration at its next
    // sampling step, the next run at its set-up.
    Menu& menu = host_.menu();
    const int previous = settings.workingOptions.electrodes;
    if (previous >= 2 && previous <= 4)
        menu.check(cmd::ElectrodeItem(previous), false);
    menu.check(cmd::ElectrodeItem(electrodes), true);
    settings.workingOptions.electrodes = static_cast<std::uint8_t>(electrodes);
}

void MainWindow::ToggleElectrodeOffOnPause() {
    settings.workingOptions.electrodeOffOnPause = settings.workingOptions.electrodeOffOnPause ? 0 : 1;
    host_.menu().check(cmd::ElectrodeOffOnPause, settings.workingOptions.electrodeOffOnPause != 0);
}

void MainWindow::ToggleStopAtMaxTime() {
    settings.workingOptions.stopAtMaxTime = settings.workingOptions.stopAtMaxTime ? 0 : 1;
    host_.menu().check(cmd::StopAtMaxTime, settings.workingOptions.stopAtMaxTime != 0);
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
            WriteConfigFile(settings.startDirectory, settings.configImage, settings.workingParameters, settings.workingOptions))
        host_.messageBox(*problem, title, MessageIcon::Exclamation, MessageButtons::Ok);
    Redraw();
}

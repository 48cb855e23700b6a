// The commands too small for a subsystem of their own: exit, help and About.
#include "app/about_dialog.h"
#include "app/main_window.h"
#include "framework/command_ids.h"

void MainWindow::Exit() {
    // The operator may keep the data: Cancel on the question leaves everything running.
    if (!ConfirmDiscard())
        return;
    // The same for methods and settings typed in since the last "Config write".
    if (!settingsCommands.ConfirmConfigKept())
        return;
    // The data are saved or knowingly let go: their journal is no longer needed.
    journal.Discard();
    quantification.ForgetUnsaved();
    // A run in progress ends exactly as with Stop: output to 0 V, potentiostat off, the
    // modules given back to other programs.
    Stop();
    document.Close();
    graph.ReleasePen();
    host_.killTimer(Acquisition::runTimer);
    // The configuration is never written at exit without the question above.
    host_.destroyWindow();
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

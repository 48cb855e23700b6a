// Handlers whose subsystems are still being built. Each body moves into its subsystem's own
// file (measurement/, graph/, datafile/, settings/, calibration/, printing/, analysis/) when
// that subsystem is written; until then the command is accepted and does nothing visible.
#include "app/main_window.h"


// File New: not built yet.
void MainWindow::NewData() {}
// File Open: not built yet.
void MainWindow::OpenData() {}
// File Save: not built yet.
void MainWindow::SaveData() {}
// File Save as: not built yet.
void MainWindow::SaveDataAs() {}
// Unsaved-data question: not built yet; nothing can be unsaved while runs cannot be made.
bool MainWindow::ConfirmDiscard() {
    return true;
}
// Clearing the data: not built yet.
void MainWindow::ClearData() {}

// Potential calibration: not built yet.
void MainWindow::PotentialCalibration() {}
// Current calibration: not built yet.
void MainWindow::CurrentCalibration() {}

// Page setup: not built yet.
void MainWindow::PageSetup() {}
// Graph printout: not built yet.
void MainWindow::PrintGraph() {}
// Report dialog: not built yet (the command ends with a redraw).
void MainWindow::ShowReport() {
    Redraw();
}

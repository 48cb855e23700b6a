// Handlers whose subsystems are still being built. Each body moves into its subsystem's own
// file (measurement/, graph/, datafile/, settings/, calibration/, printing/, analysis/) when
// that subsystem is written; until then the command is accepted and does nothing visible.
#include "app/main_window.h"

// Graph mouse: not built yet.
void MainWindow::LeftButtonDown(const Event&) {}
// Graph mouse: not built yet.
void MainWindow::LeftButtonDoubleClick(const Event&) {}
// Graph mouse: not built yet.
void MainWindow::RightButtonDown(const Event&) {}
// Graph mouse: not built yet.
void MainWindow::MouseMove(const Event&) {}
// Graph mouse: not built yet.
void MainWindow::RightButtonUp(const Event&) {}
// Graph setup dialog: not built yet.
void MainWindow::GraphSetupCommand() {}


// Page setup: not built yet.
void MainWindow::PageSetup() {}
// Graph printout: not built yet.
void MainWindow::PrintGraph() {}

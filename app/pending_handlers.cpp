// Handlers whose subsystems are still being built. Each body moves into its subsystem's own
// file (measurement/, graph/, datafile/, settings/, calibration/, printing/, analysis/) when
// that subsystem is written; until then the command is accepted and does nothing visible.
#include "app/main_window.h"

// Page setup: not built yet.
void MainWindow::PageSetup() {}
// Graph printout: not built yet.
void MainWindow::PrintGraph() {}

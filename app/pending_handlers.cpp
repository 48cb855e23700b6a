// Handlers whose subsystems are still being built. Each body moves into its subsystem's own
// file (measurement/, graph/, datafile/, settings/, calibration/, printing/, analysis/) when
// that subsystem is written; until then the command is accepted and does nothing visible.
#include "app/main_window.h"

// Run control: not built yet.
void MainWindow::Run() {}
// Run control: not built yet.
void MainWindow::Pause() {}
// Run control: not built yet.
void MainWindow::Stop() {}
// Run control: not built yet; nothing is claimed.
bool MainWindow::ClaimModules() {
    return false;
}
// Run control: not built yet.
void MainWindow::ReleaseModules() {}
// Run control: not built yet.
void MainWindow::SetUpHardware() {}
// Run control: not built yet.
void MainWindow::ComputePotentialSetting() {}
// Run control: not built yet.
std::int32_t MainWindow::AveragingWindowForMeasuring() const {
    return 0;
}
// Sampling step: not built yet.
void MainWindow::SamplingStep() {}

// Graph frame: not built yet.
void MainWindow::DrawGraphFrame() {}
// Graph painting: not built yet.
void MainWindow::Paint(DrawContext&) {}
// Graph redraw: not built yet.
void MainWindow::Redraw() {}
// Graph trace: not built yet.
void MainWindow::PlotPoint(DrawContext&, double, double) {}
// Graph layout on resize: not built yet.
void MainWindow::WindowSized(int, int) {}
// Graph redraw on activation by a click: the graph itself is not built yet.
void MainWindow::WindowActivated(Activation kind) {
    if (kind == Activation::ByClick)
        Redraw();
}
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

// Measurement parameters dialog: not built yet.
void MainWindow::ParametersDialog() {}
// Description dialog: not built yet (the command ends with a redraw).
void MainWindow::DescriptionDialog() {
    Redraw();
}
// Time axis dialog: not built yet (the command ends with a redraw).
void MainWindow::TimeAxisDialog() {
    Redraw();
}
// Current axis dialog: not built yet (the command ends with a redraw).
void MainWindow::CurrentAxisDialog() {
    Redraw();
}
// Potential dialog: not built yet.
void MainWindow::PotentialDialog() {}
// Current shift dialog: not built yet.
void MainWindow::CurrentShiftDialog() {}
// Damping dialog: not built yet.
void MainWindow::DampingDialog() {}
// Period dialog: not built yet.
void MainWindow::PeriodDialog() {}
// Methods: not built yet.
void MainWindow::InsertMethod() {}
// Methods: not built yet.
void MainWindow::DeleteMethod() {}
// Methods: not built yet.
void MainWindow::ChooseMethod(int) {}
// Methods menu labels: not built yet.
void MainWindow::RebuildMethodsMenu() {}

// Potential calibration: not built yet.
void MainWindow::PotentialCalibration() {}
// Current calibration: not built yet.
void MainWindow::CurrentCalibration() {}

// Report dialog: not built yet (the command ends with a redraw).
void MainWindow::ShowReport() {
    Redraw();
}

// The Setup menu's "&Instrument...": the instrument the program measures with.
#include "app/main_window.h"
#include "modules/instrument_dialog.h"
#include "modules/instrument_selection.h"

void MainWindow::InstrumentSetup() {
    if (!instrumentSelection_)
        return; // a window without drivers to choose from (some tests build one)
    // The modules are handed over only while this program holds none of them.
    if (runState != RunState::Idle) {
        host().messageBox("Stop the measurement before another instrument is chosen.", title,
                          MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    InstrumentDialog dialog(instrumentSelection_->drivers(), instrumentSelection_->inUse());
    if (host().runDialog(dialog) != IDOK)
        return;
    const std::string problem = instrumentSelection_->Choose(dialog.choice());
    if (!problem.empty())
        host().messageBox(problem, title, MessageIcon::Exclamation, MessageButtons::Ok);
    Redraw();
}

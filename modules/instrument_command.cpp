/*
 * Runs the two Setup commands that change the instrument and the injector. Both refuse while a
 * measurement runs, open a dialog on the choice in use, and pass the dialog's choice to the
 * selection, whose returned sentence is shown unless it is empty.
 */
#include "modules/instrument_command.h"

#include "modules/injector_dialog.h"
#include "modules/instrument_dialog.h"

namespace modules {

void InstrumentSetup(WindowHost& host, InstrumentSelection* selection, bool idle, Redrawer& graph) {
    if (!selection)
        return;
    if (!idle) {
        host.messageBox("Stop the measurement before another instrument is chosen.", programTitle,
                        MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    InstrumentDialog dialog(selection->drivers(), selection->inUse());
    if (host.runDialog(dialog) != IDOK)
        return;
    // A problem here need not mean the old instrument stays: the new one may be in use with only
    // the write to velmora.ini failed.
    const std::string problem = selection->Choose(dialog.choice());
    if (!problem.empty())
        host.messageBox(problem, programTitle, MessageIcon::Exclamation, MessageButtons::Ok);
    // Reached after a problem too, but not after Cancel.
    graph.Redraw();
}

void InjectorSetup(WindowHost& host, InjectorSelection* selection, bool idle) {
    if (!selection)
        return;
    if (!idle) {
        host.messageBox("Stop the measurement before another injector is chosen.", programTitle,
                        MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    InjectorDialog dialog(selection->inUse());
    if (host.runDialog(dialog) != IDOK)
        return;
    const std::string problem = selection->Choose(dialog.choice());
    if (!problem.empty())
        host.messageBox(problem, programTitle, MessageIcon::Exclamation, MessageButtons::Ok);
}

} // namespace modules

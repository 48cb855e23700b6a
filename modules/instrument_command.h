#pragma once
// The Setup menu's "&Instrument..." (605): the instrument the program measures with.

#include "framework/messages.h"
#include "framework/window_host.h"
#include "modules/instrument_selection.h"

namespace modules {

// The Instrument dialog, then the choice connected and kept, or the problem shown. The
// modules are handed over only while this program holds none of them (idle); without a
// selection (a window built without drivers) nothing happens.
void InstrumentSetup(WindowHost& host, InstrumentSelection* selection, bool idle, Redrawer& graph);

} // namespace modules

#pragma once
// The Setup menu's "&Instrument..." (605): the instrument the program measures with.

#include "framework/messages.h"
#include "framework/window_host.h"
#include "modules/injector_selection.h"
#include "modules/instrument_selection.h"

namespace modules {

// The Instrument dialog, then the choice connected and kept, or the problem shown. The
// modules are handed over only while this program holds none of them (idle); without a
// selection (a window built without drivers) nothing happens.
void InstrumentSetup(WindowHost& host, InstrumentSelection* selection, bool idle, Redrawer& graph);

// The Setup menu's "In&jector..." (606): what the program injects with. The Injector
// dialog, then the choice opened and kept, or the problem shown; not during a run (a
// sequence drives the valve). Without a selection nothing happens.
void InjectorSetup(WindowHost& host, InjectorSelection* selection, bool idle);

} // namespace modules

#pragma once
// The Setup menu's "&ADC setup" (603) and the Help menu's "&Module info" (702).

#include "framework/messages.h"
#include "framework/window_host.h"
#include "instrument/modules.h"
#include "settings/settings.h"

namespace modules {

// The analog input of the current; Cancel leaves it as it was. Stored by "Config write".
void AdcSetup(WindowHost& host, Instruments& instruments, Settings& settings);
// The module check, then the graph drawn again.
void ModuleInfo(WindowHost& host, Instruments& instruments, Redrawer& graph);

} // namespace modules

#pragma once
// velmora-sim methodscript: the emulated MethodSCRIPT potentiostat on a pseudo-terminal.

#include "sim_commands.h"

extern const char* const methodScriptUsage;
int MethodScriptCommand(const Words& words);

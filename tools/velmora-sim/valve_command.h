#pragma once
// velmora-sim valve: the emulated two-position injection valve on a pseudo-terminal.

#include "sim_commands.h"

extern const char* const valveUsage;
int ValveCommand(const Words& words);

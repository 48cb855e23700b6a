#pragma once
// velmora-sim usb-potentiostat: the emulated USB potentiostat on a pseudo-terminal.

#include "sim_commands.h"

extern const char* const usbPotentiostatUsage;
int UsbPotentiostatCommand(const Words& words);

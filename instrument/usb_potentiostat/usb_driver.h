#pragma once
// The open USB potentiostat as a driver (key "usb-potentiostat"). The program takes it from
// ProgramDrivers() (instrument/program_drivers.h) like every other; tests make it here.

#include "instrument/driver.h"

std::unique_ptr<InstrumentDriver> MakeUsbPotentiostatDriver();
// The factory the driver list calls.
std::unique_ptr<InstrumentDriver> MakeDriver_usb_potentiostat();

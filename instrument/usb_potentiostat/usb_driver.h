#pragma once
// The open USB potentiostat as a driver, and the drivers the program offers: the simulated
// rig first (the default), this one second. The program and the tools take their drivers
// from ProgramDrivers() and never ask which one they have.

#include "instrument/driver.h"

std::unique_ptr<InstrumentDriver> MakeUsbPotentiostatDriver();
DriverRegistry ProgramDrivers();

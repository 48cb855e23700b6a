#pragma once
// The drivers the program offers, the default (the simulated rig) first, as the one driver
// list of the build names them (instrument/drivers.cmake). The program and the tools take
// their drivers from here and never ask which one they have.

#include "instrument/driver.h"

DriverRegistry ProgramDrivers();

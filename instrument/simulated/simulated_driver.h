#pragma once
// The simulated flow-injection rig as a driver: the program's default instrument. It needs
// no port; every program of the user shares one rig through its state file.

#include "instrument/driver.h"
#include "instrument/simulated/simulated_instruments.h"

std::unique_ptr<InstrumentDriver> MakeSimulatedRigDriver(SimulatedRigOptions options = {});
// The factory the driver list calls.
std::unique_ptr<InstrumentDriver> MakeDriver_simulated();

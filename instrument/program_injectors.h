#pragma once
// The injectors the program offers (instrument/injector.h), made from the operator's choice:
// none for Manual, the simulated rig's valve, or the serial valve on its port. Built with the
// drivers (instrument/injectors/), so the window never knows which valve it drives.

#include <memory>

#include "instrument/injector.h"

// Not yet opened; nullptr for InjectorKind::manual.
std::unique_ptr<Injector> MakeProgramInjector(const InjectorChoice& choice);

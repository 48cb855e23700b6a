#pragma once
// Whether the instrument can hold the electrode at a potential: the potentiostat's own limit,
// an output range that covers the potential with the run's tenth of headroom, and a
// calibrated output value that this range really gives (a code that saturates would leave
// another potential on the electrode than the one the program shows and stores).
//
// Only range and limit queries are made, which need no claim of the modules, so every
// dialog can ask before anything is applied.

#include "calibration/calibration_table.h"
#include "instrument/modules.h"

namespace run {

bool PotentialWithinReach(Instruments& instruments, const CalibrationTable& calibration,
                          double volts);

} // namespace run

#pragma once
// The Setup menu's "&Potential calibration" (601) and "&Current calibration" (602). Both hold
// the four modules for as long as their dialog is open: the dialog drives the output and the
// potentiostat directly, and no other program may move them meanwhile.

#include <cstdint>
#include <string>

#include "calibration/calibration_table.h"
#include "framework/messages.h"
#include "framework/window_host.h"
#include "instrument/modules.h"

namespace calibration {

// What the commands need of the rest of the window: the modules claimed and given back as a
// run does it, and the graph drawn again afterwards.
class CalibrationFollowUp : public Redrawer {
public:
    virtual bool ClaimModules() = 0;
    virtual void ReleaseModules() = 0;
    // norb.cal at `path` was written: `before` the corrections in use until then.
    virtual void CalibrationSaved(const std::string& /*path*/, const CalibrationTable& /*before*/,
                                  const CalibrationTable& /*after*/) {}

protected:
    ~CalibrationFollowUp() = default;
};

// Where the calibration works: norb.cal is written in the start directory.
struct CalibrationPlace {
    WindowHost& host;
    Instruments& instruments;
    CalibrationTable& table;
    const std::string& startDirectory;
    CalibrationFollowUp& followUp;
};

void PotentialCalibration(const CalibrationPlace& place);
// adcInput: the analog input the operator chose for the current.
void CurrentCalibration(const CalibrationPlace& place, std::uint8_t adcInput);

} // namespace calibration

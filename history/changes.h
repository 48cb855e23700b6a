#pragma once
// What a calibration saved or a Config write changed, as the history's details (JSON).

#include <string>

#include "calibration/calibration_table.h"
#include "settings/records.h"

namespace history {

// {"before": {...}, "after": {...}}: every correction of both tables (zero and gain of each
// potential and current range, the reserved ones too), so the record says what was in use
// before as well as after.
std::string CalibrationDetails(const CalibrationTable& before, const CalibrationTable& after);

// {"changed": {"method 2 nameText": {"before": "Nitrite", "after": "Nitrate"}, ...}}: only
// the fields that differ, each with both values; {"changed": {}} for a write that changed
// nothing.
std::string ConfigDetails(const ConfigRecord& before, const ConfigRecord& after);

} // namespace history

#pragma once
// The stored records as JSON, every field by its name. Real values are the exact values of
// their stored 6-byte reals: each converts to a double exactly, and is written with the
// shortest digits that read back to that same double, so reading the JSON gives back the
// same 6-byte real. Texts are the record's single-byte characters read as Latin-1.

#include "calibration/calibration_table.h"
#include "json.h"
#include "settings/records.h"

namespace tool {

Json ParameterRecordJson(const ParameterRecord& p);
Json OptionsRecordJson(const OptionsRecord& o);
Json ConfigRecordJson(const ConfigRecord& c);
Json CalibrationTableJson(const CalibrationTable& t);

} // namespace tool

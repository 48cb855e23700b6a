#pragma once
// The stored records as JSON, every field by its name. Real values are the shortest
// decimals that read back to their stored 6-byte reals ("period": 0.1, where the stored
// value is 0.1000000000000227...): reading the JSON and storing the number again gives the
// same six bytes. Texts are the record's single-byte characters read as Latin-1.

#include "calibration/calibration_table.h"
#include "json.h"
#include "settings/records.h"

namespace tool {

Json ParameterRecordJson(const ParameterRecord& p);
Json OptionsRecordJson(const OptionsRecord& o);
Json ConfigRecordJson(const ConfigRecord& c);
Json CalibrationTableJson(const CalibrationTable& t);

} // namespace tool

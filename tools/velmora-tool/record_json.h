#pragma once
// The stored records as JSON, every field by its name. Real values are the shortest
// decimals that read back to their stored 6-byte reals ("period": 0.1, where the stored
// value is 0.1000000000000227...): reading the JSON and storing the number again gives the
// same six bytes. Texts are the record's single-byte characters read as Latin-1.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "calibration/calibration_table.h"
#include "settings/records.h"

namespace tool {

QJsonObject ParameterRecordJson(const ParameterRecord& p);
QJsonObject OptionsRecordJson(const OptionsRecord& o);
QJsonObject ConfigRecordJson(const ConfigRecord& c);
QJsonObject CalibrationTableJson(const CalibrationTable& t);

// The document, indented, as velmora-tool prints it on standard output.
void PrintJson(const QJsonObject& object);

} // namespace tool

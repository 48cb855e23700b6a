#pragma once
// The stored records as JSON, every field by its name. Real values are the exact values of
// their stored 6-byte reals: each converts to a double exactly, and Qt writes a double with
// the shortest digits that read back to that same double, so reading the JSON gives back
// the same 6-byte real. Texts are the record's single-byte characters read as Latin-1.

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

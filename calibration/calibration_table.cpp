/*
 * Turns the bytes of a calibration file into a checked table, writes a table back as its raw
 * memory image, and applies its corrections to potentials and currents. Loading runs from
 * directory to path to bytes, and each stage can end early with a result that still holds the
 * default table. The checks on size and corrections come before the table is handed out, so the
 * two correcting functions do not repeat them and guard only the range number.
 */
#include "calibration/calibration_table.h"

#include <cmath>
#include <cstring>

#include "core/file_io.h"

namespace {

bool hasEntry(int range) {
    return range >= 0 && range < CalibrationTable::rangeCount;
}

// The table is not set here: a new CalibrationLoad already holds the default one, as the message
// says.
CalibrationLoad defaultsBecause(const std::string& path, const std::string& reason) {
    CalibrationLoad load;
    load.status = LoadStatus::Failed;
    load.reason = reason;
    load.message = "The calibration file " + path + " could not be read: " + reason +
                   ". The default calibration is used.";
    return load;
}

} // namespace

CalibrationTable DefaultCalibrationTable() {
    CalibrationTable t; // every Real6 starts as zero
    const Real6 one = Real6::of(1.0);
    for (int r = 0; r < CalibrationTable::rangeCount; ++r) {
        t.potentialGain[r] = one;
        t.currentGain[r] = one;
        t.reservedGain1[r] = one;
        t.reservedGain2[r] = one;
    }
    return t;
}

bool CorrectionsUsable(double zero, double gain) {
    // The worst case is an input whose sign is opposite to the zero's, hence the sum of
    // magnitudes. Zero 0.5 and gain 2 give (1000 + 0.5) x 2 = 2001.
    const double largest = (largestCorrectedVolts + std::fabs(zero)) * std::fabs(gain);
    return std::isfinite(largest) && Real6::fromDouble(largest).has_value();
}

std::optional<std::string> UnusableCorrections(const CalibrationTable& table) {
    for (int r = 0; r < CalibrationTable::rangeCount; ++r) {
        if (!CorrectionsUsable(table.potentialZero[r].value(), table.potentialGain[r].value()))
            return "the potential corrections of range " + std::to_string(r);
        if (!CorrectionsUsable(table.currentZero[r].value(), table.currentGain[r].value()))
            return "the current corrections of range " + std::to_string(r);
    }
    return std::nullopt;
}

CalibrationLoad CalibrationFromBytes(const std::uint8_t* data, std::size_t size,
                                     const std::string& path) {
    if (size < sizeof(CalibrationTable))
        return defaultsBecause(path, ShortRecordReason(size, sizeof(CalibrationTable)));
    CalibrationTable table;
    // Copies just the table's own size, whatever the length of the data; the check above ensures
    // that many bytes exist.
    std::memcpy(&table, data, sizeof table);
    if (const auto unusable = UnusableCorrections(table))
        return defaultsBecause(path, *unusable + " are out of range");
    CalibrationLoad load;
    load.status = LoadStatus::Loaded;
    load.table = table;
    return load;
}

CalibrationLoad LoadCalibrationPath(const std::string& path) {
    const RecordRead read = ReadFirstRecord(path, sizeof(CalibrationTable));
    if (read.status == LoadStatus::Missing)
        return {};
    if (read.status == LoadStatus::Failed)
        return defaultsBecause(path, read.reason);
    return CalibrationFromBytes(read.bytes.data(), read.bytes.size(), path);
}

CalibrationLoad LoadCalibration(const std::string& directory) {
    return LoadCalibrationPath(JoinPath(directory, calibrationFileName));
}

std::optional<std::string> SaveCalibration(const std::string& directory,
                                           const CalibrationTable& table) {
    const std::string path = JoinPath(directory, calibrationFileName);
    if (const auto error = WriteFileAtomically(path, &table, sizeof table))
        return "The calibration file " + path + " could not be written: " + error->reason + ".";
    return std::nullopt;
}

double CalibratedPotential(const CalibrationTable& table, double E, int r) {
    if (!hasEntry(r))
        return E;
    // With zero 0.01 and gain 1.02, E = 1.0 gives 0.99 x 1.02 = 1.0098 V.
    return (E - table.potentialZero[r].value()) * table.potentialGain[r].value();
}

double CalibratedCurrent(const CalibrationTable& table, double V, int ri, double rangeFactor) {
    // Without an entry the voltage is still converted to amperes; only the zero and gain are left
    // out.
    if (!hasEntry(ri))
        return V * rangeFactor;
    return ((V - table.currentZero[ri].value()) * rangeFactor) * table.currentGain[ri].value();
}

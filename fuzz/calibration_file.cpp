// The calibration loader on arbitrary file contents, and the corrections with every range
// number a library might report: no read outside the bytes given or outside the table, and
// no table used whose corrections could carry a value beyond the 6-byte real.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "calibration/calibration_table.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CalibrationLoad load = CalibrationFromBytes(data, size, "norb.cal");
    if (size < sizeof(CalibrationTable)) {
        const CalibrationTable defaults = DefaultCalibrationTable();
        check(load.status == LoadStatus::Failed && !load.message.empty());
        check(std::memcmp(&load.table, &defaults, sizeof defaults) == 0);
        return 0;
    }
    CalibrationTable raw;
    std::memcpy(&raw, data, sizeof raw);
    if (UnusableCorrections(raw)) {
        // Corrections at the limits of the 6-byte real: a clear refusal, the defaults.
        const CalibrationTable defaults = DefaultCalibrationTable();
        check(load.status == LoadStatus::Failed && !load.message.empty());
        check(std::memcmp(&load.table, &defaults, sizeof defaults) == 0);
        return 0;
    }
    check(load.status == LoadStatus::Loaded);
    check(std::memcmp(&load.table, data, sizeof load.table) == 0);
    // A table that is used corrects every input up to the largest one into a real that can
    // be stored and given to a module.
    for (int r = 0; r < CalibrationTable::rangeCount; ++r)
        for (double input : {largestCorrectedVolts, -largestCorrectedVolts, 0.0}) {
            check(Real6::fromDouble(CalibratedPotential(load.table, input, r)).has_value());
            check(Real6::fromDouble(CalibratedCurrent(load.table, input, r, 1.0)).has_value());
        }
    // The range number comes from the byte after the table when there is one.
    const int range = size > sizeof(CalibrationTable) ? static_cast<std::int8_t>(data[384]) : 9;
    for (int r : {range, 0, 7, 8, -1}) {
        CalibratedPotential(load.table, 0.1, r);
        CalibratedCurrent(load.table, 1.0, r, 1e-6);
    }
    return 0;
}

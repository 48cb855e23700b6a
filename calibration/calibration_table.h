#pragma once
// The calibration table and its file norb.cal: zero and gain corrections for every
// analog-output range (potential) and every NORB current range (current).
//
// norb.cal is exactly one table of 384 bytes, no header. Loading follows the configuration
// file's rules: a missing file gives the default table silently (every zero 0, every gain 1,
// so potentials and currents pass unchanged); an unreadable or short file is never used in
// part and gives the default table and a message; bytes after the first 384 are ignored.
// A table whose corrections are not usable (see CorrectionsUsable: a damaged file, or one
// written with values no instrument has) is reported the same way and not used.
// Saving replaces the file only when the new one is complete; a failure is reported.
//
// Range numbers come from the module libraries; only 0 to 7 have an entry. A range number
// outside 0..7 gets no correction (zero 0, gain 1), never a read outside the table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "core/real6.h"
#include "core/record_file.h"

inline constexpr const char* calibrationFileName = "norb.cal";

struct CalibrationTable {
    static constexpr int rangeCount = 8;
    Real6 potentialZero[rangeCount]; // volts, per analog-output range
    Real6 potentialGain[rangeCount]; // factor
    Real6 currentZero[rangeCount];   // volts at the analog input, per NORB current range
    Real6 currentGain[rangeCount];   // factor
    // Kept and written back unchanged; nothing uses them.
    Real6 reservedZero1[rangeCount];
    Real6 reservedGain1[rangeCount];
    Real6 reservedZero2[rangeCount];
    Real6 reservedGain2[rangeCount];

    friend bool operator==(const CalibrationTable&, const CalibrationTable&) = default;
};

static_assert(sizeof(CalibrationTable) == 384 && alignof(CalibrationTable) == 1);
static_assert(std::is_trivially_copyable_v<CalibrationTable>);
static_assert(offsetof(CalibrationTable, potentialGain) == 48);
static_assert(offsetof(CalibrationTable, currentZero) == 96);
static_assert(offsetof(CalibrationTable, currentGain) == 144);
static_assert(offsetof(CalibrationTable, reservedZero1) == 192);
static_assert(offsetof(CalibrationTable, reservedGain1) == 240);
static_assert(offsetof(CalibrationTable, reservedZero2) == 288);
static_assert(offsetof(CalibrationTable, reservedGain2) == 336);

// Every zero 0, every gain 1.0.
CalibrationTable DefaultCalibrationTable();

struct CalibrationLoad {
    LoadStatus status = LoadStatus::Missing;
    CalibrationTable table = DefaultCalibrationTable();
    std::string message; // why the default table is used; empty when there is nothing to say
    std::string reason;  // when Failed, the bare reason ("Permission denied")
};

// The load from a file's contents; `path` names the file in the message.
CalibrationLoad CalibrationFromBytes(const std::uint8_t* data, std::size_t size,
                                     const std::string& path);
CalibrationLoad LoadCalibrationPath(const std::string& path);
// norb.cal in the given directory (the start directory).
CalibrationLoad LoadCalibration(const std::string& directory);

// Writes norb.cal in the given directory; the message for the operator on failure.
std::optional<std::string> SaveCalibration(const std::string& directory,
                                           const CalibrationTable& table);

// The largest input the corrections are ever given, in volts: a potential or a converter
// voltage beyond every instrument's ranges (potentials beyond the potentiostat's limit are
// refused before they are corrected).
inline constexpr double largestCorrectedVolts = 1000.0;

// Whether a zero and a gain can correct every input up to largestCorrectedVolts (with range
// factors up to 1 A/V for currents) without leaving the 6-byte real: |input - zero| x |gain|
// must be a Real6. Corrections beyond that are no instrument's, and a result beyond it could
// be neither stored nor given to a module.
bool CorrectionsUsable(double zero, double gain);

// Why a table cannot be used: the first range whose potential or current corrections are
// not usable ("the potential corrections of range 3"); nullopt for a usable table. The four
// reserved arrays are not used and not looked at.
std::optional<std::string> UnusableCorrections(const CalibrationTable& table);

// The tenth of headroom with which a potential's output range is chosen (the range for
// E x 1.1); the run puts no more than a range's full scale / 1.1 on it, and the potential
// calibration takes each range's gain there.
inline constexpr double rangeHeadroom = 1.1;

// The value in volts given to the analog output on range r so that the electrode sits at E
// volts: (E - potentialZero[r]) x potentialGain[r].
double CalibratedPotential(const CalibrationTable& table, double E, int r);

// The current in amperes for the mean converter voltage V on NORB range ri with that range's
// factor (amperes per volt): ((V - currentZero[ri]) x rangeFactor) x currentGain[ri], in this
// order.
double CalibratedCurrent(const CalibrationTable& table, double V, int ri, double rangeFactor);

#pragma once
// What the potential and the current calibration dialogs share: the zero and gain edits of
// the selected range, the pair of step radio buttons, and the end with OK, where the
// operator decides whether the new corrections also go to norb.cal.

#include <functional>
#include <optional>
#include <string>

#include "calibration/calibration_table.h"
#include "core/real6.h"
#include "framework/dialog.h"

// Writes the table to norb.cal; the message for the operator when it could not.
using CalibrationSaver = std::function<std::optional<std::string>(const CalibrationTable&)>;

// Only ranges 0 to 7 have an entry in the table; the dialogs offer no other.
inline bool HasCalibrationEntry(int range) {
    return range >= 0 && range < CalibrationTable::rangeCount;
}

// A zero and a gain in their two edits, six decimals each.
void ShowCorrections(DialogHost& host, int zeroId, int gainId, const Real6& zero,
                     const Real6& gain);

// A valid number typed into the edit becomes the field; anything else is ignored and the
// field keeps its value.
void CommitCorrection(const DialogHost& host, int id, Real6& field);

// Marks one radio button of the pair and clears the other.
void CheckOneOf(DialogHost& host, int checkedId, int clearedId);

// OK: asks "Save the calibration file NORB.CAL?"; on Yes writes the work table. A save that
// fails is shown and keeps the dialog open (false), so the corrections are not lost and the
// operator can try again or answer No. Otherwise the work table replaces the main table,
// saved or not, and the dialog may close (true).
bool FinishCalibration(DialogHost& host, const std::string& caption,
                       const CalibrationTable& workTable, CalibrationTable& mainTable,
                       const CalibrationSaver& save);

inline constexpr const char* calibrationHelpFile = "NORBCAL.HLP";

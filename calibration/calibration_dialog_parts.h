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
#include "instrument/modules.h"

// Writes the table to norb.cal; the message for the operator when it could not.
using CalibrationSaver = std::function<std::optional<std::string>(const CalibrationTable&)>;

// Only ranges 0 to 7 have an entry in the table; the dialogs offer no other.
inline bool HasCalibrationEntry(int range) {
    return range >= 0 && range < CalibrationTable::rangeCount;
}

// A zero and a gain in their two edits, six decimals each.
void ShowCorrections(DialogHost& host, int zeroId, int gainId, const Real6& zero,
                     const Real6& gain);

// The typed zero and gain of a range: a valid number typed into an edit becomes its field,
// anything else is ignored and the field keeps its value. A pair that could not correct
// every input (CorrectionsUsable) is not taken at all: false, and both fields keep their
// values.
bool CommitCorrections(const DialogHost& host, int zeroId, int gainId, Real6& zero, Real6& gain);

// The message of a refused zero or gain, typed or found by a step.
inline constexpr const char* correctionRefused = "Invalid value of correction";
// A measuring step during which the converter or the potentiostat stopped answering: the
// program's own text for a silent module.
inline constexpr const char* moduleSilent = "System not ready";

// Marks one radio button of the pair and clears the other.
void CheckOneOf(DialogHost& host, int checkedId, int clearedId);

// OK: asks "Save the calibration file NORB.CAL?"; on Yes writes the work table. A save that
// fails is shown and keeps the dialog open (false), so the corrections are not lost and the
// operator can try again or answer No. Otherwise the work table replaces the main table,
// saved or not, and the dialog may close (true).
bool FinishCalibration(DialogHost& host, const std::string& caption,
                       const CalibrationTable& workTable, CalibrationTable& mainTable,
                       const CalibrationSaver& save);

// What both calibration dialogs are: the same controls for the two steps, the range list,
// Execute and Help; a working copy of the main window's table that OK hands back.
class CalibrationDialog : public Dialog {
public:
    static constexpr int idFirstStep = 101; // the step radio buttons
    static constexpr int idSecondStep = 102;
    static constexpr int idRangeList = 104;
    static constexpr int idExecute = 110;
    static constexpr int idHelp = 111;

    CalibrationDialog(Instruments& modules, CalibrationTable& mainTable, CalibrationSaver save)
        : modules_(modules), mainTable_(mainTable), workTable_(mainTable), save_(std::move(save)) {}

    // The step radios and the range list act on every notification, whatever its kind (a
    // change of selection or of focus alike): the operator's last choice is what is
    // applied to the modules. Execute and Help act on clicks.
    void command(DialogHost& host, int id, Notification notification) override;
    bool ok(DialogHost& host) override;

    const CalibrationTable& workTable() const { return workTable_; }

protected:
    virtual const char* caption() const = 0;
    // The help page of the dialog, with the anchor of its section.
    virtual const char* helpPage() const = 0;
    virtual void StepChanged(DialogHost& host, int id) = 0;
    virtual void Execute(DialogHost& host) = 0;
    // The typed zero and gain of the selected range into the work table; false when they
    // are refused (see CommitCorrections), after which the caller shows correctionRefused.
    virtual bool CommitEdits(DialogHost& host) = 0;
    void Warn(DialogHost& host, const std::string& message);

    Instruments& modules_;
    CalibrationTable& mainTable_;
    CalibrationTable workTable_;
    CalibrationSaver save_;
};

/*
 * Carries typed zero and gain corrections from a dialog's edits into a work table and, on OK, from
 * there into the main table. Button and list notifications are routed to the hooks a derived
 * dialog supplies. OK first commits the edits still on screen, then offers to save, and replaces
 * the main table last, so a refusal or a failed save leaves the main table as it was.
 */
#include "calibration/calibration_dialog_parts.h"

#include "calibration/calibration_steps.h"
#include "framework/common_dialogs.h"

void ShowCorrections(DialogHost& host, int zeroId, int gainId, const Real6& zero,
                     const Real6& gain) {
    host.setText(zeroId, SixDecimals(zero.value()));
    host.setText(gainId, SixDecimals(gain.value()));
}

bool CommitCorrections(const DialogHost& host, int zeroId, int gainId, Real6& zero, Real6& gain) {
    // ReadNumber accepts only values a Real6 holds; the pair is what may not fit.
    const double newZero =
        ReadEditNumber(host.text(zeroId), correctionEditChars).value_or(zero.value());
    // An unreadable edit falls back to the stored value, so the pair checked can be mixed: "abc"
    // as zero and "1.02" as gain tests the old zero with 1.02.
    const double newGain =
        ReadEditNumber(host.text(gainId), correctionEditChars).value_or(gain.value());
    if (!CorrectionsUsable(newZero, newGain))
        return false;
    // Assigned only after the pair has passed, so a refusal never leaves a new zero beside an old
    // gain.
    zero = Real6::of(newZero);
    gain = Real6::of(newGain);
    return true;
}

void CheckOneOf(DialogHost& host, int checkedId, int clearedId) {
    host.setChecked(checkedId, true);
    host.setChecked(clearedId, false);
}

bool FinishCalibration(DialogHost& host, const std::string& caption,
                       const CalibrationTable& workTable, CalibrationTable& mainTable,
                       const CalibrationSaver& save) {
    const int answer = host.messageBox("Save the calibration file NORB.CAL?", caption,
                                       MessageIcon::Question, MessageButtons::YesNo);
    // With an empty save function, Yes acts like No: nothing is written and the table is still
    // taken over.
    if (answer == IDYES && save) {
        if (const auto error = save(workTable)) {
            host.messageBox(*error, caption, MessageIcon::Stop, MessageButtons::Ok);
            return false;
        }
    }
    mainTable = workTable;
    return true;
}

void CalibrationDialog::command(DialogHost& host, int id, Notification notification) {
    Dialog::command(host, id, notification);
    switch (id) {
    case idFirstStep:
    case idSecondStep:
    case idRangeList:
        StepChanged(host, id);
        break;
    case idExecute:
        if (notification == Notification::Clicked)
            Execute(host);
        break;
    case idHelp:
        if (notification == Notification::Clicked)
            host.common().showHelpPage(helpPage());
        break;
    default:
        break;
    }
}

bool CalibrationDialog::ok(DialogHost& host) {
    if (!CommitEdits(host)) {
        Warn(host, correctionRefused); // the dialog stays open with the typed values
        return false;
    }
    return FinishCalibration(host, caption(), workTable_, mainTable_, save_);
}

void CalibrationDialog::Warn(DialogHost& host, const std::string& message) {
    host.messageBox(message, caption(), MessageIcon::Exclamation, MessageButtons::Ok);
}

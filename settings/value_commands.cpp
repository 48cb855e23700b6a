// The Range menu's value dialogs (commands 301..306) and the description (id 205): each runs
// its dialog on copies of the working values, takes the results back on OK, and then does
// its follow-up work, which acts on a run in progress.
#include "framework/command_ids.h"
#include "settings/dialog_texts.h"
#include "settings/number_dialogs.h"
#include "settings/parameters_dialog.h"
#include "settings/quantity_dialogs.h"
#include "settings/settings_commands.h"

namespace settings {
void RunAxisDialog(WindowHost& host, AxisDialog::Axis axis, FixedText<21>& lower,
                   FixedText<21>& upper, AxisRange& range) {
    AxisDialog dialog(axis, lower.str(), upper.str(), range);
    if (host.runDialog(dialog) != IDOK)
        return;
    lower.set(dialog.lowerText());
    upper.set(dialog.upperText());
    range = dialog.range();
}
} // namespace settings

namespace settings {

void SettingsCommands::TimeAxisDialog() {
    RunAxisDialog(host_, AxisDialog::Axis::Time, s_.workingParameters.timeAxisLower,
                  s_.workingParameters.timeAxisUpper, s_.timeAxis);
    followUp_.Redraw();
}

void SettingsCommands::CurrentAxisDialog() {
    RunAxisDialog(host_, AxisDialog::Axis::Current, s_.workingParameters.currentAxisLower,
                  s_.workingParameters.currentAxisUpper, s_.currentAxis);
    // Also after Cancel. A run in progress selects the range at its next sampling step.
    followUp_.CurrentAxisChanged();
    followUp_.Redraw();
}

void SettingsCommands::PotentialDialog() {
    settings::PotentialDialog dialog(
        s_.workingParameters.potentialText.str(), s_.potentialValue,
        [this](double volts) { return followUp_.PotentialWithinReach(volts); });
    if (host_.runDialog(dialog) == IDOK) {
        s_.workingParameters.potentialText.set(dialog.text());
        s_.potentialValue = dialog.volts();
    }
    status_.PotentialChanged();
    // A run in progress gets the new potential on the output at once.
    followUp_.PotentialChanged();
}

void SettingsCommands::CurrentShiftDialog() {
    ShiftDialog dialog(s_.workingParameters.currentShift, s_.currentAxis);
    if (host_.runDialog(dialog) != IDOK)
        return;
    // The shift is typed in the current axis's unit, without a unit of its own.
    if (!ShiftFromText(dialog.valueText(), s_.currentAxis, s_.workingParameters.currentShift))
        ShowMessage(host_, MessageCode::InvalidCurrent);
    followUp_.Redraw();
}

void SettingsCommands::DampingDialog() {
    settings::DampingDialog dialog(s_.workingParameters.damping.get());
    if (host_.runDialog(dialog) == IDOK)
        s_.workingParameters.damping.set(dialog.damping());
    followUp_.DampingChanged();
}

void SettingsCommands::PeriodDialog() {
    settings::PeriodDialog dialog(s_.workingParameters.period);
    if (host_.runDialog(dialog) == IDOK)
        s_.workingParameters.period = dialog.period();
    s_.workingParameters.period = RaisedToShortestPeriod(s_.workingParameters.period);
    followUp_.PeriodChanged();
}

void SettingsCommands::DescriptionDialog() {
    settings::DescriptionDialog dialog(s_.workingParameters);
    if (host_.runDialog(dialog) == IDOK)
        dialog.storeInto(s_.workingParameters);
    followUp_.Redraw();
}

} // namespace settings

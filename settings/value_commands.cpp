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
void RunAxisDialog(WindowHost& host, AxisDialog::Axis axis, Settings& settings) {
    const bool time = axis == AxisDialog::Axis::Time;
    const ParameterRecord& p = settings.parameters();
    AxisDialog dialog(axis, (time ? p.timeAxisLower : p.currentAxisLower).str(),
                      (time ? p.timeAxisUpper : p.currentAxisUpper).str(),
                      time ? settings.timeAxis() : settings.currentAxis());
    if (host.runDialog(dialog) != IDOK)
        return;
    if (time)
        settings.SetTimeAxis(dialog.lowerText(), dialog.upperText(), dialog.range());
    else
        settings.SetCurrentAxis(dialog.lowerText(), dialog.upperText(), dialog.range());
}
} // namespace settings

namespace settings {

void SettingsCommands::TimeAxisDialog() {
    RunAxisDialog(host_, AxisDialog::Axis::Time, s_);
    followUp_.Redraw();
}

void SettingsCommands::CurrentAxisDialog() {
    RunAxisDialog(host_, AxisDialog::Axis::Current, s_);
    // Also after Cancel. A run in progress selects the range at its next sampling step.
    followUp_.CurrentAxisChanged();
    followUp_.Redraw();
}

void SettingsCommands::PotentialDialog() {
    settings::PotentialDialog dialog(
        s_.parameters().potentialText.str(), s_.potential(),
        [this](double volts) { return followUp_.PotentialWithinReach(volts); });
    if (host_.runDialog(dialog) == IDOK) {
        FixedText<21> text;
        text.set(dialog.text());
        s_.SetPotential(text, dialog.volts());
    }
    status_.PotentialChanged();
    // A run in progress gets the new potential on the output at once.
    followUp_.PotentialChanged();
}

void SettingsCommands::CurrentShiftDialog() {
    ShiftDialog dialog(s_.parameters().currentShift, s_.currentAxis());
    if (host_.runDialog(dialog) != IDOK)
        return;
    // The shift is typed in the current axis's unit, without a unit of its own.
    Real6 shift = s_.parameters().currentShift;
    if (ShiftFromText(dialog.valueText(), s_.currentAxis(), shift))
        s_.SetCurrentShift(shift);
    else
        ShowMessage(host_, MessageCode::InvalidCurrent);
    followUp_.Redraw();
}

void SettingsCommands::DampingDialog() {
    settings::DampingDialog dialog(s_.parameters().damping.get());
    if (host_.runDialog(dialog) == IDOK)
        s_.SetDamping(dialog.damping());
    followUp_.DampingChanged();
}

void SettingsCommands::PeriodDialog() {
    settings::PeriodDialog dialog(s_.parameters().period);
    if (host_.runDialog(dialog) == IDOK)
        s_.SetPeriod(dialog.period());
    s_.SetPeriod(RaisedToShortestPeriod(s_.parameters().period));
    followUp_.PeriodChanged();
}

void SettingsCommands::DescriptionDialog() {
    settings::DescriptionDialog dialog(s_.parameters());
    if (host_.runDialog(dialog) == IDOK) {
        ParameterRecord edited = s_.parameters();
        dialog.storeInto(edited);
        s_.SetDescription(edited);
    }
    followUp_.Redraw();
}

} // namespace settings

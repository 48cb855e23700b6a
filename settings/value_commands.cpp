// The Range menu's value dialogs (commands 301..306) and the description (id 205): each runs
// its dialog on copies of the working values, takes the results back on OK, and then does
// its follow-up work, which acts on a run in progress.
#include "app/command_ids.h"
#include "app/main_window.h"
#include "settings/dialog_texts.h"
#include "settings/number_dialogs.h"
#include "settings/parameters_dialog.h"
#include "settings/quantity_dialogs.h"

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

void MainWindow::TimeAxisDialog() {
    settings::RunAxisDialog(host_, settings::AxisDialog::Axis::Time, workingParameters.timeAxisLower,
                  workingParameters.timeAxisUpper, timeAxis);
    Redraw();
}

void MainWindow::CurrentAxisDialog() {
    settings::RunAxisDialog(host_, settings::AxisDialog::Axis::Current, workingParameters.currentAxisLower,
                  workingParameters.currentAxisUpper, currentAxis);
    // Also after Cancel. A run in progress selects the range at its next sampling step.
    currentRange = instruments_.Norb().NorbRangeFor(settings::RangeCurrentOf(currentAxis));
    Redraw();
}

void MainWindow::PotentialDialog() {
    settings::PotentialDialog dialog(workingParameters.potentialText.str(), potentialValue,
                                     [this](double volts) {
                                         return PotentialWithinReach(Real6::of(volts));
                                     });
    if (host_.runDialog(dialog) == IDOK) {
        workingParameters.potentialText.set(dialog.text());
        potentialValue = dialog.volts();
    }
    host_.setControlText(status::Potential, workingParameters.potentialText.str());
    // A run in progress gets the new potential on the output at once.
    if (runState != RunState::Idle)
        ComputePotentialSetting();
}

void MainWindow::CurrentShiftDialog() {
    settings::ShiftDialog dialog(workingParameters.currentShift, currentAxis);
    if (host_.runDialog(dialog) != IDOK)
        return;
    // The shift is typed in the current axis's unit, without a unit of its own.
    if (!settings::ShiftFromText(dialog.valueText(), currentAxis, workingParameters.currentShift))
        ShowMessage(5);
    Redraw();
}

void MainWindow::DampingDialog() {
    settings::DampingDialog dialog(workingParameters.damping.get());
    if (host_.runDialog(dialog) == IDOK)
        workingParameters.damping.set(dialog.damping());
    FollowAveragingWindow();
}

void MainWindow::PeriodDialog() {
    settings::PeriodDialog dialog(workingParameters.period);
    if (host_.runDialog(dialog) == IDOK)
        workingParameters.period = dialog.period();
    workingParameters.period = settings::RaisedToShortestPeriod(workingParameters.period);
    // Starting the running timer again re-arms it at the new period at once.
    if (runState == RunState::Running)
        host_.setTimer(0, settings::PeriodMilliseconds(workingParameters.period));
    FollowAveragingWindow();
}

void MainWindow::DescriptionDialog() {
    settings::DescriptionDialog dialog(workingParameters);
    if (host_.runDialog(dialog) == IDOK)
        dialog.storeInto(workingParameters);
    Redraw();
}

// The measurement parameters dialog (id and command 204): every field processed in a fixed
// order after OK, each applied or reported on its own, with the follow-up work of each
// applied field done before the next step runs.
#include "app/command_ids.h"
#include "app/main_window.h"
#include "settings/dialog_texts.h"
#include "settings/parameters_dialog.h"

void MainWindow::ParametersDialog() {
    using settings::ParameterStep;
    settings::ParametersDialog dialog(
        settings::ParameterTextsOf(workingParameters, workingOptions, currentAxis),
        settings::ReadHardwareInfo(instruments_, workingOptions.adcInput, potentialValue,
                                   currentAxis));
    if (host_.runDialog(dialog) != IDOK)
        return;

    const settings::WorkingSettings fields{workingParameters, workingOptions, timeAxis, currentAxis,
                                           potentialValue};
    const auto hasElectrodes = [this](std::uint8_t n) {
        return instruments_.Norb().NorbHasElectrodes(n);
    };
    const auto withinReach = [this](double volts) {
        return PotentialWithinReach(Real6::of(volts));
    };
    Menu& menu = host_.menu();
    for (ParameterStep step : settings::parameterSteps) {
        const int previousElectrodes = workingOptions.electrodes;
        // The dialog is closed already; each failure has its own box, and the steps after it
        // still run.
        if (const int code =
                settings::ApplyParameterStep(step, dialog.texts(), fields, hasElectrodes,
                                             withinReach)) {
            ShowMessage(code);
            continue;
        }
        switch (step) {
        case ParameterStep::CurrentAxis:
            // A run in progress selects it at its next sampling step.
            currentRange = instruments_.Norb().NorbRangeFor(settings::RangeCurrentOf(currentAxis));
            break;
        case ParameterStep::Potential:
            host_.setControlText(status::Potential, workingParameters.potentialText.str());
            if (runState != RunState::Idle)
                ComputePotentialSetting();
            break;
        case ParameterStep::Damping:
            FollowAveragingWindow();
            break;
        case ParameterStep::Period:
            if (runState == RunState::Running)
                host_.setTimer(0, settings::PeriodMilliseconds(workingParameters.period));
            FollowAveragingWindow();
            break;
        case ParameterStep::Electrodes:
            if (previousElectrodes >= 2 && previousElectrodes <= 4)
                menu.check(cmd::ElectrodeItem(previousElectrodes), false);
            menu.check(cmd::ElectrodeItem(workingOptions.electrodes), true);
            break;
        case ParameterStep::OffIfPause:
            menu.check(cmd::ElectrodeOffOnPause, workingOptions.electrodeOffOnPause != 0);
            break;
        case ParameterStep::StopIfMax:
            menu.check(cmd::StopAtMaxTime, workingOptions.stopAtMaxTime != 0);
            break;
        case ParameterStep::TimeAxis:
        case ParameterStep::CurrentShift:
            break;
        }
    }
    Redraw();
}

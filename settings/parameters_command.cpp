// The measurement parameters dialog (id and command 204): every field processed in a fixed
// order after OK, each applied or reported on its own, with the follow-up work of each
// applied field done before the next step runs.
#include "framework/command_ids.h"
#include "settings/dialog_texts.h"
#include "settings/parameters_dialog.h"
#include "settings/settings_commands.h"

namespace settings {

void SettingsCommands::ParametersDialog() {
    settings::ParametersDialog dialog(
        ParameterTextsOf(s_.parameters(), s_.options(), s_.currentAxis()),
        ReadHardwareInfo(instruments_, s_.options().adcInput, s_.potential(), s_.currentAxis()));
    if (host_.runDialog(dialog) != IDOK)
        return;

    const auto hasElectrodes = [this](std::uint8_t n) {
        return instruments_.Norb().NorbHasElectrodes(n);
    };
    const auto withinReach = [this](double volts) { return followUp_.PotentialWithinReach(volts); };
    Menu& menu = host_.menu();
    for (ParameterStep step : parameterSteps) {
        const int previousElectrodes = s_.options().electrodes;
        // The dialog is closed already; each failure has its own box, and the steps after it
        // still run.
        if (const MessageCode problem =
                s_.ApplyParameterStep(step, dialog.texts(), hasElectrodes, withinReach);
            problem != MessageCode::None) {
            ShowMessage(host_, problem, RefusalDetail(step, dialog.texts()));
            continue;
        }
        switch (step) {
        case ParameterStep::CurrentAxis:
            // A run in progress selects it at its next sampling step.
            followUp_.CurrentAxisChanged();
            break;
        case ParameterStep::Potential:
            status_.PotentialChanged();
            followUp_.PotentialChanged();
            break;
        case ParameterStep::Damping:
            // With the period still in force; the period step after it follows again.
            followUp_.DampingChanged();
            break;
        case ParameterStep::Period:
            followUp_.PeriodChanged();
            break;
        case ParameterStep::Electrodes:
            if (previousElectrodes >= 2 && previousElectrodes <= 4)
                menu.check(cmd::ElectrodeItem(previousElectrodes), false);
            menu.check(cmd::ElectrodeItem(s_.options().electrodes), true);
            break;
        case ParameterStep::OffIfPause:
            menu.check(cmd::ElectrodeOffOnPause, s_.options().electrodeOffOnPause != 0);
            break;
        case ParameterStep::StopIfMax:
            menu.check(cmd::StopAtMaxTime, s_.options().stopAtMaxTime != 0);
            break;
        case ParameterStep::TimeAxis:
        case ParameterStep::CurrentShift:
            break;
        }
    }
    followUp_.Redraw();
}

} // namespace settings

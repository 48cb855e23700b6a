// The Options menu (401..405), "Config write" (108) and the question at exit before methods
// or settings are lost.
#include "core/file_io.h"
#include "framework/command_ids.h"
#include "settings/config_file.h"
#include "settings/settings_commands.h"

namespace settings {

void SettingsCommands::SetElectrodes(int electrodes) {
    // Nothing reaches the potentiostat here: a run applies the new configuration at its next
    // sampling step, the next run at its set-up.
    Menu& menu = host_.menu();
    const int previous = s_.options().electrodes;
    if (previous >= 2 && previous <= 4)
        menu.check(cmd::ElectrodeItem(previous), false);
    menu.check(cmd::ElectrodeItem(electrodes), true);
    s_.SetElectrodes(static_cast<std::uint8_t>(electrodes));
}

void SettingsCommands::ToggleElectrodeOffOnPause() {
    s_.SetElectrodeOffOnPause(s_.options().electrodeOffOnPause == 0);
    host_.menu().check(cmd::ElectrodeOffOnPause, s_.options().electrodeOffOnPause != 0);
}

void SettingsCommands::ToggleStopAtMaxTime() {
    s_.SetStopAtMaxTime(s_.options().stopAtMaxTime == 0);
    host_.menu().check(cmd::StopAtMaxTime, s_.options().stopAtMaxTime != 0);
}

void SettingsCommands::WriteConfig() {
    // Always into the start directory, even after the file dialogs changed the current one.
    // The image takes the working records only when the file was written whole.
    if (auto problem = WriteConfiguration())
        host_.messageBox(*problem, programTitle, MessageIcon::Exclamation, MessageButtons::Ok);
    followUp_.Redraw();
}

std::optional<std::string> SettingsCommands::WriteConfiguration() {
    const ConfigRecord before = s_.keptConfig();
    auto problem = s_.WriteConfiguration();
    if (!problem)
        followUp_.ConfigWritten(JoinPath(s_.startDirectory(), configFileName), before,
                                s_.keptConfig());
    return problem;
}

// Asked at exit when the operator changed methods or settings since the start or the last
// "Config write".
constexpr const char* configNotWritten =
    "Methods or settings not written. Write the configuration?";

bool SettingsCommands::ConfirmConfigKept() {
    if (!ConfigDiffers(s_.keptConfig(),
                       ConfigRecordToWrite(s_.config(), s_.parameters(), s_.options()),
                       s_.ParametersEdited()))
        return true;
    switch (host_.messageBox(configNotWritten, programTitle, MessageIcon::Question,
                             MessageButtons::YesNoCancel)) {
    case IDYES:
        // A write that fails keeps the program open: the settings are not lost unasked.
        if (auto problem = WriteConfiguration()) {
            host_.messageBox(*problem, programTitle, MessageIcon::Exclamation, MessageButtons::Ok);
            return false;
        }
        return true;
    case IDNO:
        return true;
    default:
        return false;
    }
}

} // namespace settings

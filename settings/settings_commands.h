#pragma once
// The commands that change settings: the Range menu's value dialogs (301..306), the
// description (205), the measurement parameters (204), the Methods menu (501, 502,
// 519..510), the Options menu (401..405) and "Config write" (108). Each runs its dialog on copies
// of the working values, takes the results back on OK, and hands the follow-up work to
// SettingsFollowUp: a run in progress reacts to its new settings there, and the graph is redrawn
// there.

#include "framework/messages.h"
#include "framework/status_events.h"
#include "framework/window_host.h"
#include "instrument/modules.h"
#include "settings/settings.h"

namespace settings {

// What the rest of the program does after a setting changed. The window routes each to the
// part that owns it (the run, the graph).
class SettingsFollowUp : public Redrawer {
public:
    // The current axis changed (also after a cancelled dialog): the run's current range.
    virtual void CurrentAxisChanged() = 0;
    // A new potential: the output setting of a run in progress.
    virtual void PotentialChanged() = 0;
    // The damping: the averaging window.
    virtual void DampingChanged() = 0;
    // The period: the running timer and the averaging window.
    virtual void PeriodChanged() = 0;
    // Whether the instrument can hold the electrode at the volts (its limit, an output range
    // that covers them, the calibration): a potential it cannot apply is refused like one
    // that does not parse.
    virtual bool PotentialWithinReach(double volts) = 0;
    // quentaro.ini at `path` was written whole: `before` was the configuration kept until
    // then, `after` the one written.
    virtual void ConfigWritten(const std::string& /*path*/, const ConfigRecord& /*before*/,
                               const ConfigRecord& /*after*/) {}

protected:
    ~SettingsFollowUp() = default;
};

class SettingsCommands {
public:
    SettingsCommands(WindowHost& host, Instruments& instruments, Settings& settings,
                     SettingsFollowUp& followUp, StatusEvents& status)
        : host_(host), instruments_(instruments), s_(settings), followUp_(followUp),
          status_(status) {}

    void ParametersDialog();
    void DescriptionDialog();
    void TimeAxisDialog();
    void CurrentAxisDialog();
    void PotentialDialog();
    void CurrentShiftDialog();
    void DampingDialog();
    void PeriodDialog();
    void InsertMethod();
    void DeleteMethod();
    void ChooseMethod(int index);
    void RebuildMethodsMenu();
    void SetElectrodes(int electrodes);
    void ToggleElectrodeOffOnPause();
    void ToggleStopAtMaxTime();
    void WriteConfig();
    // At exit: asks whether to write methods and settings that differ from quentaro.ini
    // (Yes writes, No leaves the file); false when the program is to stay (Cancel, or the
    // write failed). Asks nothing when nothing would be lost.
    bool ConfirmConfigKept();

private:
    // The configuration written to quentaro.ini, said to the follow-up when it was written.
    std::optional<std::string> WriteConfiguration();
    WindowHost& host_;
    Instruments& instruments_;
    Settings& s_;
    SettingsFollowUp& followUp_;
    StatusEvents& status_;
};

} // namespace settings

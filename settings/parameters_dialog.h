#pragma once
// The measurement parameters dialog ("PARAMETERS"): every parameter of a measurement on one
// page, with four lines of hardware information.
//
// The dialog itself only shows texts and hands back what the operator left in them. The
// main window then processes them in a fixed order, one ParameterStep at a time: each step
// stands on its own, applies its field when it is valid and otherwise names the message to
// show, so one OK can give several messages and still apply every valid field.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/units.h"
#include "framework/dialog.h"
#include "framework/messages.h"
#include "instrument/modules.h"
#include "settings/quantity_dialogs.h"
#include "settings/records.h"

namespace settings {

// Control ids: edit fields 101..111, hardware lines 112..115.
enum ParametersControl : int {
    idTimeMin = 101,
    idTimeMax,
    idCurrentMin,
    idCurrentMax,
    idPotential,
    idCurrentShift,
    idDamping,
    idPeriod,
    idElectrodes,
    idOffIfPause,
    idStopIfMax,
    idAdcRange,
    idAdcInput,
    idDacRange,
    idNorbRange,
};

// The eleven editable texts, in control order.
struct ParameterTexts {
    std::string timeMin, timeMax, currentMin, currentMax, potential, currentShift, damping, period,
        electrodes, offIfPause, stopIfMax;
};

// The texts the dialog opens with.
ParameterTexts ParameterTextsOf(const ParameterRecord& parameters, const OptionsRecord& options,
                                const AxisRange& currentAxis);

// The hardware lines: only name queries, which need no claim of the modules.
struct HardwareInfo {
    std::string adcRange, adcInput, dacRange, norbRange;
};
// The current the NORB range is chosen for: half the larger magnitude of the current axis
// limits.
Real6 RangeCurrentOf(const AxisRange& currentAxis);

HardwareInfo ReadHardwareInfo(Instruments& instruments, std::uint8_t adcInput, Real6 potentialValue,
                              const AxisRange& currentAxis);

class ParametersDialog : public Dialog {
public:
    ParametersDialog(ParameterTexts texts, HardwareInfo hardware);

    std::string templateName() const override { return "PARAMETERS"; }
    void setup(DialogHost& host) override;
    bool ok(DialogHost& host) override;

    // After OK: the texts as the operator left them (first 20 characters of each).
    const ParameterTexts& texts() const { return texts_; }

private:
    ParameterTexts texts_;
    HardwareInfo hardware_;
};

// The processing steps after OK, in the order they run.
enum class ParameterStep {
    TimeAxis,
    CurrentAxis,
    Potential,
    CurrentShift,
    Damping,
    Period,
    Electrodes,
    OffIfPause,
    StopIfMax,
};
constexpr std::array<ParameterStep, 9> parameterSteps{
    ParameterStep::TimeAxis,     ParameterStep::CurrentAxis, ParameterStep::Potential,
    ParameterStep::CurrentShift, ParameterStep::Damping,     ParameterStep::Period,
    ParameterStep::Electrodes,   ParameterStep::OffIfPause,  ParameterStep::StopIfMax,
};

// The main window's fields a step may change.
struct WorkingSettings {
    ParameterRecord& parameters;
    OptionsRecord& options;
    AxisRange& timeAxis;
    AxisRange& currentAxis;
    Real6& potentialValue;
};

// Whether the potentiostat offers a configuration with that many electrodes.
using ElectrodeQuery = std::function<bool(std::uint8_t count)>;

// Runs one step on the fields. Gives MessageCode::None when the field was applied, otherwise the
// message to show (time, current, potential, damping, period or electrodes);
// a step that fails changes nothing. The follow-up work of an applied step (current range,
// status field, timer, menu marks) is the caller's.
// A potential the instrument cannot apply (`withinReach` false) fails like one that does not
// parse.
MessageCode ApplyParameterStep(ParameterStep step, const ParameterTexts& texts,
                               WorkingSettings settings, const ElectrodeQuery& hasElectrodes,
                               const PotentialQuery& withinReach);

// The line under a refused step's message: the field (as the dialog labels it) and the text
// refused, so that of the three current fields the operator sees which one it was, e.g.
// Current shift: "0.5" refused. A current needs its unit, e.g. 0.5 uA.
std::string RefusalDetail(ParameterStep step, const ParameterTexts& texts);

} // namespace settings

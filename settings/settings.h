#pragma once
// The settings of the program as it runs: the configuration file's image (with the stored
// methods), the working copies of the parameter and options records, and the axes and
// potential derived from the working texts. One object, owned by the main window; the parts
// of the program that read or change a setting are handed this object. They read through its
// const accessors and change a setting only through its named changes, each of which does
// what follows from it (an axis parsed from its texts, the adopted copy kept).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/real6.h"
#include "core/units.h"
#include "framework/messages.h"
#include "settings/config_file.h"
#include "settings/records.h"

namespace settings {
enum class ParameterStep;
struct ParameterTexts;
} // namespace settings

class Settings {
public:
    // The configuration file's image, with the stored methods.
    const ConfigRecord& config() const { return configImage_; }
    // The working copies of the parameter and options records.
    const ParameterRecord& parameters() const { return workingParameters_; }
    const OptionsRecord& options() const { return workingOptions_; }
    // The working parameters as they were last taken whole (from quentaro.ini at the start, a
    // data file, a chosen method, a restored run): what the operator changed since is what
    // Exit asks about. Set only by AdoptConfiguration and AdoptParameters.
    const ParameterRecord& adoptedParameters() const { return adoptedParameters_; }
    // The configuration as the program started with it (the file's, or the defaults where
    // there was none or it could not be read), and after each "Config write" as written: what
    // the operator changed since is what Exit asks about. Set by AdoptConfiguration and
    // KeepWrittenConfiguration.
    const ConfigRecord& keptConfig() const { return keptConfig_; }
    // Derived from the working texts; a text that does not parse leaves its value alone.
    const AxisRange& timeAxis() const { return timeAxis_; }
    const AxisRange& currentAxis() const { return currentAxis_; }
    const Real6& potential() const { return potentialValue_; } // volts
    // The directory current at start-up; quentaro.ini and norb.cal are written there. Kept
    // whole: a cut-off path would send the files into another directory.
    const std::string& startDirectory() const { return startDirectory_; }

    // The axes and the potential from the working texts. A text that does not parse leaves
    // its value as it was (zero at start-up); nothing is reported, the operator sees the text
    // and can correct it in its dialog.
    void DeriveAxes();
    // One axis from its two working texts alone.
    void DeriveTimeAxis();
    void DeriveCurrentAxis();

    // The changes the other parts of the program make to the working records, each with what
    // follows from it, so that every change of a setting is written here.
    // The directory the program started in.
    void SetStartDirectory(std::string directory) { startDirectory_ = std::move(directory); }
    // The records of the configuration file as loaded (or its defaults).
    void AdoptConfiguration(const ConfigLoad& load);
    // "Config write": the configuration with the working records to quentaro.ini in the
    // start directory (see WriteConfigFile); when it was written whole, the image and the kept
    // configuration take it. Gives the message for the operator on failure.
    std::optional<std::string> WriteConfiguration();
    // The configuration image has just been written to quentaro.ini whole.
    void KeepWrittenConfiguration() { keptConfig_ = configImage_; }
    // A loaded data file's or a chosen method's parameters, with the axes they bring.
    void AdoptParameters(const ParameterRecord& parameters);
    // New time axis texts (a zoom and its undoing), the time axis parsed from them.
    void SetTimeAxisTexts(const FixedText<21>& lower, const FixedText<21>& upper);
    // New current axis texts, the current axis parsed from them.
    void SetCurrentAxisTexts(const FixedText<21>& lower, const FixedText<21>& upper);
    // An axis as its dialog leaves it: both texts and the range it parsed from them.
    void SetTimeAxis(const std::string& lower, const std::string& upper, const AxisRange& range);
    void SetCurrentAxis(const std::string& lower, const std::string& upper, const AxisRange& range);
    // The time axis starts at 0 (a new run, cleared data).
    void StartTimeAxisAtZero();
    // The date and time of a run's start.
    void StampRunStart();
    // The potential's text and the value it stands for, together.
    void SetPotential(const FixedText<21>& text, Real6 volts);
    // The shift subtracted from every current.
    void SetCurrentShift(Real6 amperes) { workingParameters_.currentShift = amperes; }
    // The current at this level becomes zero: every current shown, drawn, integrated,
    // exported or printed afterwards carries the new shift (unless it would lie beyond the
    // 6-byte real; the shift then stays).
    void MoveCurrentZeroTo(double amperes);
    // The damping in percent, and the sampling period in seconds (the caller has checked it).
    void SetDamping(std::int16_t percent) { workingParameters_.damping.set(percent); }
    void SetPeriod(Real6 seconds) { workingParameters_.period = seconds; }
    // The ten description texts (date, time, name, operator and the six lines) as the
    // description dialog leaves them in `edited`; nothing else of it is taken.
    void SetDescription(const ParameterRecord& edited);
    // The potentiostat's configuration and what a pause and the end of the time axis do.
    void SetElectrodes(std::uint8_t electrodes) { workingOptions_.electrodes = electrodes; }
    void SetElectrodeOffOnPause(bool off) { workingOptions_.electrodeOffOnPause = off ? 1 : 0; }
    void SetStopAtMaxTime(bool stop) { workingOptions_.stopAtMaxTime = stop ? 1 : 0; }
    // The analog input the current is read on.
    void SetAdcInput(std::uint8_t input) { workingOptions_.adcInput = input; }
    // One step of the parameters dialog on the working settings (see ApplyParameterStep).
    MessageCode ApplyParameterStep(settings::ParameterStep step,
                                   const settings::ParameterTexts& texts,
                                   const std::function<bool(std::uint8_t count)>& hasElectrodes,
                                   const std::function<bool(double volts)>& withinReach);
    // The working parameters copied into the chosen method (in memory only; "Config write"
    // takes them to the file).
    void StoreIntoChosenMethod();
    // The method chosen in the Methods menu (the caller has checked the index).
    void ChooseMethod(std::uint8_t index) { configImage_.currentMethod = index; }
    // A new method from the working parameters, and a method's deletion; false when nothing
    // changed (see InsertMethodRecord and DeleteMethodRecord).
    bool InsertMethod(std::string_view text);
    bool DeleteMethod(std::string_view numberText);
    // True when the working parameters differ from the adopted ones in anything but the date
    // and time a run stamps.
    bool ParametersEdited() const;
    // The folder the file dialogs open in next time. lastDirectory holds 67 characters; a
    // folder cut to fit would open the dialogs in another folder, or in none, so a longer one
    // is not kept: the dialogs then open in the current directory.
    void RememberDirectory(const std::string& directory);
    // The report's peak settings as its dialog leaves them.
    void SetPeakSettings(Real6 peakWidth, Real6 cutOffLevel, std::int16_t heightMethod);
    // Options a dialog of another part changed as a whole (the graph's appearance, the page
    // setup): the dialog works on a copy of the working options and hands it back here.
    void AdoptOptions(const OptionsRecord& changed);

private:
    ConfigRecord configImage_;
    ParameterRecord workingParameters_;
    OptionsRecord workingOptions_;
    ParameterRecord adoptedParameters_;
    ConfigRecord keptConfig_;
    AxisRange timeAxis_;
    AxisRange currentAxis_;
    Real6 potentialValue_;
    std::string startDirectory_;
};

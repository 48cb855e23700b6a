#pragma once
// The settings of the program as it runs: the configuration file's image (with the stored
// methods), the working copies of the parameter and options records, and the axes and
// potential derived from the working texts. One object, owned by the main window; the parts
// of the program that read or change a setting are handed this object.

#include <cstdint>
#include <string>

#include "core/real6.h"
#include "core/units.h"
#include "settings/config_file.h"
#include "settings/records.h"

struct Settings {
    ConfigRecord configImage;
    ParameterRecord workingParameters;
    OptionsRecord workingOptions;
    // The working parameters as they were last taken whole (from quentaro.ini at the start, a
    // data file, a chosen method, a restored run): what the operator changed since is what
    // Exit asks about. Set only by AdoptConfiguration and AdoptParameters.
    ParameterRecord adoptedParameters;
    // The configuration as the program started with it (the file's, or the defaults where
    // there was none or it could not be read), and after each "Config write" as written: what
    // the operator changed since is what Exit asks about. Set by AdoptConfiguration and
    // KeepWrittenConfiguration.
    ConfigRecord keptConfig;
    // Derived from the working texts; a text that does not parse leaves its value alone.
    AxisRange timeAxis;
    AxisRange currentAxis;
    Real6 potentialValue; // volts
    // The directory current at start-up; quentaro.ini and norb.cal are written there. Kept
    // whole: a cut-off path would send the files into another directory.
    std::string startDirectory;

    // The axes and the potential from the working texts. A text that does not parse leaves
    // its value as it was (zero at start-up); nothing is reported, the operator sees the text
    // and can correct it in its dialog.
    void DeriveAxes();
    // One axis from its two working texts alone.
    void DeriveTimeAxis();
    void DeriveCurrentAxis();

    // The changes the other parts of the program make to the working records, each with what
    // follows from it, so that every change of a setting is written here.
    // The records of the configuration file as loaded (or its defaults).
    void AdoptConfiguration(const ConfigLoad& load);
    // The configuration image has just been written to quentaro.ini whole.
    void KeepWrittenConfiguration() { keptConfig = configImage; }
    // A loaded data file's or a chosen method's parameters, with the axes they bring.
    void AdoptParameters(const ParameterRecord& parameters);
    // New time axis texts (a zoom and its undoing), the time axis parsed from them.
    void SetTimeAxisTexts(const FixedText<21>& lower, const FixedText<21>& upper);
    // The time axis starts at 0 (a new run, cleared data).
    void StartTimeAxisAtZero();
    // The date and time of a run's start.
    void StampRunStart();
    // The current at this level becomes zero: every current shown, drawn, integrated,
    // exported or printed afterwards carries the new shift (unless it would lie beyond the
    // 6-byte real; the shift then stays).
    void MoveCurrentZeroTo(double amperes);
    // The working parameters copied into the chosen method (in memory only; "Config write"
    // takes them to the file).
    void StoreIntoChosenMethod();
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
};

#pragma once
// The settings of the program as it runs: the configuration file's image (with the stored
// methods), the working copies of the parameter and options records, and the axes and
// potential derived from the working texts. One object, owned by the main window; the parts
// of the program that read or change a setting are handed this object.

#include <string>

#include "core/real6.h"
#include "core/units.h"
#include "settings/records.h"

struct Settings {
    ConfigRecord configImage;
    ParameterRecord workingParameters;
    OptionsRecord workingOptions;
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
    // The time axis from its two working texts alone (a new run, a zoom, New and Open).
    void DeriveTimeAxis();
};

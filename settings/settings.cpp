#include "settings/settings.h"

void Settings::DeriveAxes() {
    DeriveTimeAxis();
    ParseCurrentRange(workingParameters.currentAxisLower.str(),
                      workingParameters.currentAxisUpper.str(), currentAxis);
    ParsePotential(workingParameters.potentialText.str(), potentialValue);
}

void Settings::DeriveTimeAxis() {
    ParseTimeRange(workingParameters.timeAxisLower.str(), workingParameters.timeAxisUpper.str(),
                   timeAxis);
}

#include "settings/settings.h"

#include <cstring>

void Settings::DeriveAxes() {
    DeriveTimeAxis();
    DeriveCurrentAxis();
    ParsePotential(workingParameters.potentialText.str(), potentialValue);
}

void Settings::DeriveTimeAxis() {
    ParseTimeRange(workingParameters.timeAxisLower.str(), workingParameters.timeAxisUpper.str(),
                   timeAxis);
}

void Settings::DeriveCurrentAxis() {
    ParseCurrentRange(workingParameters.currentAxisLower.str(),
                      workingParameters.currentAxisUpper.str(), currentAxis);
}

void Settings::AdoptConfiguration(const ConfigLoad& load) {
    configImage = load.image;
    workingParameters = adoptedParameters = load.parameters;
    workingOptions = load.options;
    keptConfig = ConfigRecordToWrite(configImage, workingParameters, workingOptions);
}

void Settings::AdoptParameters(const ParameterRecord& parameters) {
    workingParameters = adoptedParameters = parameters;
    DeriveAxes();
}

bool Settings::ParametersEdited() const {
    ParameterRecord working = workingParameters;
    working.dateText = adoptedParameters.dateText;
    working.timeText = adoptedParameters.timeText;
    return std::memcmp(&working, &adoptedParameters, sizeof working) != 0;
}

void Settings::SetTimeAxisTexts(const FixedText<21>& lower, const FixedText<21>& upper) {
    workingParameters.timeAxisLower = lower;
    workingParameters.timeAxisUpper = upper;
    DeriveTimeAxis();
}

void Settings::StartTimeAxisAtZero() {
    workingParameters.timeAxisLower.set("0");
    DeriveTimeAxis();
}

void Settings::RememberDirectory(const std::string& directory) {
    workingOptions.lastDirectory.set(
        directory.size() <= workingOptions.lastDirectory.capacity ? directory : "");
}

void Settings::SetPeakSettings(Real6 peakWidth, Real6 cutOffLevel, std::int16_t heightMethod) {
    workingOptions.peakWidth = peakWidth;
    workingOptions.cutOffLevel = cutOffLevel;
    workingOptions.peakHeightMethod.set(heightMethod);
}

void Settings::AdoptOptions(const OptionsRecord& changed) {
    workingOptions = changed;
}

void Settings::StampRunStart() {
    workingParameters.dateText.set(DateText());
    workingParameters.timeText.set(TimeText());
}

void Settings::MoveCurrentZeroTo(double amperes) {
    // A shift near the largest real and an axis near it could sum beyond the format; such
    // a zero leaves the shift alone.
    if (const auto shift = Real6::fromDouble(workingParameters.currentShift.value() - amperes))
        workingParameters.currentShift = *shift;
}

void Settings::StoreIntoChosenMethod() {
    if (configImage.currentMethod < ConfigRecord::methodCount)
        configImage.methods[configImage.currentMethod] = workingParameters;
}

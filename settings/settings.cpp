/*
 * Changes the working parameters and options in memory and keeps what depends on them in step. The
 * axis and potential texts are the source; the ranges and volts are either parsed from them here
 * or handed in already parsed. Two snapshots sit beside the working records: adoptedParameters_
 * shows whether parameters were edited, and keptConfig_ holds the configuration as last loaded or
 * written. AdoptConfiguration parses nothing, so DeriveAxes has to follow it before the axes and
 * potential match the loaded texts.
 */
#include "settings/settings.h"

#include <cstring>

#include "settings/methods.h"
#include "settings/parameters_dialog.h"

void Settings::DeriveAxes() {
    DeriveTimeAxis();
    DeriveCurrentAxis();
    ParsePotential(workingParameters_.potentialText.str(), potentialValue_);
}

void Settings::DeriveTimeAxis() {
    ParseTimeRange(workingParameters_.timeAxisLower.str(), workingParameters_.timeAxisUpper.str(),
                   timeAxis_);
}

void Settings::DeriveCurrentAxis() {
    ParseCurrentRange(workingParameters_.currentAxisLower.str(),
                      workingParameters_.currentAxisUpper.str(), currentAxis_);
}

// The kept copy is built last, from the members just set, and through ConfigRecordToWrite, so that
// it compares with what a later write would produce.
void Settings::AdoptConfiguration(const ConfigLoad& load) {
    configImage_ = load.image;
    workingParameters_ = adoptedParameters_ = load.parameters;
    workingOptions_ = load.options;
    keptConfig_ = ConfigRecordToWrite(configImage_, workingParameters_, workingOptions_);
}

void Settings::AdoptParameters(const ParameterRecord& parameters) {
    workingParameters_ = adoptedParameters_ = parameters;
    DeriveAxes();
}

// Compares bytes, not values: "0.1 V" typed over "100 mV" counts as an edit. The adopted date and
// time go into a local copy, so the working stamps stay.
bool Settings::ParametersEdited() const {
    ParameterRecord working = workingParameters_;
    working.dateText = adoptedParameters_.dateText;
    working.timeText = adoptedParameters_.timeText;
    return std::memcmp(&working, &adoptedParameters_, sizeof working) != 0;
}

void Settings::SetTimeAxisTexts(const FixedText<21>& lower, const FixedText<21>& upper) {
    workingParameters_.timeAxisLower = lower;
    workingParameters_.timeAxisUpper = upper;
    DeriveTimeAxis();
}

// The upper text stays, and the range is parsed again from "0" and that text.
void Settings::StartTimeAxisAtZero() {
    workingParameters_.timeAxisLower.set("0");
    DeriveTimeAxis();
}

void Settings::RememberDirectory(const std::string& directory) {
    workingOptions_.lastDirectory.set(
        directory.size() <= workingOptions_.lastDirectory.capacity ? directory : "");
}

void Settings::SetPeakSettings(Real6 peakWidth, Real6 cutOffLevel, std::int16_t heightMethod) {
    workingOptions_.peakWidth = peakWidth;
    workingOptions_.cutOffLevel = cutOffLevel;
    workingOptions_.peakHeightMethod.set(heightMethod);
}

// Replaces the whole record, so an option set after the caller took its copy is lost.
void Settings::AdoptOptions(const OptionsRecord& changed) {
    workingOptions_ = changed;
}

void Settings::StampRunStart() {
    workingParameters_.dateText.set(DateText());
    workingParameters_.timeText.set(TimeText());
}

// The shift is added to a measured current, so the level is taken off it: with a shift of 2 uA and
// a level of 5 uA the new shift is -3 uA, and a measured 3 uA, shown as 5 until then, becomes 0.
void Settings::MoveCurrentZeroTo(double amperes) {
    // A shift near the largest real and an axis near it could sum beyond the format; such
    // a zero leaves the shift alone.
    if (const auto shift = Real6::fromDouble(workingParameters_.currentShift.value() - amperes))
        workingParameters_.currentShift = *shift;
}

void Settings::StoreIntoChosenMethod() {
    // currentMethod is a byte from the file and could exceed 9; nothing is stored then, as the
    // array has ten entries.
    if (configImage_.currentMethod < ConfigRecord::methodCount)
        configImage_.methods[configImage_.currentMethod] = workingParameters_;
}

std::optional<std::string> Settings::WriteConfiguration() {
    auto problem =
        WriteConfigFile(startDirectory_, configImage_, workingParameters_, workingOptions_);
    // After a failed write keptConfig_ stays, so the unsaved changes still show as differences.
    if (!problem)
        KeepWrittenConfiguration();
    return problem;
}

void Settings::SetCurrentAxisTexts(const FixedText<21>& lower, const FixedText<21>& upper) {
    workingParameters_.currentAxisLower = lower;
    workingParameters_.currentAxisUpper = upper;
    DeriveCurrentAxis();
}

// The range is not parsed again here; the caller must pass the one that belongs to these texts.
void Settings::SetTimeAxis(const std::string& lower, const std::string& upper,
                           const AxisRange& range) {
    workingParameters_.timeAxisLower.set(lower);
    workingParameters_.timeAxisUpper.set(upper);
    timeAxis_ = range;
}

void Settings::SetCurrentAxis(const std::string& lower, const std::string& upper,
                              const AxisRange& range) {
    workingParameters_.currentAxisLower.set(lower);
    workingParameters_.currentAxisUpper.set(upper);
    currentAxis_ = range;
}

void Settings::SetPotential(const FixedText<21>& text, Real6 volts) {
    workingParameters_.potentialText = text;
    potentialValue_ = volts;
}

void Settings::SetDescription(const ParameterRecord& edited) {
    for (std::size_t i = 0; i < ParameterRecord::descriptionTextCount; ++i)
        workingParameters_.descriptionText(i) = edited.descriptionText(i);
}

MessageCode Settings::ApplyParameterStep(settings::ParameterStep step,
                                         const settings::ParameterTexts& texts,
                                         const std::function<bool(std::uint8_t)>& hasElectrodes,
                                         const std::function<bool(double)>& withinReach) {
    // The settings:: prefix is needed, since the bare name would find this member instead.
    return settings::ApplyParameterStep(
        step, texts,
        {workingParameters_, workingOptions_, timeAxis_, currentAxis_, potentialValue_},
        hasElectrodes, withinReach);
}

bool Settings::InsertMethod(std::string_view text) {
    return settings::InsertMethodRecord(configImage_, workingParameters_, text);
}

// Only the image is handed over; the working parameters and axes stay until AdoptParameters is
// called.
bool Settings::DeleteMethod(std::string_view numberText) {
    return settings::DeleteMethodRecord(configImage_, numberText);
}

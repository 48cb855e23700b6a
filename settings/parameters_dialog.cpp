#include "settings/parameters_dialog.h"

#include <cmath>

#include "framework/messages.h"
#include "instrument/ranges.h"
#include "settings/dialog_texts.h"

namespace settings {

namespace {

// The controls' texts in control order, so the dialog fills and reads them in one loop.
std::array<std::string*, 11> fieldsOf(ParameterTexts& t) {
    return {&t.timeMin, &t.timeMax, &t.currentMin, &t.currentMax, &t.potential, &t.currentShift,
            &t.damping, &t.period,  &t.electrodes, &t.offIfPause, &t.stopIfMax};
}

const char* yesNo(std::uint8_t flag) {
    return flag ? "yes" : "no";
}

// The volts or amperes a range query is asked for, kept inside the 6-byte range: a
// potential near the largest real, times 1.1, must not stop the dialog from opening.
Real6 clampedReal(double value) {
    return Real6::saturated(value);
}

using RangeParser = bool (*)(std::string_view, std::string_view, AxisRange&);

// An axis pair: parsed into a copy, and only when it parses are the range and both texts
// stored.
bool applyRange(RangeParser parse, const std::string& lower, const std::string& upper,
                AxisRange& range, FixedText<21>& lowerField, FixedText<21>& upperField) {
    AxisRange parsed = range;
    if (!parse(lower, upper, parsed))
        return false;
    range = parsed;
    lowerField.set(lower);
    upperField.set(upper);
    return true;
}

} // namespace

ParameterTexts ParameterTextsOf(const ParameterRecord& p, const OptionsRecord& o,
                                const AxisRange& currentAxis) {
    ParameterTexts t;
    t.timeMin = p.timeAxisLower.str();
    t.timeMax = p.timeAxisUpper.str();
    t.currentMin = p.currentAxisLower.str();
    t.currentMax = p.currentAxisUpper.str();
    t.potential = p.potentialText.str();
    t.currentShift =
        ShiftInAxisUnit(p.currentShift, currentAxis) + " " + currentAxis.unitText.str();
    t.damping = std::to_string(p.damping.get());
    t.period = FixedPointText(p.period.value(), 2);
    t.electrodes = std::to_string(o.electrodes);
    t.offIfPause = yesNo(o.electrodeOffOnPause);
    t.stopIfMax = yesNo(o.stopAtMaxTime);
    return t;
}

Real6 RangeCurrentOf(const AxisRange& currentAxis) {
    return clampedReal(currentAxis.maxAbs.value() / 2);
}

HardwareInfo ReadHardwareInfo(Instruments& instruments, std::uint8_t adcInput, Real6 potentialValue,
                              const AxisRange& currentAxis) {
    HardwareInfo h;
    h.adcRange = instruments.Adc().AdcRangeName(adcInput, Real6::of(2.0)).str();
    h.adcInput = instruments.Adc().AdcInputName(adcInput).str();
    // A device's own names ("24000uA") as a person reads them ("24 mA (24000uA)").
    h.dacRange = ranges::ReadableRangeName(
        instruments.Dac().DacRangeNameFor(clampedReal(potentialValue.value() * 1.1)).str());
    h.norbRange = ranges::ReadableRangeName(
        instruments.Norb().NorbRangeNameFor(RangeCurrentOf(currentAxis)).str());
    return h;
}

ParametersDialog::ParametersDialog(ParameterTexts texts, HardwareInfo hardware)
    : texts_(std::move(texts)), hardware_(std::move(hardware)) {}

void ParametersDialog::setup(DialogHost& host) {
    const auto fields = fieldsOf(texts_);
    for (std::size_t i = 0; i < fields.size(); ++i)
        host.setText(idTimeMin + static_cast<int>(i), *fields[i]);
    host.setText(idAdcRange, hardware_.adcRange);
    host.setText(idAdcInput, hardware_.adcInput);
    host.setText(idDacRange, hardware_.dacRange);
    host.setText(idNorbRange, hardware_.norbRange);
}

bool ParametersDialog::ok(DialogHost& host) {
    // Nothing is checked here: the texts are processed after the dialog has closed.
    const auto fields = fieldsOf(texts_);
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = FirstChars(host.text(idTimeMin + static_cast<int>(i)), valueTextLength);
    return true;
}

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

std::string RefusalDetail(ParameterStep step, const ParameterTexts& t) {
    switch (step) {
    case ParameterStep::TimeAxis:
        return "Time min: " + Quoted(t.timeMin) + ", Time max: " + Quoted(t.timeMax) +
               " refused. The max needs a time with its unit, the min a number or a time, and "
               "the two must differ.";
    case ParameterStep::CurrentAxis: {
        // As the axis reads them: the min may be a bare number (it takes the max's unit), the
        // max needs its unit. A field that is neither is named alone; two that are read but
        // make no axis (the same current) are named together.
        Real6 ignored;
        const bool minRead =
            ReadNumber(t.currentMin, ignored) || ParseCurrent(t.currentMin, ignored);
        const bool maxRead = ParseCurrent(t.currentMax, ignored);
        if (!maxRead && minRead)
            return "Current max: " + Quoted(t.currentMax) +
                   " refused. It needs a current with its unit, e.g. 10 uA.";
        if (!minRead && maxRead)
            return "Current min: " + Quoted(t.currentMin) +
                   " refused. It needs a number or a current, e.g. -10 uA.";
        return "Current min: " + Quoted(t.currentMin) + ", Current max: " + Quoted(t.currentMax) +
               " refused. The max needs a current with its unit, the min a number or a "
               "current, and the two must differ.";
    }
    case ParameterStep::Potential:
        return "Potential: " + Quoted(t.potential) + " refused. " + potentialUnitHint;
    case ParameterStep::CurrentShift:
        return "Current shift: " + Quoted(t.currentShift) +
               " refused. A current needs its unit, e.g. 0.5 uA.";
    case ParameterStep::Damping:
        return "Damping [%]: " + Quoted(t.damping) + " refused. A number from 0 to 100.";
    case ParameterStep::Period:
        return "Period [s]: " + Quoted(t.period) + " refused.";
    case ParameterStep::Electrodes:
        return "Electrodes: " + Quoted(t.electrodes) + " refused.";
    case ParameterStep::OffIfPause:
    case ParameterStep::StopIfMax:
        break; // never refused
    }
    return {};
}

MessageCode ApplyParameterStep(ParameterStep step, const ParameterTexts& t, WorkingSettings s,
                               const ElectrodeQuery& hasElectrodes,
                               const PotentialQuery& withinReach) {
    ParameterRecord& p = s.parameters;
    switch (step) {
    case ParameterStep::TimeAxis:
        return applyRange(ParseTimeRange, t.timeMin, t.timeMax, s.timeAxis, p.timeAxisLower,
                          p.timeAxisUpper)
                   ? MessageCode::None
                   : MessageCode::InvalidTime;
    case ParameterStep::CurrentAxis:
        return applyRange(ParseCurrentRange, t.currentMin, t.currentMax, s.currentAxis,
                          p.currentAxisLower, p.currentAxisUpper)
                   ? MessageCode::None
                   : MessageCode::InvalidCurrent;
    case ParameterStep::Potential: {
        Real6 volts = s.potentialValue;
        if (!ParsePotential(t.potential, volts) || !withinReach(volts.value()))
            return MessageCode::InvalidPotential;
        s.potentialValue = volts;
        p.potentialText.set(t.potential);
        return MessageCode::None;
    }
    case ParameterStep::CurrentShift: {
        // Here the shift carries its unit ("0.000 uA"); a bare number is refused.
        Real6 amperes = p.currentShift;
        if (!ParseCurrent(t.currentShift, amperes))
            return MessageCode::InvalidCurrent;
        p.currentShift = amperes;
        return MessageCode::None;
    }
    case ParameterStep::Damping: {
        // Any number from 0 to 100, rounded to whole percent (halves away from zero).
        Real6 number;
        if (!ReadNumber(t.damping, number) || number.value() < 0 || number.value() > 100)
            return MessageCode::InvalidDamping;
        p.damping.set(static_cast<std::int16_t>(std::round(number.value())));
        return MessageCode::None;
    }
    case ParameterStep::Period: {
        Real6 period;
        if (!ReadNumber(t.period, period) || !PeriodInTypedRange(period))
            return MessageCode::InvalidPeriod;
        p.period = RaisedToShortestPeriod(period);
        return MessageCode::None;
    }
    case ParameterStep::Electrodes: {
        // Only 2, 3 and 4 have menu items; asking the module about a count outside them would
        // also cut it to a byte (258 would pass as 2).
        std::int16_t n = 0;
        if (!ReadInteger(t.electrodes, n) || n < 2 || n > 4 ||
            !hasElectrodes(static_cast<std::uint8_t>(n)))
            return MessageCode::InvalidElectrodes;
        s.options.electrodes = static_cast<std::uint8_t>(n);
        return MessageCode::None;
    }
    case ParameterStep::OffIfPause:
        // Exactly "yes" switches it on; anything else, "Yes" included, means no.
        s.options.electrodeOffOnPause = t.offIfPause == "yes" ? 1 : 0;
        return MessageCode::None;
    case ParameterStep::StopIfMax:
        s.options.stopAtMaxTime = t.stopIfMax == "yes" ? 1 : 0;
        return MessageCode::None;
    }
    return MessageCode::None;
}

} // namespace settings

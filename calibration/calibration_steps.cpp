#include "calibration/calibration_steps.h"

#include "calibration/calibration_table.h"
#include "core/number_text.h"
#include "core/real6.h"
#include "core/units.h"
#include "instrument/modules.h"
#include <cmath>

namespace {

// A result is a usable correction only when a Real6 can hold it.
std::optional<double> Storable(double value) {
    if (!Real6::fromDouble(value))
        return std::nullopt;
    return value;
}

// Far above the rounding of a stored real (2^-40), far below anything a person types.
constexpr double relativeTolerance = 1e-9;
constexpr double lowestRatio = 0.67;
constexpr double highestRatio = 1.5;

} // namespace

std::string SixDecimals(double value) {
    return PointFixed(value, 6);
}

std::optional<double> ReadEditNumber(std::string_view text, std::size_t maxChars) {
    Real6 value;
    if (!ReadNumber(text.substr(0, maxChars), value))
        return std::nullopt;
    return value.value();
}

std::string NominalText(bool zeroStep, double nominalVolts) {
    if (zeroStep)
        return "0";
    // Whole millivolts, halves away from zero.
    return std::to_string(std::llround(nominalVolts * 1000.0));
}

double GainStepVolts(double rangeLimitVolts) {
    return rangeLimitVolts / rangeHeadroom;
}

std::optional<double> PotentialZeroStep(double zero, double gain, double measuredVolts) {
    if (gain == 0.0)
        return std::nullopt;
    return Storable(zero + measuredVolts / gain);
}

std::optional<double> PotentialGainStep(double gain, double nominalVolts, double measuredVolts) {
    if (measuredVolts == 0.0)
        return std::nullopt;
    return Storable(gain * nominalVolts / measuredVolts);
}

double SuggestedResistor(double rangeFactor) {
    return 1.0 / rangeFactor;
}

std::string SuggestedResistorText(double ohms) {
    if (!std::isfinite(ohms) || ohms <= 0.0)
        return "";
    static constexpr double scale[] = {1.0, 1e3, 1e6, 1e9};
    static constexpr const char* suffix[] = {" ohm", " k", " M", " G"};
    // The factor of a decade range is a stored real, so its inverse can fall a hair below
    // the decade (999999999.9995 ohms for 1 nA/V). The unit and the decimals are chosen on
    // the value as a person reads it, "1.00 G", not "1000 M".
    const double readAs = ohms * (1.0 + relativeTolerance);
    int k = 3;
    while (k > 0 && scale[k] > readAs)
        --k;
    const double value = ohms / scale[k];
    const double valueReadAs = readAs / scale[k];
    const int decimals = valueReadAs < 10.0 ? 2 : valueReadAs < 100.0 ? 1 : 0;
    return PointFixed(value, decimals) + suffix[k];
}

double ResistanceRatio(double rangeFactor, double ohms) {
    return rangeFactor * ohms;
}

ResistanceCheck CheckResistance(double rangeFactor, double ohms) {
    // Both bounds are meant inclusively: a resistor of exactly 0.67 or 1.5 times the
    // suggestion must not miss them by the rounding of the stored factor and resistance.
    const double x = ResistanceRatio(rangeFactor, ohms);
    if (x < lowestRatio * (1.0 - relativeTolerance))
        return ResistanceCheck::TooLow;
    if (x > highestRatio * (1.0 + relativeTolerance))
        return ResistanceCheck::TooHigh;
    return ResistanceCheck::Accepted;
}

std::optional<double> CurrentGainStep(double x, double v) {
    if (v < 0.6 || v > 1.7)
        return std::nullopt;
    return Storable(1.0 / (x * v));
}

std::optional<double> AverageVolts(AdcModule& adc, NorbModule& norb) {
    double sum = 0.0;
    int measured = 0;
    for (int i = 0; i < averagedConversions; ++i) {
        for (int q = 0; q < pacingQueries; ++q)
            (void)norb.NorbReady();
        adc.AdcStartConversion();
        const double volts = adc.AdcReadVolts().value();
        // A lost reading repeats an earlier one, perhaps of another step or range.
        if (adc.AdcLastReadMeasured()) {
            sum += volts;
            ++measured;
        }
    }
    if (measured == 0)
        return std::nullopt;
    return sum / measured;
}

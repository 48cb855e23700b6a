#pragma once
// The arithmetic of the two calibration procedures, apart from any dialog or module: how a
// typed correction is read and shown, how one measured value moves a zero or a gain, and
// which reference resistor suits a current range.
//
// Everything is computed in double; the dialogs store the results as Real6. A step that
// cannot give a usable correction (a division by zero, a reading outside what the circuit
// can give, a result too large for a Real6) gives nullopt, and the caller then changes
// nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class AdcModule;
class NorbModule;

// How many characters of an edit are read: the zero and gain edits are read up to 19, the
// measured potential and the reference resistance up to 20.
constexpr std::size_t correctionEditChars = 19;
constexpr std::size_t valueEditChars = 20;

// A zero or a gain as both dialogs show it: fixed point, six decimals ("1.000000").
std::string SixDecimals(double value);

// The first maxChars characters of a typed text read as a plain number (leading spaces
// allowed, nothing after the number); nullopt when it is not one.
std::optional<double> ReadEditNumber(std::string_view text, std::size_t maxChars);

// ---- Potential calibration -------------------------------------------------------------

// The nominal potential in millivolts as the measured-potential edit shows it before the
// operator types the voltmeter's reading: "0" for the zero step, otherwise the gain step's
// nominal as a whole number of millivolts ("1000" for 1.0 V).
std::string NominalText(bool zeroStep, double nominalVolts);

// Where the gain step measures a range: its full scale less the run's tenth of headroom
// (909 mV on the 1 V range). At the full scale itself an output with a negative zero or gain
// error would need more than its last code, and the step could never be taken; the run never
// goes beyond this point of a range anyway.
double GainStepVolts(double rangeLimitVolts);

// Zero step: with nominal 0 V applied the voltmeter read `measuredVolts`. Moving the zero by
// measured / gain moves the output by -measured, so that nominal 0 V then reads 0 V.
// nullopt when the gain is 0 (only reachable by typing 0 as gain) or the result cannot be
// stored.
std::optional<double> PotentialZeroStep(double zero, double gain, double measuredVolts);

// Range step: with the full scale `nominalVolts` applied the voltmeter read `measuredVolts`;
// the gain is scaled by nominal / measured. nullopt for a reading of 0 or a result that
// cannot be stored.
std::optional<double> PotentialGainStep(double gain, double nominalVolts, double measuredVolts);

// ---- Current calibration ---------------------------------------------------------------

// The resistor that gives 1 V at the converter for 1 V across it on a range of
// `rangeFactor` amperes per volt: 1 / factor ohms.
double SuggestedResistor(double rangeFactor);

// The resistor as the operator reads it off a component box: "2.00 M", "47.0 k",
// "500 ohm". Empty for a value that is not a positive finite resistance.
std::string SuggestedResistorText(double ohms);

// x = range factor x reference resistance: 1.0 for the suggested resistor. The procedure
// accepts resistors from 0.67 to 1.5 times the suggestion, both ends included.
enum class ResistanceCheck { Accepted, TooLow, TooHigh };
ResistanceCheck CheckResistance(double rangeFactor, double ohms);
double ResistanceRatio(double rangeFactor, double ohms);

// Gain step: the resistor should give 1 / x volts at the converter and gave v (zero already
// taken off), so the gain is expected / measured = 1 / (x v). nullopt when v lies outside
// 0.6 .. 1.7 V, which no working resistor within the accepted ratios gives.
std::optional<double> CurrentGainStep(double x, double v);

// The mean of 2000 conversions. Before each, the NORB module is asked ten times whether it
// is ready, answers ignored: that paces the conversions at the rate the hardware needs.
// A conversion the module did not answer is no part of the mean; nothing when none of the
// 2000 was answered.
std::optional<double> AverageVolts(AdcModule& adc, NorbModule& norb);
constexpr int averagedConversions = 2000;
constexpr int pacingQueries = 10;

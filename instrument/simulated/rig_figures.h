#pragma once
// The figures of the simulated rig's modules: what the libraries report (inputs, ranges,
// factors) and the small imperfections of this particular instrument that the calibration
// procedures measure and correct. The imperfections are fixed, like the trimming of a real
// module, so a calibration made today still fits tomorrow; the seed changes only noise and
// drift.

#include <array>
#include <cstdint>

namespace rig {

// Analog input: four inputs, the potentiostat's current output on input 2, the others
// grounded. One bipolar 2.0 V range, 16-bit codes, 10 us per conversion.
constexpr std::uint8_t firstInput = 1;
constexpr std::uint8_t lastInput = 4;
constexpr std::uint8_t currentInput = 2;
constexpr double adcRangeVolts = 2.0;
constexpr double conversionSeconds = 10e-6;
// White noise per conversion (standard deviation, volts): on the current input it comes
// with the current-to-voltage converter, on a grounded input it is the converter's own.
constexpr double currentNoiseVolts = 0.010;
constexpr double groundedNoiseVolts = 0.001;
constexpr double groundedZeroVolts = 0.0003;

// Analog output: bipolar ranges of 0.5, 1, 2 and 5 V full scale, numbered 0 to 3, 16-bit
// codes. True output = nominal x (1 + gain error) + zero error.
constexpr std::uint8_t firstDacRange = 0;
constexpr std::array<double, 4> dacLimits{0.5, 1.0, 2.0, 5.0};
// Zero errors of either sign, as real outputs have them: the 1 V range reads 2.1 mV low at 0 V
// and runs 0.9 % low, so its full scale is out of reach; the calibration takes its gain a
// tenth below full scale, where every range can be trimmed.
constexpr std::array<double, 4> dacZeroVolts{0.0032, -0.0021, 0.0040, -0.0015};
constexpr std::array<double, 4> dacGainError{0.0060, -0.0090, 0.0040, 0.0070};

// NORB current ranges 0 to 7 by decades, 1 nA/V to 10 mA/V: current = converter volts x
// factor. A range covers the currents up to its factor x 1 V, half the analog input's
// range, which is why the program chooses it for half the current axis. Each range's
// current-to-voltage converter has its own zero error at the analog input.
constexpr std::uint8_t firstNorbRange = 0;
constexpr std::array<double, 8> norbFactors{1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2};
constexpr std::array<double, 8> converterZeroVolts{0.0021, -0.0014, 0.0030, -0.0026,
                                                   0.0012, -0.0033, 0.0024, -0.0008};
// Electrode configurations with 2 and 3 electrodes; this module has no 4-electrode one.
constexpr std::uint8_t minElectrodes = 2;
constexpr std::uint8_t maxElectrodes = 3;
constexpr std::uint8_t defaultElectrodes = 3;
// The potentiostat cannot hold the electrode beyond this (its compliance).
constexpr double maxPotential = 2.5;

// A voltmeter on the output shows hundredths of a millivolt.
constexpr double voltmeterResolutionVolts = 1e-5;

// How often a program looks at the shared state file at most: often enough that a change
// made by velmora-sim is seen at once, rarely enough to leave the conversions their pace.
constexpr double stateCheckSeconds = 0.002;

} // namespace rig

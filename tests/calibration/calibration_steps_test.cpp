#include "calibration/calibration_steps.h"

#include <gtest/gtest.h>

#include "calibration/calibration_table.h"
#include "core/units.h"
#include "support/recording_instruments.h"

namespace {

// The factor of a range as the module hands it over: a stored real.
double Factor(double f) {
    return Real6::of(f).value();
}

TEST(CalibrationSteps, PotentialZeroStep) {
    struct Case {
        double zero, gain, measured;
        const char* shown;
    } cases[] = {
        {0.0, 1.0, 0.005, "0.005000"},    // first zeroing with the default table
        {0.0, 1.0, 0.0, "0.000000"},      // 0 mV measured: accepted, nothing moves
        {0.005, 1.0, -0.001, "0.004000"}, // a second step adds to the first
        {0.0, 2.0, 0.010, "0.005000"},    // through the gain: the output moves by -measured
        {0.0, -1.0, 0.003, "-0.003000"},
    };
    for (const Case& c : cases) {
        const auto zero = PotentialZeroStep(c.zero, c.gain, c.measured);
        ASSERT_TRUE(zero) << c.shown;
        EXPECT_EQ(SixDecimals(*zero), c.shown);
    }
}

TEST(CalibrationSteps, ZeroStepMovesTheOutputByMinusTheMeasuredPotential) {
    CalibrationTable table = DefaultCalibrationTable();
    table.potentialZero[1] = Real6::of(*PotentialZeroStep(0.0, 1.0, 0.005));
    EXPECT_EQ(CalibratedPotential(table, 0.0, 1), -Real6::of(0.005).value());
}

TEST(CalibrationSteps, ZeroStepRefusesAGainOfZero) {
    EXPECT_FALSE(PotentialZeroStep(0.001, 0.0, 0.005));
    EXPECT_FALSE(PotentialZeroStep(0.0, -0.0, 0.0));
    // A gain so small that the zero no longer fits a stored real.
    EXPECT_FALSE(PotentialZeroStep(0.0, 1e-38, 1000.0));
}

TEST(CalibrationSteps, PotentialGainStep) {
    struct Case {
        double gain, nominal, measured;
        const char* shown;
    } cases[] = {
        {1.0, 1.0, 0.990, "1.010101"},
        {1.0, 1.0, 1.0, "1.000000"},
        {1.010101, 1.0, 1.0, "1.010101"}, // a second step at the right reading keeps it
        {1.0, 0.5, 0.505, "0.990099"},
        {1.0, 2.0, -2.0, "-1.000000"}, // leads swapped on the voltmeter
    };
    for (const Case& c : cases) {
        const auto gain = PotentialGainStep(c.gain, c.nominal, c.measured);
        ASSERT_TRUE(gain) << c.shown;
        EXPECT_EQ(SixDecimals(*gain), c.shown);
    }
    EXPECT_FALSE(PotentialGainStep(1.0, 1.0, 0.0));
    EXPECT_FALSE(PotentialGainStep(1e30, 1e30, 1e-30));
}

TEST(CalibrationSteps, GainStepGivesTheCorrectedFullScaleToTheOutput) {
    CalibrationTable table = DefaultCalibrationTable();
    table.potentialGain[1] = Real6::of(*PotentialGainStep(1.0, 1.0, 0.990));
    EXPECT_EQ(SixDecimals(CalibratedPotential(table, 1.0, 1)), "1.010101");
}

TEST(CalibrationSteps, NominalText) {
    EXPECT_EQ(NominalText(true, 5.0), "0");
    EXPECT_EQ(NominalText(false, 1.0), "1000");
    EXPECT_EQ(NominalText(false, 0.5), "500");
    EXPECT_EQ(NominalText(false, 2.5), "2500");
    EXPECT_EQ(NominalText(false, 0.0105), "11"); // whole millivolts, halves away from zero
    EXPECT_EQ(NominalText(false, -0.0105), "-11");
}

TEST(CalibrationSteps, ReadEditNumber) {
    struct Case {
        const char* text;
        std::size_t chars;
        std::optional<double> value;
    } cases[] = {
        {"5", 20, 5.0},
        {"  -990", 20, -990.0},
        {".5", 20, 0.5},
        {"1e3", 20, 1000.0},
        {"", 20, std::nullopt},
        {"5 ", 20, std::nullopt},
        {"5 mV", 20, std::nullopt},
        {"1,5", 20, std::nullopt},
        // Only the first characters count: the 20th is cut off the zero and gain edits.
        {"1234567890123456789x", 19, Real6::of(1234567890123456789.0).value()},
        {"1234567890123456789x", 20, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto value = ReadEditNumber(c.text, c.chars);
        ASSERT_EQ(value.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.value) << c.text;
        }
    }
}

TEST(CalibrationSteps, SixDecimals) {
    EXPECT_EQ(SixDecimals(1.0), "1.000000");
    EXPECT_EQ(SixDecimals(0.0), "0.000000");
    EXPECT_EQ(SixDecimals(-0.0000004), "-0.000000");
    EXPECT_EQ(SixDecimals(Real6::maxValue()).size(), 46u);
}

TEST(CalibrationSteps, SuggestedResistorText) {
    struct Case {
        double ohms;
        const char* text;
    } cases[] = {
        {2e6, "2.00 M"},
        {47e3, "47.0 k"},
        {500.0, "500 ohm"},
        {999.0, "999 ohm"},
        {1000.0, "1.00 k"},
        {9.99e3, "9.99 k"},
        {10e3, "10.0 k"},
        {100e3, "100 k"},
        {1e9, "1.00 G"},
        {1e12, "1000 G"},           // nothing above giga
        {0.5, "0.50 ohm"},          // below 1 ohm the ohm is still the unit
        {999999999.9995, "1.00 G"}, // the inverse of a stored 1 nA/V
        {9.999999999995, "10.0 ohm"},
        {99.99999999995, "100 ohm"},
        {0.0, ""},
        {-1.0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuggestedResistorText(c.ohms), c.text) << c.ohms;
}

TEST(CalibrationSteps, SuggestedResistorIsTheInverseOfTheRangeFactor) {
    EXPECT_EQ(SuggestedResistorText(SuggestedResistor(Factor(1.0 / 47e3))), "47.0 k");
    EXPECT_EQ(SuggestedResistorText(SuggestedResistor(Factor(5e-7))), "2.00 M");
    EXPECT_EQ(SuggestedResistorText(SuggestedResistor(Factor(1e-9))), "1.00 G");
    EXPECT_EQ(SuggestedResistorText(SuggestedResistor(Factor(2e-3))), "500 ohm");
    EXPECT_EQ(SuggestedResistorText(SuggestedResistor(0.0)), "");
}

TEST(CalibrationSteps, ResistanceBoundsAreInclusive) {
    struct Case {
        double factor;
        const char* resistor;
        ResistanceCheck check;
    } cases[] = {
        {1e-6, "1M", ResistanceCheck::Accepted},       {1e-6, "500k", ResistanceCheck::TooLow},
        {1e-6, "2M", ResistanceCheck::TooHigh},        {1e-6, "670k", ResistanceCheck::Accepted},
        {1e-6, "669k", ResistanceCheck::TooLow},       {1e-6, "1.5M", ResistanceCheck::Accepted},
        {1e-6, "1.501M", ResistanceCheck::TooHigh},    {1e-9, "670M", ResistanceCheck::Accepted},
        {1e-9, "1.5G", ResistanceCheck::Accepted},     {1e-9, "1.51G", ResistanceCheck::TooHigh},
        {1e-3, "670", ResistanceCheck::Accepted},      {1e-3, "1.5k", ResistanceCheck::Accepted},
        {1e-3, "0", ResistanceCheck::TooLow},          {1e-5, "67k", ResistanceCheck::Accepted},
        {1e-5, "150 kohm", ResistanceCheck::Accepted}, {1e-7, "6.7M", ResistanceCheck::Accepted},
        {1e-7, "15M", ResistanceCheck::Accepted},
    };
    for (const Case& c : cases) {
        Real6 ohms;
        ASSERT_TRUE(ParseResistance(c.resistor, ohms)) << c.resistor;
        EXPECT_EQ(CheckResistance(Factor(c.factor), ohms.value()), c.check)
            << c.resistor << " on " << c.factor << " A/V";
    }
}

TEST(CalibrationSteps, CurrentGainStep) {
    struct Case {
        double x, v;
        std::optional<const char*> shown;
    } cases[] = {
        {1.0, 1.012 - 0.002, "0.990099"}, {1.0, 1.0, "1.000000"},    {0.67, 1.0 / 0.67, "1.000000"},
        {1.0, 0.6, "1.666667"}, // both ends of the plausible readings are accepted
        {1.0, 1.7, "0.588235"},           {1.0, 0.5, std::nullopt},  {1.0, 0.5999, std::nullopt},
        {1.0, 1.7001, std::nullopt},      {1.0, -1.0, std::nullopt}, // resistor connected the wrong
                                                                     // way round
    };
    for (const Case& c : cases) {
        const auto gain = CurrentGainStep(c.x, c.v);
        ASSERT_EQ(gain.has_value(), c.shown.has_value()) << c.v;
        if (gain) {
            EXPECT_EQ(SixDecimals(*gain), *c.shown) << c.v;
        }
    }
}

TEST(CalibrationSteps, AverageVoltsPacesEachConversionWithTenReadyQueries) {
    RecordingInstruments rig;
    // Codes alternating one step above and below 0 V average to exactly 0 V; every fourth
    // code 4 steps up moves the mean by one step (1/16384 V on the 2 V range).
    int n = 0;
    rig.answers.nextRaw = [&] { return static_cast<std::uint16_t>(n++ % 2 ? 32767 : 32769); };
    EXPECT_EQ(AverageVolts(rig, rig), 0.0);
    ASSERT_EQ(rig.calls.size(), 2000u * 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(rig.calls[i], i < 10    ? "NorbReady"
                                : i == 10 ? "AdcStartConversion"
                                          : "AdcReadVolts");

    n = 0;
    rig.answers.nextRaw = [&] { return static_cast<std::uint16_t>(n++ % 4 ? 32768 : 32772); };
    EXPECT_EQ(AverageVolts(rig, rig), 1.0 / 16384.0);
}

// A conversion the module did not answer hands out an earlier code: it is left out of the
// mean, whose value is that of the answered ones; with none answered there is no mean.
TEST(CalibrationSteps, AverageVoltsLeavesOutTheConversionsTheModuleDidNotAnswer) {
    RecordingInstruments rig;
    int n = 0, m = 0;
    // Every answered code is 0.5 V (40960); the lost ones repeat 1 V (49152), as a module
    // does that last answered on another step.
    rig.answers.nextRaw = [&] { return static_cast<std::uint16_t>(n++ % 3 ? 49152 : 40960); };
    rig.answers.readMeasured = [&] { return m++ % 3 == 0; };
    EXPECT_EQ(AverageVolts(rig, rig), 0.5);
    rig.answers.readMeasured = [] { return false; };
    EXPECT_EQ(AverageVolts(rig, rig), std::nullopt);
}

} // namespace

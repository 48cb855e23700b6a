// The simulated modules' ranges, names and codes, and the imperfections the calibration
// procedures are to find.
#include "instrument/ranges.h"
#include "rig_fixture.h"

#include <cmath>

namespace {

using SimulatedModules = RigTest;

// Averages the raw codes first and converts the mean once, which works because AdcRawToVolts takes
// fractional codes. Noise falls with the root of the count. The count must be above zero, or the
// mean is 0 / 0; the caller sets up the input and ranges beforehand.
double MeanVolts(SimulatedRig& rig, int conversions) {
    double sum = 0;
    for (int i = 0; i < conversions; ++i) {
        rig.AdcStartConversion();
        sum += rig.AdcReadRaw();
    }
    return rig.AdcRawToVolts(Real6::of(sum / conversions)).value();
}

TEST_F(SimulatedModules, OutputRangesNamesAndChoice) {
    auto rig = MakeRig();
    ASSERT_EQ(rig->DacFirstRange(), 0);
    ASSERT_EQ(rig->DacLastRange(), 3);
    const struct {
        std::uint8_t range;
        double limit;
        const char* name;
    } ranges[] = {{0, 0.5, "500 mV"}, {1, 1.0, "1 V"}, {2, 2.0, "2 V"}, {3, 5.0, "5 V"}};
    for (const auto& r : ranges) {
        EXPECT_DOUBLE_EQ(rig->DacRangeLimit(r.range).value(), r.limit);
        EXPECT_EQ(rig->DacRangeName(r.range).str(), r.name);
    }
    // The choice goes by magnitude, so -2.0 V fits the 2 V range exactly, 0.55 V just misses 500
    // mV and takes 1 V, and 7.0 V, beyond every limit, gets the last range.
    const struct {
        double volts;
        std::uint8_t range;
    } choices[] = {{0.0, 0}, {0.11, 0}, {-0.5, 0}, {0.55, 1},
                   {1.1, 2}, {-2.0, 2}, {2.2, 3},  {7.0, 3}};
    for (const auto& c : choices) {
        EXPECT_EQ(rig->DacRangeFor(Real6::of(c.volts)), c.range) << c.volts;
        EXPECT_EQ(rig->DacRangeNameFor(Real6::of(c.volts)).str(), rig->DacRangeName(c.range).str());
    }
    rig->DacSelectRangeFor(Real6::of(1.1));
    EXPECT_EQ(rig->DacCurrentRange(), 2);
    // Only the ranges below the potentiostat's maximum are offered for calibration.
    EXPECT_DOUBLE_EQ(rig->NorbMaxPotential().value(), 2.5);
}

TEST_F(SimulatedModules, CurrentRangesByDecades) {
    auto rig = MakeRig();
    ASSERT_EQ(rig->NorbFirstRange(), 0);
    ASSERT_EQ(rig->NorbLastRange(), 7);
    const char* names[] = {"1 nA/V",  "10 nA/V",  "100 nA/V", "1 uA/V",
                           "10 uA/V", "100 uA/V", "1 mA/V",   "10 mA/V"};
    for (std::uint8_t r = 0; r <= 7; ++r) {
        // Range r has the factor 10^(r - 9) A/V, so range 3 is 1e-6. The tolerance is relative to
        // the factor, since a fixed one would be meaningless across seven decades.
        EXPECT_NEAR(rig->NorbRangeFactorOf(r).value(), std::pow(10.0, r - 9),
                    1e-12 * std::pow(10.0, r - 9));
        EXPECT_EQ(rig->NorbRangeName(r).str(), names[r]);
    }
    // A current is compared with the factor as if 1 V were the largest signal wanted: 1e-6 A stays
    // on 1 uA/V, 2e-6 A moves up to 10 uA/V, and 0.5 A gets the last range although it exceeds it.
    const struct {
        double amperes;
        std::uint8_t range;
    } choices[] = {{0.0, 0},  {1e-9, 0}, {1.5e-9, 1}, {0.5e-6, 3}, {-0.5e-6, 3},
                   {1e-6, 3}, {1e-4, 5}, {2e-6, 4},   {0.5, 7}};
    for (const auto& c : choices) {
        EXPECT_EQ(rig->NorbRangeFor(Real6::of(c.amperes)), c.range) << c.amperes;
        EXPECT_EQ(rig->NorbRangeNameFor(Real6::of(c.amperes)).str(), names[c.range]);
    }
    rig->NorbSelectRangeFor(Real6::of(0.5e-6));
    EXPECT_DOUBLE_EQ(rig->NorbRangeFactor().value(), rig->NorbRangeFactorOf(3).value());
}

TEST_F(SimulatedModules, ElectrodeConfigurationsAndInputs) {
    auto rig = MakeRig();
    EXPECT_FALSE(rig->NorbHasElectrodes(1));
    EXPECT_TRUE(rig->NorbHasElectrodes(2));
    EXPECT_TRUE(rig->NorbHasElectrodes(3));
    EXPECT_FALSE(rig->NorbHasElectrodes(4));
    EXPECT_EQ(rig->AdcFirstInput(), 1);
    EXPECT_EQ(rig->AdcLastInput(), 4);
    EXPECT_EQ(rig->AdcInputName(1).str(), "Input 1");
    EXPECT_EQ(rig->AdcInputName(2).str(), "Input 2 (NORB current)");
    // An input outside 1 to 4 gives an empty name, not an error.
    EXPECT_TRUE(rig->AdcInputName(9).empty());
    EXPECT_EQ(rig->AdcRangeName(2, Real6::of(2.0)).str(), "2 V");
    EXPECT_FALSE(rig->AdcModuleName().empty());
}

TEST_F(SimulatedModules, OutputCodesRoundTripOnEveryRange) {
    auto rig = MakeRig();
    for (std::uint8_t range = 0; range <= 3; ++range) {
        rig->DacSelectRange(range);
        const double limit = rig->DacRangeLimit(range).value();
        // The largest fraction stays below 1 because +limit itself saturates at 65535 and would
        // come back a whole step low, outside the half step allowed here.
        for (double fraction : {-1.0, -0.37, 0.0, 0.2, 0.999}) {
            const std::uint16_t code = rig->DacVoltsToCode(Real6::of(fraction * limit));
            EXPECT_NEAR(ranges::CodeToVolts(code, limit), fraction * limit, limit / 65536.0);
        }
        EXPECT_EQ(rig->DacVoltsToCode(Real6::of(2 * limit)), 65535) << "saturates";
    }
    // A new rig already converts on the 2 V scale, before any AdcConfigure: 16384 codes above the
    // middle are half of full scale, 1 V.
    EXPECT_NEAR(rig->AdcRawToVolts(Real6::of(32768 + 16384)).value(), 1.0, 1e-12);
    EXPECT_NEAR(rig->AdcRawToVolts(Real6::of(32768.25)).value(), 0.25 * 2.0 / 32768, 1e-15);
}

// The voltmeter shows what the calibration has to correct: a few millivolts of zero error
// and up to about one per cent of gain error, different on every range.
TEST_F(SimulatedModules, VoltmeterShowsZeroAndGainErrorsPerRange) {
    auto rig = MakeRig();
    for (std::uint8_t range = 0; range <= 3; ++range) {
        rig->DacSelectRange(range);
        rig->DacOutputVolts(Real6::of(0.0));
        // With 0 V asked for, whatever the voltmeter shows is the zero error of this range.
        const double zero = rig->VoltmeterReading();
        EXPECT_GT(std::fabs(zero), 0.0005) << range;
        EXPECT_LT(std::fabs(zero), 0.006) << range;
        const double limit = rig->DacRangeLimit(range).value();
        rig->DacOutputVolts(Real6::of(0.9 * limit));
        // Subtracting the zero reading first leaves the slope alone; otherwise the offset would be
        // counted as gain. Asking for 0.9 of the limit keeps the code clear of saturation.
        const double gain = (rig->VoltmeterReading() - zero) / (0.9 * limit);
        EXPECT_GT(std::fabs(gain - 1.0), 0.001) << range;
        EXPECT_LT(std::fabs(gain - 1.0), 0.011) << range;
        // Corrected as the calibration does, the output lands on the wanted value.
        const double wanted = 0.4 * limit;
        // Inverts reading = gain * set + zero. With a zero of 0.002 V and a gain of 1.005, 0.8 V
        // on the 2 V range needs 0.79403 V set, which reads 0.8 V again. What remains is bounded
        // by one code step plus 10 uV.
        rig->DacOutputVolts(Real6::of((wanted - zero) / gain));
        EXPECT_NEAR(rig->VoltmeterReading(), wanted, limit / 32768.0 + 1e-5) << range;
    }
}

TEST_F(SimulatedModules, ReferenceResistorGivesPotentialOverResistance) {
    // The resistor is written to the shared state before the rig is made, so the rig starts out
    // with it.
    RunSim({"resistor", "1M"});
    auto rig = MakeRig();
    rig->AdcConfigure(2, Real6::of(2.0));
    rig->NorbSelectRange(3); // 1 uA/V: 1 V across 1 Mohm reads 1 V
    rig->NorbOff();
    rig->NorbOn();
    rig->DacSelectRangeFor(Real6::of(1.1));
    rig->DacOutputVolts(Real6::of(1.0));
    // Without cell current this mean is the converter's own zero, which is subtracted from the
    // full reading below. It has to be taken before NorbElectrodesOn.
    const double zero = MeanVolts(*rig, 2000); // electrodes still off
    rig->NorbElectrodesOn();
    const double full = MeanVolts(*rig, 2000);
    // Volts over 1 Mohm give amperes, and amperes over 1e-6 A/V give the converter's volts, so the
    // two factors cancel and an output of 1.005 V should read 1.005 V. The true output is used,
    // not the 1.0 V asked for, because the output's error exceeds the 1 mV checked below.
    const double expected = rig->TrueOutputVolts() / 1e6 / 1e-6;
    EXPECT_NEAR(full - zero, expected, 0.002);
    EXPECT_GT(std::fabs(expected - 1.0), 0.001) << "the output's own error shows";
    // The converter zero of the range is a few millivolts, not nothing.
    EXPECT_GT(std::fabs(zero), 0.0005);
    EXPECT_LT(std::fabs(zero), 0.006);
}

// Current needs both NorbOn and NorbElectrodesOn, in that order. NorbOff drops the electrodes too,
// so after switching on again they must be connected anew before the cell carries current.
TEST_F(SimulatedModules, NoCurrentWhileTheElectrodesAreOffOrThePotentiostatIdle) {
    auto rig = MakeRig();
    rig->DacOutputVolts(Real6::of(0.3));
    rig->NorbOn();
    EXPECT_EQ(rig->CellCurrent(), 0.0);
    rig->NorbElectrodesOn();
    EXPECT_GT(rig->CellCurrent(), 0.0);
    rig->NorbOff();
    EXPECT_EQ(rig->CellCurrent(), 0.0);
    rig->NorbOn();
    EXPECT_EQ(rig->CellCurrent(), 0.0) << "idling disconnected the electrodes";
}

TEST_F(SimulatedModules, ConversionsSaturateAtTheInputRange) {
    RunSim({"resistor", "100"});
    auto rig = MakeRig();
    rig->AdcConfigure(2, Real6::of(2.0));
    // 10 mA at 1e-9 A/V would be ten million volts, so noise and zero error cannot pull the code
    // off the end of its scale and the exact comparisons below hold.
    rig->NorbSelectRange(0); // 1 nA/V: 10 mA through 100 ohm is far beyond 2 V
    rig->NorbOn();
    rig->NorbElectrodesOn();
    rig->DacSelectRange(1);
    rig->DacOutputVolts(Real6::of(1.0));
    rig->AdcStartConversion();
    EXPECT_EQ(rig->AdcReadRaw(), 65535);
    rig->DacOutputVolts(Real6::of(-1.0));
    // The changed output needs a conversion of its own before the next read; the reversed current
    // then drives the code to the lower end, 0.
    rig->AdcStartConversion();
    EXPECT_EQ(rig->AdcReadRaw(), 0);
}

} // namespace

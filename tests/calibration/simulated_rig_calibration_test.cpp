// Both calibrations, scripted as an operator would make them, on the simulated rig: the
// voltmeter read off `velmora-sim status`, the reference resistor put in place of the cell
// with `velmora-sim resistor`. Afterwards the rig's built-in zero and gain errors must be
// gone to within what its resolution allows.
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "calibration/calibration_steps.h"
#include "calibration/current_calibration_dialog.h"
#include "calibration/potential_calibration_dialog.h"
#include "instrument/simulated/simulated_instruments.h"
#include "support/scripted_dialog.h"
#include "support/temp_dir.h"

namespace {

using PD = PotentialCalibrationDialog;
using CD = CurrentCalibrationDialog;

class RigCalibration : public ::testing::Test {
protected:
    RigCalibration() {
        // velmora-sim, started by the test, works on this rig's private state too.
        setenv("VELMORA_SIM_DIR", stateDir.path().c_str(), 1);
        SimulatedRigOptions options;
        options.stateDirectory = stateDir.path();
        options.clock = clock;
        options.seed = 11;
        rig = std::make_unique<SimulatedRig>(options);
        for (auto* name : {"Velmora"}) {
            rig->AdcSetOwner(name);
            rig->DacSetOwner(name);
            rig->NorbSetOwner(name);
            rig->TimerSetOwner(rig->TimerFindFree(), name);
        }
    }
    ~RigCalibration() override { unsetenv("VELMORA_SIM_DIR"); }

    std::string Sim(const QStringList& arguments) {
        const char* tools = std::getenv("VELMORA_TOOLS_DIR");
        QProcess process;
        process.start(QString(tools ? tools : VELMORA_BINARY_DIR "/tools") + "/velmora-sim",
                      arguments);
        EXPECT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput().toStdString();
    }

    // The voltmeter on the electrode leads, in millivolts as the operator types it.
    std::string VoltmeterMillivolts() {
        const std::string status = Sim({"status"});
        const std::string key = "output potential: ";
        const auto at = status.find(key);
        EXPECT_NE(at, std::string::npos) << status;
        if (at == std::string::npos)
            return "";
        const auto end = status.find(" mV", at);
        return status.substr(at + key.size(), end - at - key.size());
    }

    // The dialogs' settling waits run on the rig's own time.
    MillisecondClock RigMilliseconds() {
        return [this] {
            clock->Advance(0.0005);
            return static_cast<std::uint32_t>(std::llround(clock->Seconds() * 1000.0));
        };
    }

    // One code step of the range, after the output's gain, plus the voltmeter's last digit:
    // how closely an output can be set by reading it.
    static double Resolution(double fullScale) {
        return 2.0 * fullScale / 65536.0 * 1.01 + rig::voltmeterResolutionVolts;
    }

    // The true output for nominal E on range r through the table, as the run applies it.
    double TrueOutputFor(const CalibrationTable& table, double E, std::uint8_t r) {
        rig->DacSelectRange(r);
        rig->DacOutputVolts(Real6::of(CalibratedPotential(table, E, r)));
        return rig->TrueOutputVolts();
    }

    // The current the program reports through the reference resistor with 1 V applied, as
    // the sampling step measures it.
    double MeasuredCurrent(const CalibrationTable& table, std::uint8_t range, int averages) {
        rig->NorbSelectRange(range);
        rig->NorbOff();
        rig->NorbOn();
        rig->NorbElectrodesOn();
        rig->NorbSetElectrodes(2);
        rig->DacSelectRangeFor(Real6::of(1.1));
        const std::uint8_t r = rig->DacCurrentRange();
        rig->DacOutputVolts(Real6::of(CalibratedPotential(table, 1.0, r)));
        clock->Advance(0.5);
        double sum = 0.0;
        for (int i = 0; i < averages; ++i)
            sum += AverageVolts(*rig, *rig).value();
        const double volts = sum / averages;
        rig->NorbOff();
        return CalibratedCurrent(table, volts, range, rig->NorbRangeFactorOf(range).value());
    }

    CalibrationTable CalibratePotential() {
        refusals.clear();
        CalibrationTable table = DefaultCalibrationTable();
        PD dialog(*rig, table, nullptr);
        ScriptedDialog host;
        host.answers = {IDNO};
        host.run(dialog, [&] {
            const int ranges = static_cast<int>(host.lists[PD::idRangeList].size());
            for (int p = 0; p < ranges; ++p) {
                host.select(PD::idRangeList, p);
                // Zero and full scale influence each other a little; the operator goes
                // round twice, as the help page says.
                for (int round = 0; round < 2; ++round) {
                    host.click(PD::idZeroStep);
                    host.type(PD::idMeasured, VoltmeterMillivolts());
                    host.press(PD::idExecute);
                    host.click(PD::idRangeStep);
                    host.type(PD::idMeasured, VoltmeterMillivolts());
                    const std::size_t shown = host.messages.size();
                    host.press(PD::idExecute);
                    if (host.messages.size() > shown)
                        refusals.push_back({p, host.messages.back().text});
                }
            }
            host.press(IDOK);
        });
        EXPECT_TRUE(host.ended());
        EXPECT_EQ(host.messages.back().text, "Save the calibration file NORB.CAL?");
        return table;
    }

    void CalibrateCurrent(CalibrationTable& table, std::uint8_t range, const char* resistor) {
        rig->AdcPrepare();
        rig->AdcConfigure(rig::currentInput, Real6::of(2.0));
        Sim({"resistor", resistor});
        rig->SyncSharedState();
        CD dialog(*rig, table, nullptr, RigMilliseconds());
        ScriptedDialog host;
        host.answers = {IDNO};
        host.run(dialog, [&] {
            host.select(CD::idRangeList, range - rig->NorbFirstRange());
            host.click(CD::idFull);
            host.type(CD::idResistor, resistor);
            host.press(CD::idExecute);
            host.press(IDOK);
        });
        EXPECT_EQ(host.messages.size(), 1u) << host.messages[0].text;
    }

    std::vector<std::pair<int, std::string>> refusals; // list position, message
    TempDir stateDir;
    std::shared_ptr<ManualRigClock> clock = std::make_shared<ManualRigClock>();
    std::unique_ptr<SimulatedRig> rig;
};

TEST_F(RigCalibration, PotentialCalibrationRemovesTheOutputErrors) {
    const CalibrationTable before = DefaultCalibrationTable();
    const CalibrationTable table = CalibratePotential();
    bool negativeZero = false;
    bool lowGain = false;
    for (std::uint8_t r = 0; r < 3; ++r) { // the 5 V range is beyond the potentiostat
        // The gain is taken where the run's potentials on the range end, a tenth below its
        // full scale (909 mV on 1 V): reachable by every output, whatever its errors.
        const double F = rig::dacLimits[r];
        const double top = std::llround(F / 1.1 * 1000.0) / 1000.0;
        const double zeroBefore = TrueOutputFor(before, 0.0, r);
        const double topBefore = TrueOutputFor(before, top, r) - top;
        const double zeroAfter = TrueOutputFor(table, 0.0, r);
        const double topAfter = TrueOutputFor(table, top, r) - top;
        const double negativeTopAfter = TrueOutputFor(table, -top, r) + top;
        std::printf("DAC range %d (%g V): error at 0 V %+.4f mV -> %+.4f mV, at %g V %+.4f mV -> "
                    "%+.4f mV (resolution %.4f mV), gain %.6f\n",
                    r, F, zeroBefore * 1e3, zeroAfter * 1e3, top, topBefore * 1e3, topAfter * 1e3,
                    Resolution(F) * 1e3, table.potentialGain[r].value());
        // The errors are really there, and they are really gone, on either side of zero.
        EXPECT_GT(std::fabs(zeroBefore), 10 * Resolution(F));
        EXPECT_GT(std::fabs(topBefore), 10 * Resolution(F));
        EXPECT_LE(std::fabs(zeroAfter), Resolution(F)) << int(r);
        EXPECT_LE(std::fabs(topAfter), Resolution(F)) << int(r);
        EXPECT_LE(std::fabs(negativeTopAfter), 2 * Resolution(F)) << int(r);
        negativeZero = negativeZero || rig::dacZeroVolts[r] < 0;
        lowGain = lowGain || rig::dacGainError[r] < 0;
    }
    EXPECT_TRUE(negativeZero && lowGain) << "the rig has an output that reads and runs low";
    // Every step of both rounds was taken, the second round's gain steps included.
    EXPECT_TRUE(refusals.empty()) << refusals[0].second;
}

TEST_F(RigCalibration, CurrentCalibrationAfterThePotentialGivesTheResistorsCurrent) {
    CalibrationTable table = CalibratePotential();
    const CalibrationTable potentialOnly = table;
    struct Case {
        std::uint8_t range;
        const char* resistor;
        double ohms;
    } cases[] = {{0, "1G", 1e9}, {3, "1M", 1e6}, {5, "10k", 1e4}, {6, "1.2k", 1.2e3}};
    // The mean of 2000 conversions with 10 mV noise each is good to about 0.22 mV; zero and
    // full reading add up to about 0.3 mV in 1 V, the check's own 10 averages a little more.
    const double tolerance = 1.5e-3;
    for (const Case& c : cases) {
        CalibrateCurrent(table, c.range, c.resistor);
        const double expected = 1.0 / c.ohms;
        const double before = MeasuredCurrent(potentialOnly, c.range, 10);
        const double after = MeasuredCurrent(table, c.range, 10);
        std::printf("NORB range %d with %s: current error %+.3f %% -> %+.4f %% (zero %.6f V, gain "
                    "%.6f)\n",
                    c.range, c.resistor, (before / expected - 1) * 100,
                    (after / expected - 1) * 100, table.currentZero[c.range].value(),
                    table.currentGain[c.range].value());
        EXPECT_GT(std::fabs(before / expected - 1), tolerance) << c.resistor;
        EXPECT_LE(std::fabs(after / expected - 1), tolerance) << c.resistor;
        EXPECT_NEAR(table.currentZero[c.range].value(), rig::converterZeroVolts[c.range], 1e-3);
    }
}

} // namespace

// Corrections at the limits of the 6-byte real: typed into either calibration dialog, found
// by a step, or read from norb.cal, a pair that could not correct every input is refused
// with a message and changes nothing, and nothing ends the program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "calibration/calibration_dialog_parts.h"
#include "calibration/current_calibration_dialog.h"
#include "calibration/potential_calibration_dialog.h"
#include "support/recording_instruments.h"
#include "support/scripted_dialog.h"
#include "support/temp_dir.h"

namespace {

using PD = PotentialCalibrationDialog;
using CD = CurrentCalibrationDialog;

// The case is decided by both numbers together. -1e30 with a gain of 1e30 gives about 1e60 and is
// refused, while 1e38 with 1e-38 gives about 1 and passes. With a zero of 0, a gain of 1e35 passes
// and 1e36 does not, since the largest real is about 1.7e38 and the inputs reach beyond 170.
TEST(CorrectionsUsable, TheLargestCorrectedInputMustStayAReal) {
    struct Case {
        double zero, gain;
        bool usable;
    };
    const double max = Real6::maxValue();
    const Case cases[] = {
        {0.0, 1.0, true},   {0.005, 1.01, true}, {-1e30, 1.0, true}, {-1e30, 1e30, false},
        {0.0, 1e35, true},  {0.0, 1e36, false},  {max, 1.0, true},   {max, 1.5, false},
        {0.0, -1e35, true}, {1e38, 1e-38, true}, {0.0, 0.0, true},   {-max, -max, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorrectionsUsable(c.zero, c.gain), c.usable) << c.zero << " / " << c.gain;
}

TEST(CalibrationFile, CorrectionsBeyondTheRealsAreReportedAndNotUsed) {
    // The same damage is done once to the potential and once to the current corrections, and the
    // message must name the right kind.
    for (const bool current : {false, true}) {
        CalibrationTable table = DefaultCalibrationTable();
        Real6* zero = current ? table.currentZero : table.potentialZero;
        Real6* gain = current ? table.currentGain : table.potentialGain;
        zero[3] = Real6::of(-1e30);
        gain[3] = Real6::of(1e30);
        TempDir dir;
        // Saving does not judge the corrections: the file is written, and the load is what refuses
        // it.
        ASSERT_FALSE(SaveCalibration(dir.path(), table).has_value());
        const CalibrationLoad load = LoadCalibration(dir.path());
        EXPECT_EQ(load.status, LoadStatus::Failed);
        // One bad range discards the whole file, the good ranges included.
        EXPECT_EQ(load.table, DefaultCalibrationTable());
        const std::string what = current ? "current" : "potential";
        EXPECT_EQ(load.message, "The calibration file " + dir.file("norb.cal") +
                                    " could not be read: the " + what +
                                    " corrections of range 3 are out of range. The default "
                                    "calibration is used.");
    }
    // The reserved arrays are nobody's corrections.
    CalibrationTable reserved = DefaultCalibrationTable();
    // 1e38 still fits the 6-byte real, so the value is stored as it is. No correction is computed
    // from these arrays, so a large value in them is no reason to refuse a file.
    reserved.reservedGain1[0] = Real6::of(1e38);
    reserved.reservedZero2[7] = Real6::of(-1e38);
    EXPECT_FALSE(UnusableCorrections(reserved).has_value());
}

// Serves both dialogs. The saver counts its calls, so a test can show that nothing was saved, and
// the texts of the messages are gathered to be compared as one list.
class ExtremeCorrections : public testing::Test {
protected:
    ExtremeCorrections() {
        rig.answers.dacRangeLimits = {0.5, 1.0, 2.0, 5.0};
        rig.answers.maxPotential = 2.5;
    }
    CalibrationSaver Saver() {
        return [this](const CalibrationTable& t) -> std::optional<std::string> {
            ++saves;
            saved = t;
            return std::nullopt;
        };
    }
    static std::vector<std::string> Texts(const ScriptedDialog& d) {
        std::vector<std::string> texts;
        for (const auto& m : d.messages)
            texts.push_back(m.text);
        return texts;
    }

    RecordingInstruments rig;
    CalibrationTable mainTable = DefaultCalibrationTable();
    CalibrationTable saved;
    int saves = 0;
    ScriptedDialog host;
};

TEST_F(ExtremeCorrections, PotentialDialogRefusesATypedPairBeyondTheReals) {
    PD dialog(rig, mainTable, Saver());
    const int result = host.run(dialog, [&] {
        host.type(PD::idZeroEdit, "-1e30");
        host.type(PD::idGainEdit, "1e30");
        // Opening the dialog has already set the output, and that call must not be counted.
        rig.ClearCalls();
        host.press(PD::idExecute); // zero step
        EXPECT_EQ(host.text(PD::idTitle), PD::title);
        EXPECT_EQ(dialog.workTable(), DefaultCalibrationTable());
        EXPECT_EQ(rig.CountOf("DacOutputVolts"), 0u) << "nothing is applied";
        // Choosing another range does not store them either (the step radios store
        // nothing).
        host.click(PD::idRangeStep);
        // The refused pair is still in the fields when the range changes. It is refused again, the
        // change goes through, and range 1 shows its own zero.
        host.select(PD::idRangeList, 1);
        EXPECT_EQ(dialog.workTable(), DefaultCalibrationTable());
        EXPECT_EQ(host.text(PD::idZeroEdit), "0.000000");
        // OK refuses them and stays open.
        host.type(PD::idZeroEdit, "-1e30");
        host.type(PD::idGainEdit, "1e30");
        host.press(IDOK);
        EXPECT_FALSE(host.ended());
        host.press(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(mainTable, DefaultCalibrationTable());
    // One refusal each from Execute, from the change of range and from OK. A fourth message would
    // mean that OK had gone on to ask about saving.
    EXPECT_EQ(Texts(host), std::vector<std::string>(3, correctionRefused));
    EXPECT_EQ(host.messages[0].caption, PD::title);
}

TEST_F(ExtremeCorrections, CurrentDialogRefusesATypedPairAndANonsenseZero) {
    // The clock is read and advanced through a reference, so now must outlive the dialog.
    std::uint32_t now = 0;
    CD dialog(rig, mainTable, Saver(), [&now] { return now++; });
    host.run(dialog, [&] {
        host.type(CD::idZeroEdit, "-1e30");
        host.type(CD::idGainEdit, "1e30");
        rig.ClearCalls();
        host.press(CD::idExecute);
        EXPECT_EQ(rig.CountOf("AdcStartConversion"), 0u) << "refused before measuring";
        EXPECT_EQ(dialog.workTable(), DefaultCalibrationTable());
        // A converter on a range of 1e38 V reads nonsense: no zero is taken from it, with
        // a gain that would carry it beyond the reals.
        host.type(CD::idZeroEdit, "0");
        // The pair 0 and 10 is usable, so it is stored and the measurement starts.
        host.type(CD::idGainEdit, "10");
        rig.answers.adcRangeVolts = 1e38;
        // The highest code reads as nearly 1e38 V. Taken as a zero and multiplied by the gain of
        // 10 it would give about 1e39, above the largest real.
        rig.answers.rawCode = 65535;
        host.press(CD::idExecute);
        EXPECT_EQ(dialog.workTable().currentZero[0], Real6());
        // The typed gain stays although the measured zero was refused: it was stored before the
        // measurement.
        EXPECT_EQ(dialog.workTable().currentGain[0], Real6::of(10.0));
        EXPECT_EQ(host.text(CD::idTitle), CD::title);
        host.press(IDCANCEL);
    });
    EXPECT_EQ(Texts(host), (std::vector<std::string>{correctionRefused, correctionRefused}));
}

} // namespace

/*
 * Drives the potential calibration dialog through scripted input, against instruments that record
 * each call. The operator types the potential measured in millivolts: the zero step turns it into
 * an offset, and the range step into a factor for the gain, taken at a nominal value of full scale
 * / 1.1. After each accepted step the nominal value goes out again through the new corrections, as
 * (nominal - zero) * gain, so the last output call shows what the table now does. The table under
 * work replaces the main table at OK, after the question about saving the file.
 */
#include "calibration/potential_calibration_dialog.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "calibration/calibration_steps.h"
#include "core/number_text.h"
#include "support/recording_instruments.h"
#include "support/scripted_dialog.h"
#include "support/temp_dir.h"

namespace {

using D = PotentialCalibrationDialog;

// The value of the last "DacOutputVolts v" call: what the electrodes now get.
double LastOutputVolts(const RecordingInstruments& rig) {
    // Searches from the end, since each step and each change of range sets the output again.
    // substr(15) skips the call's name and the space after it.
    for (auto it = rig.calls.rbegin(); it != rig.calls.rend(); ++it)
        if (it->rfind("DacOutputVolts ", 0) == 0)
            return ReadPointNumber(it->substr(15)).value_or(0.0); // as the double wrote it
    // Marks the test as failed but lets it run on, so a value still has to be returned.
    ADD_FAILURE() << "no DacOutputVolts call";
    return 0.0;
}

// Four ranges with a maximum of 2.5 V leave three to choose from: 0.5, 1 and 2 V. The main table
// is changed in place by OK, and each save is recorded as a copy.
class PotentialCalibration : public ::testing::Test {
protected:
    PotentialCalibration() {
        // Ranges 0..3: 0.5, 1, 2 and 5 V; the potentiostat reaches 2.5 V.
        rig.answers.dacRangeLimits = {0.5, 1.0, 2.0, 5.0};
        rig.answers.maxPotential = 2.5;
    }

    D MakeDialog() {
        return D(rig, mainTable, [this](const CalibrationTable& t) -> std::optional<std::string> {
            saved.push_back(t);
            // nullopt reports a successful save.
            return std::nullopt;
        });
    }

    RecordingInstruments rig;
    CalibrationTable mainTable = DefaultCalibrationTable();
    std::vector<CalibrationTable> saved;
    ScriptedDialog host;
};

TEST_F(PotentialCalibration, OpeningListsTheRangesBelowTheMaximumAndAppliesZero) {
    D dialog = MakeDialog();
    // Shows that opening the dialog clears the note.
    host.texts[D::idNote] = "left over";
    host.run(dialog, nullptr);

    // The 5 V range is missing because it goes beyond the 2.5 V that the potentiostat reaches.
    EXPECT_EQ(host.lists[D::idRangeList], (std::vector<std::string>{"500 mV", "1 V", "2 V"}));
    EXPECT_EQ(host.selections[D::idRangeList], 0);
    EXPECT_TRUE(host.isChecked(D::idZeroStep));
    EXPECT_FALSE(host.isChecked(D::idRangeStep));
    EXPECT_EQ(host.text(D::idMeasured), "0");
    EXPECT_EQ(host.text(D::idNote), "");
    EXPECT_EQ(host.text(D::idZeroEdit), "0.000000");
    EXPECT_EQ(host.text(D::idGainEdit), "1.000000");
    EXPECT_EQ(dialog.mode(), D::Zero);

    // The potentiostat is brought up on a small range with two electrodes before the
    // output is set.
    EXPECT_EQ(rig.CallsExcept({"DacFirstRange", "DacLastRange", "DacRangeLimit", "DacRangeName",
                               "NorbMaxPotential"}),
              (std::vector<std::string>{"NorbSelectRangeFor 0.0001", "NorbOff", "NorbOn",
                                        "NorbSetElectrodes 2", "NorbElectrodesOn",
                                        "DacSelectRange 0", "DacOutputVolts 0"}));
}

TEST_F(PotentialCalibration, ARangeReachingTheMaximumPotentialIsNotListed) {
    // The comparison is strict: a range equal to the maximum is left out too.
    rig.answers.maxPotential = 2.0; // the 2 V range is not below it
    D dialog = MakeDialog();
    host.run(dialog, nullptr);
    EXPECT_EQ(host.lists[D::idRangeList], (std::vector<std::string>{"500 mV", "1 V"}));
}

TEST_F(PotentialCalibration, RangesWithoutATableEntryAreNotListed) {
    // The table has entries 0 to 7. The maximum of 10 V is above each of the four limits, so the
    // missing entry is the sole reason for leaving out ranges 8 and 9.
    rig.answers.dacFirstRange = 6; // ranges 6..9; only 6 and 7 have an entry
    rig.answers.maxPotential = 10.0;
    D dialog = MakeDialog();
    host.run(dialog, nullptr);
    EXPECT_EQ(host.lists[D::idRangeList], (std::vector<std::string>{"500 mV", "1 V"}));
}

TEST_F(PotentialCalibration, ZeroStepFromTheDefaultTable) {
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        // 5 mV measured at a nominal 0 V become a zero correction of 0.005 V, and the output is
        // then (0 - 0.005) x 1 = -0.005 V.
        host.type(D::idMeasured, "5");
        host.press(D::idExecute);
    });
    EXPECT_EQ(host.text(D::idZeroEdit), "0.005000");
    EXPECT_EQ(host.text(D::idTitle), "Potential calibration");
    // After the step the field shows the nominal value again, ready for the next reading.
    EXPECT_EQ(host.text(D::idMeasured), "0");
    EXPECT_DOUBLE_EQ(LastOutputVolts(rig), -0.005); // live at once
    EXPECT_EQ(dialog.workTable().potentialZero[0], Real6::of(0.005));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(mainTable, DefaultCalibrationTable()); // only OK hands the table back
}

// The gain is taken a tenth below full scale, where the run's potentials end: 909 mV on the
// 1 V range.
TEST_F(PotentialCalibration, RangeStepOnTheOneVoltRange) {
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.select(D::idRangeList, 1);
        host.click(D::idRangeStep);
        // 1 V / 1.1 = 0.90909 V, in whole millivolts 909. The output gets this rounded value, so
        // the number on the screen is the one to compare the meter with.
        EXPECT_EQ(host.text(D::idMeasured), "909");
        EXPECT_DOUBLE_EQ(LastOutputVolts(rig), 0.909);
        host.type(D::idMeasured, "900");
        // The gain is 909 / 900 = 1.01, and the output becomes 0.909 x 1.01 = 0.91809 V.
        host.press(D::idExecute);
    });
    EXPECT_EQ(dialog.selectedRange(), 1);
    EXPECT_EQ(host.text(D::idGainEdit), "1.010000");
    EXPECT_EQ(host.text(D::idMeasured), "909");
    // The range is selected again directly before the output is set.
    EXPECT_EQ(rig.calls.end()[-2], "DacSelectRange 1");
    EXPECT_NEAR(LastOutputVolts(rig), 0.91809, 5e-7);
}

// An output whose zero reads low (a negative zero correction) and one that runs low (a gain
// above 1) can be trimmed, and the steps repeated as often as the operator likes.
TEST_F(PotentialCalibration, NegativeZeroAndLowOutputCanBeTrimmedAgainAndAgain) {
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.select(D::idRangeList, 1);
        host.type(D::idMeasured, "-3");
        host.press(D::idExecute); // zero -0.003 V: nominal 0 V is given as +3 mV
        host.click(D::idRangeStep);
        // Each step multiplies the gain it finds by 909 / reading: 1.01, then about 1.014464, then
        // about 1.014576. Replacing the gain instead would lose the steps before.
        for (const char* reading : {"900", "905", "908.9"}) {
            host.type(D::idMeasured, reading);
            host.press(D::idExecute);
        }
    });
    // The text after << is evaluated when the check fails, so messages[0] is not touched while the
    // list is empty.
    EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
    EXPECT_EQ(host.text(D::idZeroEdit), "-0.003000");
    const double gain = 909.0 / 900 * 909.0 / 905 * 909.0 / 908.9;
    EXPECT_EQ(host.text(D::idGainEdit), SixDecimals(gain));
    // (0.909 + 0.003) x 1.014576 is about 0.9253 V, still within the 1 V range, so none of the
    // three steps is refused.
    EXPECT_NEAR(LastOutputVolts(rig), (0.909 + 0.003) * gain, 5e-7);
}

TEST_F(PotentialCalibration, NoGainStepOnAnOutputDrivenBeyondItsFullScale) {
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.select(D::idRangeList, 1);
        host.click(D::idRangeStep);
        host.type(D::idMeasured, "820");
        // The first step starts from an output of 0.909 V, within the range, and is taken. The
        // second starts from 1.0077 V: the output cannot follow beyond 1 V, and a gain taken from
        // such a reading would be wrong.
        host.press(D::idExecute); // gain 1.108537: the output now gets 1.0077 V on 1 V
        host.type(D::idMeasured, "990");
        host.press(D::idExecute);
    });
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "The corrected full scale is beyond the output range");
    EXPECT_EQ(host.messages[0].caption, "Potential calibration");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(host.text(D::idGainEdit), "1.108537"); // the first step's gain stays
    EXPECT_EQ(host.text(D::idTitle), "Potential calibration");
}

// The text must be a bare number, so a unit or an empty field is refused in either step. The range
// step divides by the reading, so 0 and -0 are refused there, while the zero step takes 0 as an
// offset of nothing.
TEST_F(PotentialCalibration, MeasuredPotentialValidation) {
    struct Case {
        bool rangeStep;
        const char* typed;
        bool refused;
    } cases[] = {
        {false, "0", false}, // zero accepted: nothing moves
        {true, "0", true},   // a full scale that reads 0 gives no gain
        {false, "abc", true}, {true, "", true}, {false, "5 mV", true}, {true, "-0", true},
    };
    for (const Case& c : cases) {
        RecordingInstruments fresh;
        // Takes over the ranges and the maximum of the fixture, but starts with an empty call
        // list.
        fresh.answers = rig.answers;
        CalibrationTable table = DefaultCalibrationTable();
        D dialog(fresh, table, nullptr);
        ScriptedDialog h;
        h.run(dialog, [&] {
            if (c.rangeStep)
                h.click(D::idRangeStep);
            h.type(D::idMeasured, c.typed);
            h.press(D::idExecute);
        });
        SCOPED_TRACE(std::string(c.typed) + (c.rangeStep ? " in Range" : " in Zero"));
        // Holds for the accepted case as well, since a reading of 0 moves the zero by 0.
        EXPECT_EQ(dialog.workTable(), DefaultCalibrationTable());
        EXPECT_EQ(h.text(D::idTitle), "Potential calibration");
        ASSERT_EQ(h.messages.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(h.messages[0].text, "Invalid value of potential");
            EXPECT_EQ(h.messages[0].caption, "Potential calibration");
            EXPECT_EQ(h.messages[0].icon, MessageIcon::Exclamation);
            EXPECT_EQ(h.text(D::idMeasured), c.typed); // left for the operator to correct
        }
    }
}

// With a gain of 0 the output is 0 whatever the zero correction is, so no offset can be derived
// from the reading. The typed gain is stored before the step is refused, the zero is not touched.
TEST_F(PotentialCalibration, ZeroStepWithAGainOfZeroIsRefused) {
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.type(D::idGainEdit, "0");
        host.type(D::idMeasured, "5");
        host.press(D::idExecute);
    });
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Invalid value of gain");
    EXPECT_EQ(host.messages[0].caption, "Potential calibration");
    EXPECT_TRUE(dialog.workTable().potentialZero[0].isZero());
    EXPECT_TRUE(dialog.workTable().potentialGain[0].isZero()); // the typed gain is kept
    EXPECT_EQ(host.text(D::idTitle), "Potential calibration");
}

TEST_F(PotentialCalibration, TypedCorrectionsBelongToTheRangeThatWasShown) {
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.type(D::idGainEdit, "1.25");
        host.type(D::idZeroEdit, "not a number"); // ignored, the zero stays
        // The change of range stores what was typed for range 0 and then shows range 2. Text that
        // is no number is passed over without a message, and the valid gain beside it is still
        // taken.
        host.select(D::idRangeList, 2);
    });
    EXPECT_EQ(dialog.workTable().potentialGain[0], Real6::of(1.25));
    EXPECT_TRUE(dialog.workTable().potentialZero[0].isZero());
    EXPECT_EQ(dialog.workTable().potentialGain[2], Real6::of(1.0));
    EXPECT_EQ(host.text(D::idGainEdit), "1.000000"); // range 2 shown now
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PotentialCalibration, TheNominalIsAppliedThroughThePresentCorrections) {
    mainTable.potentialZero[2] = Real6::of(0.01);
    mainTable.potentialGain[2] = Real6::of(1.1);
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.select(D::idRangeList, 2);
        // (0 - 0.01) x 1.1 = -0.011 V: corrections from the main table act from the moment the
        // range is chosen.
        EXPECT_DOUBLE_EQ(LastOutputVolts(rig), (0.0 - 0.01) * 1.1);
        host.click(D::idRangeStep);
        EXPECT_EQ(host.text(D::idMeasured), "1818"); // 2 V / 1.1 in whole millivolts
        // (1.818 - 0.01) x 1.1 = 1.9888 V, so even with this gain the output stays below the 2 V
        // of the range.
        EXPECT_NEAR(LastOutputVolts(rig), (1.818 - 0.01) * 1.1, 1e-9);
        host.click(D::idZeroStep);
        EXPECT_EQ(host.text(D::idMeasured), "0");
    });
    // Going back to the zero step makes the nominal value 0 again.
    EXPECT_EQ(dialog.nominalPotential(), 0.0);
}

TEST_F(PotentialCalibration, HelpOpensTheCalibrationHelpAtItsSection) {
    D dialog = MakeDialog();
    host.run(dialog, [&] { host.press(D::idHelp); });
    EXPECT_EQ(host.commonDialogs.helpShown, std::vector<std::string>{"calibration.html#potential"});
    EXPECT_FALSE(host.ended());
}

TEST_F(PotentialCalibration, OkAsksAndHandsTheTableBackWhetherSavedOrNot) {
    // The answer decides about the file alone. With either one the dialog closes and the table
    // takes the new corrections.
    for (int answer : {IDYES, IDNO}) {
        CalibrationTable table = DefaultCalibrationTable();
        saved.clear();
        D dialog(rig, table, [this](const CalibrationTable& t) -> std::optional<std::string> {
            saved.push_back(t);
            return std::nullopt;
        });
        ScriptedDialog h;
        h.answers = {answer};
        const int result = h.run(dialog, [&] {
            h.type(D::idMeasured, "5");
            h.press(D::idExecute);
            // Typed after the last Execute, so no step has stored it yet.
            h.type(D::idGainEdit, "1.5"); // committed by OK
            h.press(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0].text, "Save the calibration file NORB.CAL?");
        EXPECT_EQ(h.messages[0].caption, "Potential calibration");
        EXPECT_EQ(h.messages[0].icon, MessageIcon::Question);
        EXPECT_EQ(h.messages[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(table.potentialZero[0], Real6::of(0.005));
        EXPECT_EQ(table.potentialGain[0], Real6::of(1.5));
        // The question is asked before the saver is called, so No leaves the list empty.
        EXPECT_EQ(saved.size(), answer == IDYES ? 1u : 0u);
        if (!saved.empty()) {
            EXPECT_EQ(saved[0], table);
        }
    }
}

TEST_F(PotentialCalibration, CancelLeavesTheMainTable) {
    D dialog = MakeDialog();
    const int result = host.run(dialog, [&] {
        host.type(D::idMeasured, "5");
        host.press(D::idExecute);
        // Escape must end the dialog in the same way as the Cancel button.
        host.escape();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(mainTable, DefaultCalibrationTable());
    EXPECT_TRUE(saved.empty());
}

// The file as the operator's installation has it: reserved arrays with values of their own.
CalibrationTable InstalledTable() {
    // The first four arrays keep their defaults, the reserved ones get values that vary with the
    // range: for r = 3 they are 0.3, 1.03, -0.6 and 1.97. A save that rebuilt them from defaults
    // would change the bytes.
    CalibrationTable t = DefaultCalibrationTable();
    for (int r = 0; r < 8; ++r) {
        t.reservedZero1[r] = Real6::of(0.1 * r);
        t.reservedGain1[r] = Real6::of(1.0 + 0.01 * r);
        t.reservedZero2[r] = Real6::of(-0.2 * r);
        t.reservedGain2[r] = Real6::of(2.0 - 0.01 * r);
    }
    return t;
}

TEST_F(PotentialCalibration, SavingWritesTheWholeTableWithTheReservedArraysAsLoaded) {
    TempDir dir;
    const std::vector<std::uint8_t> installed = BytesOf(InstalledTable());
    dir.write("norb.cal", installed);
    CalibrationLoad load = LoadCalibration(dir.path());
    ASSERT_EQ(load.status, LoadStatus::Loaded);
    mainTable = load.table;

    // Here the saver writes a real file, so the whole way from the loaded bytes to the saved ones
    // is tested.
    D dialog(rig, mainTable,
             [&](const CalibrationTable& t) { return SaveCalibration(dir.path(), t); });
    host.answers = {IDYES};
    host.run(dialog, [&] {
        host.type(D::idMeasured, "5");
        host.press(D::idExecute);
        host.press(IDOK);
    });
    const std::vector<std::uint8_t> written = dir.read("norb.cal");
    ASSERT_EQ(written.size(), 384u);
    // The first four arrays take 4 x 48 = 192 bytes, and the reserved ones follow from there to
    // the end.
    EXPECT_TRUE(std::equal(written.begin() + 192, written.end(), installed.begin() + 192));
    EXPECT_EQ(written, BytesOf(mainTable));
    // Without this the test would also pass if nothing had been saved.
    EXPECT_NE(written, installed);
}

TEST_F(PotentialCalibration, AnsweringNoKeepsTheNewCorrectionsButNotTheFile) {
    TempDir dir;
    const std::vector<std::uint8_t> installed = BytesOf(InstalledTable());
    dir.write("norb.cal", installed);
    mainTable = LoadCalibration(dir.path()).table;

    D dialog(rig, mainTable,
             [&](const CalibrationTable& t) { return SaveCalibration(dir.path(), t); });
    host.answers = {IDNO};
    host.run(dialog, [&] {
        host.type(D::idMeasured, "5");
        host.press(D::idExecute);
        host.press(IDOK);
    });
    EXPECT_EQ(mainTable.potentialZero[0], Real6::of(0.005)); // in use until the program ends
    EXPECT_EQ(dir.read("norb.cal"), installed);              // the next start loads the old file
    EXPECT_EQ(LoadCalibration(dir.path()).table, InstalledTable());
}

TEST_F(PotentialCalibration, AFailedSaveIsShownAndKeepsTheDialogOpen) {
    TempDir dir;
    // The folder does not exist, so the save fails and returns its error text.
    const std::string missing = dir.path() + "/no such folder";
    D dialog(rig, mainTable,
             [&](const CalibrationTable& t) { return SaveCalibration(missing, t); });
    // Yes to the first question about saving, OK to the error message, No to the second question.
    host.answers = {IDYES, IDOK, IDNO};
    const int result = host.run(dialog, [&] {
        host.type(D::idMeasured, "5");
        host.press(D::idExecute);
        host.press(IDOK);
        EXPECT_FALSE(host.ended());
        // After a failed save the main table is still the old one: it is replaced when the dialog
        // really closes.
        EXPECT_EQ(mainTable, DefaultCalibrationTable());
        host.press(IDOK); // the operator gives up saving
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_NE(host.messages[1].text.find("could not be written"), std::string::npos)
        << host.messages[1].text;
    EXPECT_EQ(host.messages[1].icon, MessageIcon::Stop);
    EXPECT_EQ(host.messages[1].caption, "Potential calibration");
    // Giving up the save does not give up the corrections; they hold for the running program.
    EXPECT_EQ(mainTable.potentialZero[0], Real6::of(0.005));
    // A failed save must not create the folder either.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace

/*
 * Drives the current calibration dialog through scripted clicks and typing, against instruments
 * that record each call and answer with prepared converter codes. A step first averages 2000
 * conversions for the zero; in full mode it then applies 1 V to a reference resistor and averages
 * 2000 more for the gain. The results go into the dialog's work table, which reaches the main
 * table when the dialog is closed with OK. The clock writes its readings into the same call list
 * as the modules, so one list shows both the order of calls and the waits between them.
 */
#include "calibration/current_calibration_dialog.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "support/recording_instruments.h"
#include "support/scripted_dialog.h"

namespace {

using D = CurrentCalibrationDialog;

// Codes of the 2 V input range: one step is 1/16384 V. A block of 2000 conversions whose
// mean is exactly `steps` / 2000 code steps above 0 V (steps may be fractional per code).
std::vector<std::uint16_t> Block(long long totalSteps) {
    // Code 32768 stands for 0 V. For a total of 65536, base is 32 and extra is 1536: the first
    // 1536 codes are 32801 and the other 464 are 32800. Their mean is 32.768 steps, which is
    // exactly 0.002 V.
    std::vector<std::uint16_t> codes(2000);
    const long long base = totalSteps / 2000;
    // The split needs a total of zero or more: with a negative one the remainder is negative too,
    // and the loop would not spread it. base must stay below 32767 for the code to fit 16 bits.
    const long long extra = totalSteps % 2000;
    for (long long i = 0; i < 2000; ++i)
        codes[i] = static_cast<std::uint16_t>(32768 + base + (i < extra ? 1 : 0));
    return codes;
}

// The dialog works on mainTable itself at OK, so a test can look there for what was handed back.
// Saved tables are collected in order, and an empty list means that no save took place.
class CurrentCalibration : public ::testing::Test {
protected:
    CurrentCalibration() {
        // Ranges 0..7 from 1 nA/V to 10 mA/V (the double's defaults); the clock moves one
        // millisecond per reading and marks each reading among the module calls, so the
        // waits show in the call order.
        clock = [this] {
            // The entry carries the value that is then returned: the first reading is "Clock 1000"
            // and leaves now at 1001. A wait loop thus ends after a fixed number of readings,
            // without real time passing.
            rig.calls.push_back("Clock " + std::to_string(now));
            return now++;
        };
    }

    // The converter answers these blocks in turn, then 0 V.
    void Readings(std::vector<std::vector<std::uint16_t>> blocks) {
        // Codes and position are both reset, so a test can load new readings for each pass of a
        // loop.
        codes.clear();
        for (auto& b : blocks)
            codes.insert(codes.end(), b.begin(), b.end());
        next = 0;
        rig.answers.nextRaw = [this] {
            // The position lives in the fixture and runs on across blocks: with two blocks,
            // reading 2000 is the first one of the second.
            return next < codes.size() ? codes[next++] : std::uint16_t(32768);
        };
    }

    D MakeDialog() {
        return D(
            rig, mainTable,
            [this](const CalibrationTable& t) -> std::optional<std::string> {
                // nullopt tells the dialog that the save succeeded.
                saved.push_back(t);
                return std::nullopt;
            },
            clock);
    }

    // The calls without the averaging loops and the clock.
    std::vector<std::string> Sequence() const {
        // These four kinds of call come by the thousand or depend on the length of a wait. Without
        // them the list is short enough to compare whole.
        return rig.CallsExcept({"NorbReady", "AdcStartConversion", "AdcReadVolts", "Clock"});
    }

    RecordingInstruments rig;
    CalibrationTable mainTable = DefaultCalibrationTable();
    std::vector<CalibrationTable> saved;
    ScriptedDialog host;
    std::uint32_t now = 1000;
    MillisecondClock clock;
    std::vector<std::uint16_t> codes;
    std::size_t next = 0;
};

TEST_F(CurrentCalibration, OpeningListsEveryRangeAndSelectsTheFirst) {
    D dialog = MakeDialog();
    // Text put there before opening shows that the dialog clears the field by itself.
    host.texts[D::idResistor] = "left over";
    host.run(dialog, nullptr);
    EXPECT_EQ(host.lists[D::idRangeList],
              (std::vector<std::string>{"1 nA/V", "10 nA/V", "100 nA/V", "1 uA/V", "10 uA/V",
                                        "100 uA/V", "1 mA/V", "10 mA/V"}));
    EXPECT_EQ(host.selections[D::idRangeList], 0);
    EXPECT_TRUE(host.isChecked(D::idZeroOnly));
    EXPECT_FALSE(host.isChecked(D::idFull));
    EXPECT_EQ(host.text(D::idResistor), "");
    EXPECT_EQ(host.text(D::idZeroEdit), "0.000000");
    EXPECT_EQ(host.text(D::idGainEdit), "1.000000");
    // The queries that fill the list are left out; what remains is the one call that changes an
    // instrument.
    EXPECT_EQ(
        rig.CallsExcept({"NorbFirstRange", "NorbLastRange", "NorbRangeName", "NorbRangeFactorOf"}),
        std::vector<std::string>{"NorbSelectRange 0"});
}

TEST_F(CurrentCalibration, TheSuggestionFollowsStepAndRange) {
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.click(D::idFull);
        // The suggested resistor passes the current of 1 V of output at 1 V: on 1 nA/V that is 1 V
        // / 1 nA = 1 Gohm, on 1 uA/V it is 1 Mohm.
        EXPECT_EQ(host.text(D::idResistor), "1.00 G");
        host.type(D::idResistor, "820M");
        host.select(D::idRangeList, 3); // a typed resistance gives way to the suggestion
        EXPECT_EQ(host.text(D::idResistor), "1.00 M");
        EXPECT_EQ(rig.selectedNorbRange(), 3);
        host.click(D::idZeroOnly);
        EXPECT_EQ(host.text(D::idResistor), "");
        host.click(D::idFull);
        EXPECT_EQ(host.text(D::idResistor), "1.00 M");
    });
    EXPECT_EQ(dialog.selectedRange(), 3);
    EXPECT_EQ(dialog.mode(), D::Full);
}

TEST_F(CurrentCalibration, TypedCorrectionsBelongToTheRangeThatWasShown) {
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.type(D::idZeroEdit, "0.0125");
        host.type(D::idGainEdit, "1.05x"); // ignored
        // Changing the range is what stores the typed values, and they must go to range 0, which
        // is being left. Each field is judged by itself: the zero is taken although the gain is no
        // number.
        host.select(D::idRangeList, 4);
    });
    EXPECT_EQ(dialog.workTable().currentZero[0], Real6::of(0.0125));
    EXPECT_EQ(dialog.workTable().currentGain[0], Real6::of(1.0));
    // The field now shows the zero of range 4, still the default.
    EXPECT_EQ(host.text(D::idZeroEdit), "0.000000");
}

TEST_F(CurrentCalibration, OnlyZeroingMeasuresTheOffsetWithTheElectrodesOff) {
    Readings({Block(65536)}); // 0.002 V
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.select(D::idRangeList, 2);
        host.type(D::idResistor, "nonsense"); // not read for zeroing
        // Opening and choosing a range made calls of their own, which would spoil the counts and
        // the order below.
        rig.ClearCalls();
        host.press(D::idExecute);
    });
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.text(D::idZeroEdit), "0.002000");
    EXPECT_EQ(host.text(D::idGainEdit), "1.000000");
    EXPECT_EQ(host.text(D::idTitle), "Current calibration");
    EXPECT_EQ(dialog.workTable().currentZero[2], Real6::of(0.002));
    EXPECT_EQ(rig.CountOf("NorbElectrodesOn"), 0u);
    EXPECT_EQ(rig.CountOf("AdcStartConversion"), 2000u);
    // 2000 readings x 10 checks + 1 final check = 20001.
    EXPECT_EQ(rig.CountOf("NorbReady"), 20001u) << "ten before each reading, one after them";

    EXPECT_EQ(Sequence(), (std::vector<std::string>{"NorbSelectRange 2", "NorbOff", "NorbOn",
                                                    "DacSelectRangeFor 0.1", "DacCurrentRange",
                                                    "DacOutputVolts 0", "AdcReady"}));
    // The potentiostat stays on after zeroing: the last calls only ask whether the modules
    // still answer.
    EXPECT_EQ(rig.calls.end()[-1], "NorbReady");
    EXPECT_EQ(rig.calls.end()[-3], "AdcReadVolts");
}

TEST_F(CurrentCalibration, TheConversionsStartOnlyAfterTheCircuitHasSettled) {
    // Two blocks of 0 V and 1 V: 16384 steps are 1 V, so each code of the second block is 49152.
    // They give a zero of 0 and a gain of 1.
    Readings({Block(0), Block(16384 * 2000)});
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.click(D::idFull);
        host.type(D::idResistor, "1G");
        host.press(D::idExecute);
    });
    // The clock readings before the first conversion of each block span more than the wait.
    auto firstAfter = [&](std::size_t from, const std::string& what) {
        // Gives calls.size() when the text is not found. A further search from there gives the
        // same, so a missing call carries through to the last index.
        return static_cast<std::size_t>(std::find(rig.calls.begin() + from, rig.calls.end(), what) -
                                        rig.calls.begin());
    };
    // Difference between the last and the first clock entry in the stretch, or -1 without an
    // entry. substr(6) skips "Clock ".
    auto clockSpan = [&](std::size_t from, std::size_t to) {
        std::vector<long> t;
        for (std::size_t i = from; i < to; ++i)
            if (rig.calls[i].rfind("Clock ", 0) == 0)
                t.push_back(std::stol(rig.calls[i].substr(6)));
        return t.empty() ? -1L : t.back() - t.front();
    };
    const std::size_t zeroOut = firstAfter(0, "DacOutputVolts 0");
    const std::size_t zeroStart = firstAfter(zeroOut, "AdcStartConversion");
    const std::size_t fullOut = firstAfter(zeroStart, "NorbSetElectrodes 2");
    const std::size_t fullStart = firstAfter(fullOut, "AdcStartConversion");
    // Checking the last index is enough, since each search starts where the one before it ended.
    ASSERT_LT(fullStart, rig.calls.size());
    // The clock moves by 1 ms, so a span of 201 means 202 readings, such as 1000 to 1201. The
    // conversions may start once more than 200 ms have passed, and with the resistor connected
    // once more than 400 ms have.
    EXPECT_EQ(clockSpan(zeroOut, zeroStart), 201);
    EXPECT_EQ(clockSpan(fullOut, fullStart), 401);
}

TEST_F(CurrentCalibration, FullCalibrationFindsTheGain) {
    // Zero 0.002 V, then 1.012 V through the 1 Gohm resistor on the 1 nA/V range: x = 1,
    // v = 1.010 V, gain 1 / 1.010.
    Readings({Block(65536), Block(33161216)});
    // 33161216 / 2000 = 16580.608 steps, and divided by 16384 that is 1.012 V. The zero of 0.002 V
    // found just before is subtracted from it.
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.click(D::idFull);
        host.type(D::idResistor, "1 G");
        host.press(D::idExecute);
    });
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.text(D::idZeroEdit), "0.002000");
    EXPECT_EQ(host.text(D::idGainEdit), "0.990099");
    EXPECT_EQ(dialog.referenceResistance(), 1e9);
    // The tolerance leaves room for the rounding of the stored 6-byte real.
    EXPECT_NEAR(dialog.workTable().currentGain[0].value(), 1.0 / 1.010, 1e-9);
    // With these corrections the reading through the resistor gives exactly 1 V / R.
    EXPECT_NEAR(CalibratedCurrent(dialog.workTable(), 1.012, 0, 1e-9), 1e-9, 1e-18);
}

TEST_F(CurrentCalibration, FullCallOrder) {
    Readings({Block(0), Block(16384LL * 2000)});
    mainTable.potentialZero[2] = Real6::of(0.01); // 1.1 V selects the 2 V range, corrected
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.click(D::idFull);
        host.type(D::idResistor, "1G");
        rig.ClearCalls();
        host.press(D::idExecute);
    });
    // The zero step must leave the electrodes off, so they are switched on after the output has
    // been set to its corrected value: (1 - 0.01) x 1 = 0.99 V. The AdcReady between the two steps
    // closes the zero measurement, and NorbOff ends the whole.
    ASSERT_TRUE(host.messages.empty());
    EXPECT_EQ(rig.CallsExcept({"NorbReady", "AdcStartConversion", "AdcReadVolts", "Clock",
                               "NorbRangeFactorOf"}),
              (std::vector<std::string>{
                  "NorbSelectRange 0", "NorbOff", "NorbOn", "DacSelectRangeFor 0.1",
                  "DacCurrentRange", "DacOutputVolts 0", "AdcReady", "DacSelectRangeFor 1.1",
                  "DacCurrentRange", "DacOutputVolts 0.99", "NorbElectrodesOn",
                  "NorbSetElectrodes 2", "AdcReady", "NorbOff"}));
}

// Readings taken while the converter or the potentiostat stopped answering were not
// measured: the step says so and takes nothing, neither the zero nor the gain.
TEST_F(CurrentCalibration, AModuleThatStopsAnsweringDuringAStepChangesNothing) {
    // silentFrom counts over both blocks: 1500 lies within the zero measurement, 3000 within the
    // gain measurement, after a zero that was measured completely.
    struct Case {
        const char* what;
        bool full;
        std::size_t silentFrom; // the reading from which one module no longer answers
        bool converter;         // that module: the converter, else the potentiostat
    } cases[] = {
        {"zeroing, the converter", false, 1500, true},
        {"zeroing, the potentiostat", false, 0, false},
        {"the gain step, the converter", true, 3000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has switched one of these off, so both are restored.
        rig.answers.adcReady = rig.answers.norbReady = true;
        // Values other than the defaults tell an untouched table from one that was reset.
        mainTable.currentZero[0] = Real6::of(0.001);
        mainTable.currentGain[0] = Real6::of(1.01);
        Readings({Block(65536), Block(33161216)});
        // Replaces the answer function set by Readings but goes on using its codes and position. A
        // voltage is still returned after the module falls silent, so the dialog can notice it by
        // asking for readiness and not by the reading.
        rig.answers.nextRaw = [this, c] {
            if (next >= c.silentFrom)
                (c.converter ? rig.answers.adcReady : rig.answers.norbReady) = false;
            return next < codes.size() ? codes[next++] : std::uint16_t(32768);
        };
        D dialog = MakeDialog();
        ScriptedDialog h;
        h.run(dialog, [&] {
            if (c.full) {
                h.click(D::idFull);
                h.type(D::idResistor, "1 G");
            }
            h.press(D::idExecute);
        });
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0].text, "System not ready");
        // In the last case a good zero of 0.002 V had been found, yet the old one stays: a step
        // that breaks off takes neither value.
        EXPECT_EQ(dialog.workTable().currentZero[0], Real6::of(0.001));
        EXPECT_EQ(dialog.workTable().currentGain[0], Real6::of(1.01));
        EXPECT_EQ(h.text(D::idZeroEdit), "0.001000");
        EXPECT_EQ(h.text(D::idTitle), "Current calibration");
        EXPECT_TRUE(saved.empty());
    }
}

TEST_F(CurrentCalibration, AnImplausibleReadingKeepsTheGainButTheNewZero) {
    mainTable.currentGain[0] = Real6::of(1.02);
    // The second mean is 0.502 V, so v = 0.502 - 0.002 = 0.5 V where about 1 V is expected. The
    // gain would be 2, which is refused, while the zero was measured without the resistor and
    // stays good.
    Readings({Block(65536), Block(65536 + 16384LL * 1000)}); // v = 0.5 V
    D dialog = MakeDialog();
    host.run(dialog, [&] {
        host.click(D::idFull);
        host.type(D::idResistor, "1G");
        host.press(D::idExecute);
    });
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Reference resistor error");
    EXPECT_EQ(host.messages[0].caption, "Current calibration");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(host.text(D::idGainEdit), "1.020000");
    EXPECT_EQ(host.text(D::idZeroEdit), "0.002000");
    EXPECT_EQ(dialog.workTable().currentGain[0], Real6::of(1.02));
    // The error path must switch the potentiostat off as well.
    EXPECT_EQ(rig.calls.back(), "NorbOff");
    EXPECT_EQ(host.text(D::idTitle), "Current calibration");
}

// On the 1 nA/V range 670M to 1.5G is accepted. 669M and 1.51G lie just outside and test the
// bounds closely; text that gives no positive resistance gets a message of its own.
TEST_F(CurrentCalibration, AnUnfitResistorChangesNothing) {
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"", "Resistance value error"},        {"1 Q", "Resistance value error"},
        {"-1G", "Resistance value error"},     {"500M", "Resistance value to low"},
        {"669M", "Resistance value to low"},   {"2G", "Resistance value to high"},
        {"1.51G", "Resistance value to high"},
    };
    for (const Case& c : cases) {
        // New instruments for each case, so the call list at the end belongs to this case alone.
        // The saver may be null because OK is not pressed.
        RecordingInstruments fresh;
        CalibrationTable table = DefaultCalibrationTable();
        D dialog(fresh, table, nullptr, clock);
        ScriptedDialog h;
        h.run(dialog, [&] {
            h.click(D::idFull);
            h.type(D::idResistor, c.typed);
            h.texts[D::idTitle] = "Current calibration";
            fresh.ClearCalls();
            h.press(D::idExecute);
        });
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0].text, c.message);
        EXPECT_EQ(h.messages[0].caption, "Current calibration");
        EXPECT_EQ(h.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(dialog.workTable(), DefaultCalibrationTable());
        EXPECT_EQ(h.text(D::idTitle), "Current calibration");
        // A refused resistor must leave the instruments alone: asking for the range factor is the
        // one call allowed.
        EXPECT_EQ(fresh.CallsExcept({"NorbRangeFactorOf"}), std::vector<std::string>{});
    }
}

TEST_F(CurrentCalibration, BothResistanceBoundsAreAccepted) {
    for (const char* typed : {"670M", "1.5G", "1G"}) {
        // 1 V drives 1.49 nA through 670M and 0.67 nA through 1.5G, while the reading is 1 V each
        // time. The plausibility check on the reading must be wide enough for both ends.
        Readings({Block(0), Block(16384LL * 2000)});
        D dialog = MakeDialog();
        ScriptedDialog h;
        h.run(dialog, [&] {
            h.click(D::idFull);
            h.type(D::idResistor, typed);
            h.press(D::idExecute);
        });
        EXPECT_TRUE(h.messages.empty()) << typed;
    }
}

TEST_F(CurrentCalibration, OkAndHelp) {
    Readings({Block(65536)});
    D dialog = MakeDialog();
    // The answer to the question about saving, which OK asks.
    host.answers = {IDYES};
    const int result = host.run(dialog, [&] {
        host.press(D::idHelp);
        host.press(D::idExecute);
        host.press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(host.commonDialogs.helpShown, std::vector<std::string>{"calibration.html#current"});
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Save the calibration file NORB.CAL?");
    EXPECT_EQ(host.messages[0].caption, "Current calibration");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].currentZero[0], Real6::of(0.002));
    // The main table and the saved one must agree, or the program would go on with other
    // corrections than the file holds.
    EXPECT_EQ(mainTable, saved[0]);
}

TEST_F(CurrentCalibration, CancelLeavesTheMainTable) {
    Readings({Block(65536)});
    D dialog = MakeDialog();
    const int result = host.run(dialog, [&] {
        host.press(D::idExecute);
        host.press(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The measured zero was in the work table and is dropped with it.
    EXPECT_EQ(mainTable, DefaultCalibrationTable());
}

} // namespace

// The axis and potential dialogs: what OK accepts, what it refuses with which box, and that
// a refused text keeps the dialog open and hands nothing back.

#include <cmath>
#include <gtest/gtest.h>

#include "settings/quantity_dialogs.h"
#include "support/case_name.h"
#include "support/scripted_dialog.h"

namespace {

using namespace settings;

// A potentiostat that stops at 2.5 V.
bool withinReach(double volts) {
    // Both ends are included and the sign does not matter: 2.5 and -2.5 pass, while "-2501 mV" is
    // -2.501 V and fails.
    return std::fabs(volts) <= 2.5;
}

// Gets a range from the parser that `time` picks. EXPECT is used because ASSERT cannot stand in a
// function that returns a value; a text that fails is reported, and the test goes on with whatever
// r then holds.
AxisRange Parsed(const char* lower, const char* upper, bool time) {
    AxisRange r;
    const bool ok = time ? ParseTimeRange(lower, upper, r) : ParseCurrentRange(lower, upper, r);
    EXPECT_TRUE(ok) << lower << " / " << upper;
    return r;
}

TEST(TimeAxisDialog, ShowsTheTextsAndTakesMinutes) {
    AxisDialog dialog(AxisDialog::Axis::Time, "0", "100 s", Parsed("0", "100 s", true));
    ScriptedDialog d;
    // The script runs while the dialog is open, so it sees the fields as first filled; run gives
    // back how the dialog ended. Field 101 is the lower end and 102 the upper.
    const int result = d.run(dialog, [&] {
        EXPECT_EQ(d.text(101), "0");
        EXPECT_EQ(d.text(102), "100 s");
        d.type(101, "0");
        d.type(102, "5 min");
        d.press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(d.messages.empty());
    EXPECT_EQ(dialog.templateName(), "TIME_AXIS");
    EXPECT_EQ(dialog.lowerText(), "0");
    EXPECT_EQ(dialog.upperText(), "5 min");
    // The range is held in seconds whatever unit was typed: 5 min is 5 * 60 = 300. The typed texts
    // and the unit are kept beside it.
    EXPECT_DOUBLE_EQ(dialog.range().min.value(), 0.0);
    EXPECT_DOUBLE_EQ(dialog.range().max.value(), 300.0);
    EXPECT_EQ(dialog.range().unitText.str(), "min");
    EXPECT_EQ(dialog.range().decimals, 3);
}

struct RefusedAxis {
    AxisDialog::Axis axis;
    const char* lower;
    const char* upper;
    const char* message;
    const char* caption;
};

class AxisDialogRefuses : public testing::TestWithParam<RefusedAxis> {};

TEST_P(AxisDialogRefuses, WithItsOwnCaptionAndStaysOpen) {
    const RefusedAxis& c = GetParam();
    const bool time = c.axis == AxisDialog::Axis::Time;
    const AxisRange before = time ? Parsed("0", "100 s", true) : Parsed("-1", "1 uA", false);
    AxisDialog dialog(c.axis, time ? "0" : "-1", time ? "100 s" : "1 uA", before);
    ScriptedDialog d;
    const int result = d.run(dialog, [&] {
        d.type(101, c.lower);
        d.type(102, c.upper);
        d.press(IDOK);
    });
    // -1 stands for a script that ran out before the dialog ended, as neither OK nor Cancel closed
    // it.
    EXPECT_EQ(result, -1) << "the dialog must stay open";
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].text, c.message);
    EXPECT_EQ(d.messages[0].caption, c.caption);
    EXPECT_EQ(d.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(d.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(dialog.range(), before);
    // Field 102 holds the refused text by now, yet upperText still gives the starting one: typed
    // texts are taken over only with an accepted OK.
    EXPECT_EQ(dialog.upperText(), time ? "100 s" : "1 uA");
}

// Each row breaks one rule: an upper end without a unit, an upper end equal to the lower (0 and 0
// ms), an empty lower end, a unit of another quantity, and a unit in the wrong case (UA for uA).
INSTANTIATE_TEST_SUITE_P(
    Cases, AxisDialogRefuses,
    testing::Values(
        RefusedAxis{AxisDialog::Axis::Time, "0", "100", "Invalid value of time", "Time axis"},
        RefusedAxis{AxisDialog::Axis::Time, "0", "0 ms", "Invalid value of time", "Time axis"},
        RefusedAxis{AxisDialog::Axis::Time, "", "5 min", "Invalid value of time", "Time axis"},
        RefusedAxis{AxisDialog::Axis::Current, "-10", "10 V", "Invalid value of current",
                    "Current axis"},
        RefusedAxis{AxisDialog::Axis::Current, "-1", "1 UA", "Invalid value of current",
                    "Current axis"}),
    [](const auto& info) {
        const RefusedAxis& c = info.param;
        // The chosen literal is a const char*, and joining it to the std::string from Of makes the
        // whole a std::string. "-10" and "10 V" give Current_FromMinus10_To10_V; the names must
        // differ within the suite.
        return (c.axis == AxisDialog::Axis::Time ? "Time_From" : "Current_From") +
               case_name::Of(c.lower) + "_To" + case_name::Of(c.upper);
    });

TEST(CurrentAxisDialog, TakesNanoamperesAfterAFailedTry) {
    AxisDialog dialog(AxisDialog::Axis::Current, "-1", "1 uA", Parsed("-1", "1 uA", false));
    ScriptedDialog d;
    const int result = d.run(dialog, [&] {
        d.type(102, "10 nX");
        d.press(IDOK); // refused, stays open
        // Retyping works because the refused OK left the same dialog open. The lower end has no
        // unit and takes the upper one's, so -10 means -10 nA.
        d.type(101, "-10");
        d.type(102, "10 nA");
        d.press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(dialog.templateName(), "CURRENT_AXIS");
    // 10 times the 6-byte nano factor: 1e-8 A to the format's twelve digits.
    EXPECT_NEAR(dialog.range().min.value(), -1e-8, 1e-19);
    EXPECT_NEAR(dialog.range().max.value(), 1e-8, 1e-19);
    EXPECT_EQ(dialog.range().maxAbs, dialog.range().max);
    EXPECT_EQ(dialog.range().unitText.str(), "nA");
}

TEST(AxisDialog, ReadsOnlyTheFirstTwentyCharacters) {
    // 20 characters of spaces and digits, then a unit the dialog never sees.
    AxisDialog dialog(AxisDialog::Axis::Time, "0", "100 s", Parsed("0", "100 s", true));
    ScriptedDialog d;
    d.run(dialog, [&] {
        // Cut to twenty characters this is a bare 5 with trailing spaces, which is refused as an
        // upper end for lack of a unit.
        d.type(102, "5                   min");
        d.press(IDOK);
    });
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].text, "Invalid value of time");
}

TEST(PotentialDialog, RefusesUntilTheTextParses) {
    Real6 volts;
    ASSERT_TRUE(ParsePotential("100 mV", volts));
    // The limit comes in as a function, so the caller decides the reach: 3 V and -2501 mV are well
    // formed and refused only because of it.
    PotentialDialog dialog("100 mV", volts, withinReach);
    ScriptedDialog d;
    const int result = d.run(dialog, [&] {
        EXPECT_EQ(d.text(101), "100 mV");
        // Not a potential, and potentials the instrument cannot apply: the dialog stays.
        for (const char* refused : {"0.25", "3 V", "-2501 mV", "1.6e38 V"}) {
            d.type(101, refused);
            d.press(IDOK);
            EXPECT_FALSE(d.ended()) << refused;
            EXPECT_EQ(dialog.text(), "100 mV");
            EXPECT_EQ(dialog.volts(), volts);
        }
        d.type(101, "0.25 V");
        d.press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(d.messages.size(), 4u);
    for (const auto& message : d.messages) {
        EXPECT_EQ(message.text, "Invalid value of potential");
        EXPECT_EQ(message.caption, "Potential");
    }
    EXPECT_EQ(dialog.text(), "0.25 V");
    EXPECT_DOUBLE_EQ(dialog.volts().value(), 0.25);
}

TEST(PotentialDialog, CancelHandsBackWhatCameIn) {
    PotentialDialog dialog("100 mV", Real6::of(0.1), withinReach);
    ScriptedDialog d;
    const int result = d.run(dialog, [&] {
        // 2 V is well formed and within reach, so Cancel alone is the reason why it is not handed
        // back.
        d.type(101, "2 V");
        d.escape();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.text(), "100 mV");
    EXPECT_EQ(dialog.volts(), Real6::of(0.1));
}

} // namespace

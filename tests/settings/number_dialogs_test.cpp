// The shift, damping, period and description dialogs.

#include <gtest/gtest.h>

#include "settings/number_dialogs.h"
#include "support/case_name.h"
#include "support/scripted_dialog.h"

namespace {

using namespace settings;

AxisRange CurrentAxis(const char* lower, const char* upper) {
    AxisRange r;
    // The unit stands in the upper text and applies to both ends. A helper that returns a value
    // cannot use ASSERT_TRUE, so a parse failure is recorded and the test runs on.
    EXPECT_TRUE(ParseCurrentRange(lower, upper, r));
    return r;
}

TEST(ShiftDialog, ShowsTheShiftInTheAxisUnit) {
    // 2.5e-7 A is 0.25 on an axis in uA, shown with three decimals. The unit has a field of its
    // own, so the value text carries none.
    ShiftDialog dialog(Real6::of(2.5e-7), CurrentAxis("-1", "1 uA"));
    ScriptedDialog d;
    d.run(dialog, [&] {
        EXPECT_EQ(d.text(101), "[uA]");
        EXPECT_EQ(d.text(102), "0.250");
        d.press(IDOK);
    });
    EXPECT_EQ(dialog.valueText(), "0.250");
    EXPECT_EQ(dialog.templateName(), "SHIFT");
}

TEST(ShiftDialog, ChecksNothingItself) {
    ShiftDialog dialog(Real6(), CurrentAxis("-1", "1 uA"));
    ScriptedDialog d;
    // OK closes the dialog even on a text that ShiftFromText refuses, as the cases below show for
    // "0.5 uA". Whoever uses valueText() has to convert it and handle the failure.
    const int result = d.run(dialog, [&] {
        d.type(102, "0.5 uA");
        d.press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(d.messages.empty());
    EXPECT_EQ(dialog.valueText(), "0.5 uA");
}

// amperes counts only when valid is true; the refused cases carry a plain 0 there.
struct ShiftCase {
    const char* text;
    bool valid;
    double amperes;
};

class ShiftFromTextCases : public testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftFromTextCases, InMicroamperes) {
    const ShiftCase& c = GetParam();
    const AxisRange axis = CurrentAxis("-1", "1 uA");
    Real6 shift = Real6::of(1e-9); // what a failure must leave
    EXPECT_EQ(ShiftFromText(c.text, axis, shift), c.valid) << c.text;
    // The expected value goes through Real6::of as well, so both sides carry the same rounding.
    EXPECT_DOUBLE_EQ(shift.value(),
                     c.valid ? Real6::of(c.amperes).value() : Real6::of(1e-9).value());
}

// The axis supplies the unit: "0.5" on an axis in uA means 0.5e-6 A, and a text with its own unit
// is refused. A decimal comma and an empty text are refused too.
INSTANTIATE_TEST_SUITE_P(Cases, ShiftFromTextCases,
                         testing::Values(ShiftCase{"0.5", true, 0.5e-6},
                                         ShiftCase{"-2", true, -2e-6},
                                         ShiftCase{"0.5 uA", false, 0}, ShiftCase{"0,5", false, 0},
                                         ShiftCase{"", false, 0}),
                         [](const auto& info) { return "Typed" + case_name::Of(info.param.text); });

// value is compared for accepted texts only.
struct DampingCase {
    const char* text;
    bool accepted;
    std::int16_t value;
};

class DampingDialogCases : public testing::TestWithParam<DampingCase> {};

TEST_P(DampingDialogCases, WholePercentFromZeroToHundred) {
    const DampingCase& c = GetParam();
    DampingDialog dialog(50);
    ScriptedDialog d;
    const int result = d.run(dialog, [&] {
        EXPECT_EQ(d.text(101), "50");
        d.type(101, c.text);
        d.press(IDOK);
    });
    if (c.accepted) {
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(d.messages.empty());
        EXPECT_EQ(dialog.damping(), c.value);
    } else {
        // The refused OK gives neither IDOK nor IDCANCEL, so a caller that tests for IDOK takes no
        // value from it.
        EXPECT_EQ(result, -1);
        ASSERT_EQ(d.messages.size(), 1u);
        EXPECT_EQ(d.messages[0].text, "Invalid value of damping");
        EXPECT_EQ(d.messages[0].caption, "Damping");
        // The typed text does not reach the stored damping, which keeps the 50 it was opened with.
        EXPECT_EQ(dialog.damping(), 50);
    }
}

// Both limits belong to the range and leading spaces are allowed. Fractions are refused here,
// whereas the parameters dialog rounds "50.4" to 50. 70000 would not fit the 16-bit value and is
// refused like 101.
INSTANTIATE_TEST_SUITE_P(Cases, DampingDialogCases,
                         testing::Values(DampingCase{"0", true, 0}, DampingCase{"100", true, 100},
                                         DampingCase{"  75", true, 75},
                                         DampingCase{"50.5", false, 0},
                                         DampingCase{"50.4", false, 0},
                                         DampingCase{"101", false, 0}, DampingCase{"-1", false, 0},
                                         DampingCase{"70000", false, 0}, DampingCase{"", false, 0}),
                         [](const auto& info) { return "Typed" + case_name::Of(info.param.text); });

// seconds is compared for accepted texts only.
struct PeriodCase {
    const char* text;
    bool accepted;
    double seconds;
};

class PeriodDialogCases : public testing::TestWithParam<PeriodCase> {};

// The limits 0.05 and 100 are themselves accepted, 0.049 and 100.1 are not. An exponent is read as
// part of the number, but a trailing space or a decimal comma makes the text invalid.
TEST_P(PeriodDialogCases, FromFiveHundredthsToHundredSeconds) {
    const PeriodCase& c = GetParam();
    PeriodDialog dialog(Real6::of(0.1));
    ScriptedDialog d;
    const int result = d.run(dialog, [&] {
        // The period is shown with two decimals, whatever it holds.
        EXPECT_EQ(d.text(101), "0.10");
        d.type(101, c.text);
        d.press(IDOK);
    });
    if (c.accepted) {
        EXPECT_EQ(result, IDOK);
        EXPECT_DOUBLE_EQ(dialog.period().value(), Real6::of(c.seconds).value());
    } else {
        EXPECT_EQ(result, -1);
        ASSERT_EQ(d.messages.size(), 1u);
        EXPECT_EQ(d.messages[0].text, "Invalid value of period");
        EXPECT_EQ(d.messages[0].caption, "Measurement period");
        EXPECT_EQ(dialog.period(), Real6::of(0.1));
    }
}

// The dialog hands back 0.05 as typed; raising it to 0.055 is the command's follow-up.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodDialogCases,
    testing::Values(PeriodCase{"0.05", true, 0.05}, PeriodCase{"100", true, 100},
                    PeriodCase{"2.5e0", true, 2.5}, PeriodCase{"0,1", false, 0},
                    PeriodCase{"0.049", false, 0}, PeriodCase{"100.1", false, 0},
                    PeriodCase{"0.1 ", false, 0}, PeriodCase{"fast", false, 0}),
    [](const auto& info) { return "Typed" + case_name::Of(info.param.text); });

TEST(PeriodDialog, ShowsTheShortestPeriodRoundedUp) {
    PeriodDialog dialog(Real6::of(0.055));
    ScriptedDialog d;
    // Two decimals cannot show 0.055, so the field reads 0.06, slightly longer than the period in
    // use.
    d.run(dialog, [&] { EXPECT_EQ(d.text(101), "0.06"); });
}

TEST(DescriptionDialog, StoresTheTenTextsCutToSixtyThree) {
    ParameterRecord p = DefaultParameterRecord();
    p.dateText.set("1996.05.07");
    p.descriptionLines[5].set("last line");
    DescriptionDialog dialog(p);
    // Of these 70 characters the first 63 are kept and the last seven dropped, without a message.
    const std::string longText(70, 'x');
    ScriptedDialog d;
    const int result = d.run(dialog, [&] {
        // Control 101 holds the date, 103 the name, 104 the operator and 110 the description line
        // with index 5.
        EXPECT_EQ(d.text(101), "1996.05.07");
        EXPECT_EQ(d.text(110), "last line");
        EXPECT_EQ(d.text(103), "");
        d.type(103, longText);
        d.type(104, "Operator A");
        d.press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Storing into a fresh record instead of p shows that the untouched date and last line come
    // out of the dialog too, not just the typed texts.
    ParameterRecord out = DefaultParameterRecord();
    dialog.storeInto(out);
    EXPECT_EQ(out.nameText.str(), std::string(63, 'x'));
    EXPECT_EQ(out.operatorText.str(), "Operator A");
    EXPECT_EQ(out.dateText.str(), "1996.05.07");
    EXPECT_EQ(out.descriptionLines[5].str(), "last line");
    EXPECT_EQ(out.timeAxisUpper.str(), "100 s") << "only the description fields are written";
}

} // namespace

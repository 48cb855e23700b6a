// The measurement parameters dialog: the texts it opens with, and the processing of its
// texts after OK, step by step in the fixed order.

#include <cmath>
#include <gtest/gtest.h>

#include <vector>

#include "settings/parameters_dialog.h"
#include "support/case_name.h"
#include "support/recording_instruments.h"
#include "support/scripted_dialog.h"

namespace {

using namespace settings;

// The main window's fields as the processing sees them, starting from the defaults.
class ParametersTest : public testing::Test {
protected:
    // The axes and the potential are derived values and have to agree with the texts in the
    // default record, so they are parsed from those same texts. A test that changes one side has
    // to keep the other in step.
    ParametersTest() {
        EXPECT_TRUE(ParseTimeRange("0", "100 s", timeAxis));
        EXPECT_TRUE(ParseCurrentRange("-1", "1 uA", currentAxis));
        EXPECT_TRUE(ParsePotential("100 mV", potentialValue));
    }

    // The steps write through this object into the fixture's members, which is why a test can read
    // the results from parameters, options and the axes after confirm().
    WorkingSettings settings() {
        return {parameters, options, timeAxis, currentAxis, potentialValue};
    }

    // Runs the dialog with the edits, presses OK and processes every step; gives the codes
    // of the messages in the order they would be shown.
    std::vector<int> confirm(const std::vector<std::pair<int, std::string>>& edits) {
        // The hardware lines are left empty, as no step reads them.
        ParametersDialog dialog(ParameterTextsOf(parameters, options, currentAxis), HardwareInfo{});
        ScriptedDialog d;
        const int result = d.run(dialog, [&] {
            // With no edits this is a plain OK on the texts as shown.
            for (const auto& [id, text] : edits)
                d.type(id, text);
            d.press(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(d.messages.empty()) << "the dialog itself shows nothing";
        std::vector<int> codes;
        // The steps run after the dialog has closed, and a failing one does not stop the rest.
        // Each problem adds its code, so the list holds the failures in processing order and is
        // empty when every step succeeded.
        for (ParameterStep step : parameterSteps)
            if (const MessageCode problem = ApplyParameterStep(step, dialog.texts(), settings(),
                                                               hasElectrodes, withinReach);
                problem != MessageCode::None)
                codes.push_back(static_cast<int>(problem));
        return codes;
    }

    ParameterRecord parameters = DefaultParameterRecord();
    OptionsRecord options = DefaultOptionsRecord();
    AxisRange timeAxis, currentAxis;
    Real6 potentialValue;
    // A test may replace this query before confirm() to stand for another module. By default 2, 3
    // and 4 electrodes exist.
    ElectrodeQuery hasElectrodes = [](std::uint8_t n) { return n >= 2 && n <= 4; };
    // A potentiostat that stops at 2.5 V.
    PotentialQuery withinReach = [](double volts) { return std::fabs(volts) <= 2.5; };
};

TEST_F(ParametersTest, OpensWithTheWorkingValuesAndTheHardwareLines) {
    // Here the shift is shown with its unit, "0.250 uA", unlike in the shift dialog, where the
    // unit stands apart.
    parameters.currentShift = Real6::of(2.5e-7);
    options.electrodeOffOnPause = 0;
    RecordingInstruments rig;
    ParametersDialog dialog(ParameterTextsOf(parameters, options, currentAxis),
                            ReadHardwareInfo(rig, options.adcInput, potentialValue, currentAxis));
    ScriptedDialog d;
    d.run(dialog, [] {});
    const std::vector<std::pair<int, std::string>> expected{
        {101, "0"},
        {102, "100 s"},
        {103, "-1"},
        {104, "1 uA"},
        {105, "100 mV"},
        {106, "0.250 uA"},
        {107, "50"},
        {108, "0.10"},
        {109, "2"},
        {110, "no"},
        {111, "yes"},
        {112, rig.AdcRangeName(2, Real6::of(2.0)).str()},
        {113, rig.AdcInputName(2).str()},
        {114, rig.DacRangeNameFor(Real6::of(0.1 * 1.1)).str()},
        {115, rig.NorbRangeNameFor(Real6::of(0.5e-6)).str()},
    };
    for (const auto& [id, text] : expected)
        EXPECT_EQ(d.text(id), text) << "control " << id;
    // Two empty texts would also compare equal, so the last line is checked to hold something.
    EXPECT_FALSE(d.text(115).empty());
}

TEST_F(ParametersTest, HardwareLinesAskOnlyNameQueries) {
    RecordingInstruments rig;
    ReadHardwareInfo(rig, 2, potentialValue, currentAxis);
    // Opening the dialog must not switch a range or start a reading: each call the rig recorded
    // has to be a query for a name.
    for (const std::string& call : rig.calls)
        EXPECT_TRUE(call.find("Name") != std::string::npos) << call;
    EXPECT_EQ(rig.CountOf("DacRangeNameFor"), 1u);
    EXPECT_EQ(rig.CountOf("NorbRangeNameFor"), 1u);
}

TEST_F(ParametersTest, ConfirmingUnchangedRoundsShiftAndPeriodOnly) {
    // Both values have more digits than their fields show: 2.5004e-7 A appears as "0.250 uA" and
    // 0.055 s as "0.06". OK reads the shown texts back, so the shift becomes 2.5e-7 and the period
    // 0.06.
    parameters.currentShift = Real6::of(2.5004e-7);
    parameters.period = Real6::of(0.055);
    const ParameterRecord before = parameters;
    EXPECT_TRUE(confirm({}).empty());
    EXPECT_DOUBLE_EQ(parameters.currentShift.value(), Real6::of(2.5e-7).value());
    EXPECT_DOUBLE_EQ(parameters.period.value(), Real6::of(0.06).value());
    ParameterRecord rest = parameters;
    // With the two rounded fields put back, one comparison covers the rest of the record.
    rest.currentShift = before.currentShift;
    rest.period = before.period;
    EXPECT_EQ(rest, before);
    EXPECT_EQ(options.electrodes, 2);
    EXPECT_EQ(options.stopAtMaxTime, 1);
}

// The codes used here are 5 for the current axis and the shift, 6 for the electrodes, 7 for the
// time axis, 8 for the period, 9 for the potential and 10 for the damping.
struct FieldCase {
    int id;
    const char* text;
    int code; // 0: accepted
};

// ParametersTest is already a testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ParametersField : public ParametersTest, public testing::WithParamInterface<FieldCase> {};

// The field of a case, for its name.
std::string FieldName(int id) {
    switch (id) {
    case idTimeMax:
        return "TimeMax";
    case idCurrentMax:
        return "CurrentMax";
    case idPotential:
        return "Potential";
    case idCurrentShift:
        return "CurrentShift";
    case idDamping:
        return "Damping";
    case idPeriod:
        return "Period";
    case idElectrodes:
        return "Electrodes";
    default:
        return "Field" + case_name::Of(id);
    }
}

TEST_P(ParametersField, AcceptedOrReportedWithItsCode) {
    const FieldCase& c = GetParam();
    const std::vector<int> codes = confirm({{c.id, c.text}});
    // A refused text must give exactly its one code, so this also fails when another step
    // complains about the same edit.
    if (c.code)
        EXPECT_EQ(codes, std::vector<int>{c.code}) << c.text;
    else
        EXPECT_TRUE(codes.empty()) << c.text;
}

// "258" would become 2 if it were cut to eight bits and would then pass, so the count has to be
// checked before it is narrowed. Time, current, shift and potential need a unit that fits: "100"
// and "1 uV" are refused. "V0.3" passes, so the unit may stand in front. -2500 mV is exactly the
// limit of 2.5 V and is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParametersField,
    testing::Values(FieldCase{idDamping, "50.4", 0}, FieldCase{idDamping, "-1", 10},
                    FieldCase{idDamping, "101", 10}, FieldCase{idDamping, "100", 0},
                    FieldCase{idDamping, "50,4", 10}, FieldCase{idPeriod, "0.05", 0},
                    FieldCase{idPeriod, "0.049", 8}, FieldCase{idPeriod, "100.1", 8},
                    FieldCase{idPeriod, "0.1 ", 8}, FieldCase{idPeriod, "100", 0},
                    FieldCase{idElectrodes, "5", 6}, FieldCase{idElectrodes, "258", 6},
                    FieldCase{idElectrodes, "3", 0}, FieldCase{idElectrodes, "three", 6},
                    FieldCase{idCurrentShift, "0.5", 5}, FieldCase{idCurrentShift, "-3 nA", 0},
                    FieldCase{idTimeMax, "100", 7}, FieldCase{idCurrentMax, "1 uV", 5},
                    FieldCase{idPotential, "0.3", 9}, FieldCase{idPotential, "V0.3", 0},
                    // Beyond what the instrument applies: refused like a text that does not
                    // parse, the limit itself accepted.
                    FieldCase{idPotential, "3 V", 9}, FieldCase{idPotential, "-2.6 V", 9},
                    FieldCase{idPotential, "1.6e38 V", 9}, FieldCase{idPotential, "2.5 V", 0},
                    FieldCase{idPotential, "-2500 mV", 0}),
    [](const auto& info) {
        // The field belongs in the name because the same text, such as "100", is typed into
        // several fields.
        return FieldName(info.param.id) + "_Typed" + case_name::Of(info.param.text);
    });

TEST_F(ParametersTest, DampingIsRoundedToWholePercent) {
    confirm({{idDamping, "50.4"}});
    EXPECT_EQ(parameters.damping.get(), 50);
    // A half goes up: 50.5 gives 51, while 50.4 gave 50.
    confirm({{idDamping, "50.5"}});
    EXPECT_EQ(parameters.damping.get(), 51);
}

TEST_F(ParametersTest, ThePeriodIsRaisedToTheShortestOne) {
    // 0.05 passes the range check and is then raised to 0.055 without a message. Longer periods
    // such as 2 s are stored as typed.
    confirm({{idPeriod, "0.05"}});
    EXPECT_EQ(parameters.period, Real6::of(0.055));
    confirm({{idPeriod, "2"}});
    EXPECT_EQ(parameters.period, Real6::of(2.0));
}

TEST_F(ParametersTest, AnElectrodeCountTheModuleLacksIsRefused) {
    // 4 passes with the fixture's default query, so the refusal here comes from the module's
    // answer alone.
    hasElectrodes = [](std::uint8_t n) { return n == 2 || n == 3; };
    EXPECT_EQ(confirm({{idElectrodes, "4"}}), std::vector<int>{6});
    EXPECT_EQ(options.electrodes, 2);
    EXPECT_TRUE(confirm({{idElectrodes, "3"}}).empty());
    EXPECT_EQ(options.electrodes, 3);
}

TEST_F(ParametersTest, OnlyLowerCaseYesSwitchesAnOptionOn) {
    // Any other text, "Yes" and the empty one included, means off and is not reported. The second
    // call swaps the two fields, so each option is seen in both states.
    confirm({{idOffIfPause, "Yes"}, {idStopIfMax, "yes"}});
    EXPECT_EQ(options.electrodeOffOnPause, 0);
    EXPECT_EQ(options.stopAtMaxTime, 1);
    confirm({{idOffIfPause, "yes"}, {idStopIfMax, ""}});
    EXPECT_EQ(options.electrodeOffOnPause, 1);
    EXPECT_EQ(options.stopAtMaxTime, 0);
}

TEST_F(ParametersTest, AShiftWithoutUnitIsRefusedWhileTheOtherFieldsApply) {
    // The shift comes in the middle of the fixed order, so the damping, period and electrodes that
    // follow it show that processing goes on after a failure.
    const std::vector<int> codes = confirm({{idTimeMax, "5 min"},
                                            {idCurrentMax, "10 nA"},
                                            {idCurrentMin, "-10"},
                                            {idPotential, "0.25 V"},
                                            {idCurrentShift, "0.5"},
                                            {idDamping, "20"},
                                            {idPeriod, "1"},
                                            {idElectrodes, "3"},
                                            {idStopIfMax, "no"}});
    EXPECT_EQ(codes, std::vector<int>{5});
    // The refused shift keeps its earlier value, zero, instead of taking 0.5 in the axis unit.
    EXPECT_TRUE(parameters.currentShift.isZero());
    EXPECT_EQ(parameters.timeAxisUpper.str(), "5 min");
    // Text and derived value change together: "5 min" is stored as typed and the axis ends at 300
    // s.
    EXPECT_DOUBLE_EQ(timeAxis.max.value(), 300.0);
    EXPECT_EQ(parameters.currentAxisUpper.str(), "10 nA");
    EXPECT_EQ(currentAxis.unitText.str(), "nA");
    EXPECT_EQ(parameters.potentialText.str(), "0.25 V");
    EXPECT_DOUBLE_EQ(potentialValue.value(), 0.25);
    EXPECT_EQ(parameters.damping.get(), 20);
    EXPECT_EQ(parameters.period, Real6::of(1.0));
    EXPECT_EQ(options.electrodes, 3);
    EXPECT_EQ(options.stopAtMaxTime, 0);
}

TEST_F(ParametersTest, EveryFailureIsReportedInTheFixedOrder) {
    // These copies show that a failed step changes neither the stored text nor the value derived
    // from it.
    const ParameterRecord before = parameters;
    const AxisRange timeBefore = timeAxis, currentBefore = currentAxis;
    const Real6 potentialBefore = potentialValue;
    // Edited in the opposite order, to show the order is the processing's, not the typing's.
    const std::vector<int> codes = confirm({{idElectrodes, "1"},
                                            {idPeriod, "0"},
                                            {idDamping, "x"},
                                            {idCurrentShift, "1"},
                                            {idPotential, "1 A"},
                                            {idCurrentMax, "1"},
                                            {idTimeMin, "1 min"},
                                            {idTimeMax, "60 s"}});
    // In order: time axis (1 min and 60 s are the same moment, so the range has no length),
    // current axis without a unit, potential in amperes, shift without a unit, damping, period,
    // electrodes. Code 5 appears twice because axis and shift share it.
    EXPECT_EQ(codes, (std::vector<int>{7, 5, 9, 5, 10, 8, 6}));
    EXPECT_EQ(parameters, before);
    EXPECT_EQ(timeAxis, timeBefore);
    EXPECT_EQ(currentAxis, currentBefore);
    EXPECT_EQ(potentialValue, potentialBefore);
    EXPECT_EQ(options.electrodes, 2);
}

TEST_F(ParametersTest, CancelHandsBackTheTextsItOpenedWith) {
    const ParameterTexts shown = ParameterTextsOf(parameters, options, currentAxis);
    ParametersDialog dialog(shown, HardwareInfo{});
    ScriptedDialog d;
    EXPECT_EQ(d.run(dialog,
                    [&] {
                        d.type(idDamping, "7");
                        d.press(IDCANCEL);
                    }),
              IDCANCEL);
    // The typed "7" is dropped on Cancel, so texts() still holds what the dialog was opened with.
    EXPECT_EQ(dialog.texts().damping, shown.damping);
}

TEST_F(ParametersTest, TextsAreReadToTwentyCharacters) {
    // The twenty-first character would make the period no number.
    confirm({{idPeriod, "2.000000000000000000x"}});
    // The x is cut off before the number is read. Left in, it would have made the step report code
    // 8 and keep the old period.
    EXPECT_EQ(parameters.period, Real6::of(2.0));
}

} // namespace

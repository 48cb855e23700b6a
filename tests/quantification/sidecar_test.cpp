// The quantification settings kept beside the run: written and read back unchanged, a key
// missing keeps its default, and a damaged file is refused with the key at fault.
#include <gtest/gtest.h>

#include "quantification/quantification_sidecar.h"

namespace {

using namespace quantification;

// ParseSettings starts from the defaults it is given, here {}, so a key that was not written comes
// back as its default. A setting is tested only while its value here differs from that default.
TEST(SettingsSidecar, RoundTripsEverySetting) {
    EXPECT_EQ(SettingsFileName("/data/run1.fia"), "/data/run1.quantification.json");
    QuantifySettings s;
    s.detection = Detection::report;
    s.peakWidth = 6.5;
    s.cutOffLevel = 4;
    s.method = 981;
    s.by = ResponseKind::area;
    s.aboveBaseline = false;
    s.model = Model::origin;
    s.weighting = Weighting::inverseX2;
    s.lodMethod = LodMethod::blanks;
    // Counted from 0 in memory but from 1 in the file and the printed line: 1 and 6 appear as 2
    // and 7 below.
    s.excludedPeaks = {1, 6};
    s.assignmentConfirmed = true;
    s.criteria = {0.99, 10, 25, 5};
    std::string error;
    const auto back = ParseSettings(SettingsText(s), {}, error);
    ASSERT_TRUE(back) << error;
    // Compared field by field, so that a failure names the setting; a new setting needs its own
    // line here.
    EXPECT_EQ(back->detection, s.detection);
    EXPECT_EQ(back->peakWidth, s.peakWidth);
    EXPECT_EQ(back->cutOffLevel, s.cutOffLevel);
    EXPECT_EQ(back->method, s.method);
    EXPECT_EQ(back->by, s.by);
    EXPECT_EQ(back->aboveBaseline, s.aboveBaseline);
    EXPECT_EQ(back->model, s.model);
    EXPECT_EQ(back->weighting, s.weighting);
    EXPECT_EQ(back->lodMethod, s.lodMethod);
    EXPECT_EQ(back->excludedPeaks, s.excludedPeaks);
    EXPECT_EQ(back->assignmentConfirmed, s.assignmentConfirmed);
    EXPECT_EQ(back->criteria, s.criteria);
    // Pins the layout as well as the numbers: two spaces of indent per level and one number to a
    // line.
    EXPECT_NE(SettingsText(s).find("\"excluded_peaks\": [\n    2,\n    7\n  ]"), std::string::npos);
    // What the printout and the JSON state.
    EXPECT_EQ(SettingsLine(s), "Settings: peaks As the report (axis cut-off), width 6.5 s, "
                               "cut-off 4 %, height calculated; response area as measured; "
                               "model origin, weighting 1/x2; LOD from blanks; excluded peaks "
                               "2, 7; assignment confirmed");
}

TEST(SettingsSidecar, MissingKeysKeepTheirDefaultsAndBadOnesAreNamed) {
    // Set in the object passed to the parser, so the quadratic expected below shows that missing
    // keys are filled from that argument.
    QuantifySettings defaults;
    defaults.model = Model::quadratic;
    std::string error;
    const auto partial = ParseSettings(R"({"response": "area"})", defaults, error);
    ASSERT_TRUE(partial) << error;
    EXPECT_EQ(partial->by, ResponseKind::area);
    EXPECT_EQ(partial->model, Model::quadratic);
    // The width is optional, and without a key it stays empty instead of becoming a number.
    EXPECT_FALSE(partial->peakWidth.has_value());

    // Values are not converted: the text \"10\" is no number and 1 is not true. Peak 0 is refused
    // because the file counts from 1. A fault inside criteria is named by its inner key, min_r2.
    // The second text lacks its closing brace and gets the same message as a JSON array.
    struct Bad {
        const char* text;
        const char* error;
    } bad[] = {
        {"[1, 2]", "not a JSON object of quantification settings"},
        {"{\"model\": \"cubic\"", "not a JSON object of quantification settings"},
        {R"({"model": "cubic"})", "\"model\" is none of 'linear' 'origin' 'quadratic'"},
        {R"({"weighting": "1/y"})", "\"weighting\" is none of 'none' '1/x' '1/x2'"},
        {R"({"lod_method": "sd"})", "\"lod_method\" is none of 'syx' 'blanks'"},
        {R"({"peak_width": "10"})", "\"peak_width\" is not a number"},
        {R"({"peak_width": 0})", "\"peak_width\" is not above zero"},
        {R"({"above_baseline": 1})", "\"above_baseline\" is not true or false"},
        {R"({"excluded_peaks": [0]})", "\"excluded_peaks\" is not a list of peak numbers from 1"},
        {R"({"criteria": {"min_r2": null}})", "\"min_r2\" is not a number"},
    };
    // One error string serves all cases, so each refusal must replace the text left by the one
    // before; appending to it would fail the comparison.
    for (const Bad& b : bad) {
        EXPECT_FALSE(ParseSettings(b.text, defaults, error)) << b.text;
        EXPECT_EQ(error, b.error) << b.text;
    }
}

} // namespace

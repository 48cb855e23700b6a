// LOD and LOQ from replicate blanks, against NumPy: the slope of np.polyfit over the
// standards and the blanks at zero, the blanks' SD with ddof = 1; LOD = 3 SD / slope and
// LOQ = 10 SD / slope. With fewer than three blanks the curve's s(y/x) convention stays and
// a warning says why.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quantification/quantification_view.h"
#include "quantification/quantify.h"

namespace {

using namespace quantification;

Quantification WithBlanks(const std::vector<double>& blanks, LodMethod method) {
    SampleList list;
    std::vector<MeasuredPeak> peaks;
    const auto add = [&](const char* name, SampleType type, std::optional<double> c, double h) {
        list.rows.push_back({name, type, c, false});
        MeasuredPeak p;
        p.time = static_cast<double>(peaks.size()) * 15;
        p.height = p.heightAboveBaseline = h;
        peaks.push_back(p);
    };
    for (double b : blanks)
        add("Blank", SampleType::blank, 0.0, b);
    const double x[] = {1, 2, 4, 6, 8}, y[] = {0.112, 0.205, 0.419, 0.597, 0.806};
    for (int i = 0; i < 5; ++i)
        add(("S" + std::to_string(i)).c_str(), SampleType::standard, x[i], y[i]);
    add("A", SampleType::sample, std::nullopt, 0.012);
    QuantifySettings settings;
    settings.lodMethod = method;
    return Quantify(peaks, list, settings);
}

void ExpectRelative(std::optional<double> actual, double expected, const char* what) {
    ASSERT_TRUE(actual) << what;
    EXPECT_NEAR(*actual, expected, std::fabs(expected) * 1e-9) << what;
}

TEST(DetectionLimits, FromFourBlanksAndNamedWhereTheyAreShown) {
    const Quantification q = WithBlanks({0.004, 0.006, 0.005, 0.0072}, LodMethod::blanks);
    ASSERT_TRUE(q.fit.valid) << q.fit.reason;
    EXPECT_EQ(q.lodMethod, LodMethod::blanks);
    EXPECT_EQ(q.blankReadings, 4u);
    ExpectRelative(q.fit.coefficients[1], 0.09979444444444444, "slope");
    ExpectRelative(q.fit.lod, 0.04118209726489131, "LOD");
    ExpectRelative(q.fit.loq, 0.13727365754963772, "LOQ");
    EXPECT_TRUE(q.warnings.empty());
    // The sample found at 0.047 lies between this LOD and LOQ (the s(y/x) LOD would be 0.25).
    ASSERT_EQ(q.samples.size(), 1u);
    const std::string& flag = q.samples[0].flag;
    EXPECT_NE(flag.find("below LOQ"), std::string::npos) << flag;
    EXPECT_EQ(flag.find("below LOD"), std::string::npos) << flag;
    EXPECT_EQ(LimitsMethodText(q), "3 and 10 SD of 4 blanks / slope");
}

TEST(DetectionLimits, TwoBlanksKeepTheCurvesConventionAndSaySo) {
    const Quantification q = WithBlanks({0.004, 0.006}, LodMethod::blanks);
    EXPECT_EQ(q.lodMethod, LodMethod::residual);
    // NumPy: 3.3 and 10 s(y/x) / slope over the five standards and the two blanks.
    ExpectRelative(q.fit.lod, 0.2467750303211964, "LOD");
    ExpectRelative(q.fit.loq, 0.7478031221854436, "LOQ");
    ASSERT_EQ(q.warnings.size(), 1u);
    EXPECT_EQ(q.warnings[0], "LOD and LOQ are from s(y/x): from blanks they need at least 3 "
                             "blank readings, and the list has 2.");
    EXPECT_EQ(LimitsMethodText(q), "3.3 and 10 s(y/x) / slope");
    // The default convention says nothing about blanks at all.
    EXPECT_TRUE(WithBlanks({0.004, 0.006}, LodMethod::residual).warnings.empty());
}

} // namespace

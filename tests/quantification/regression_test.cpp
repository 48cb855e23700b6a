// The calibration curve against figures worked out independently (NumPy's least squares and
// covariance, the same definitions: s(y/x) over n - p, R^2 about the mean response (about
// zero, uncentred, for the line through zero), LOD 3.3 and LOQ 10 s(y/x) / slope).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "quantification/regression.h"

namespace {

using quantification::CalibrationFit;
using quantification::CalibrationPoint;
using quantification::FitCalibration;
using quantification::Model;
using quantification::Weighting;

// Pairs the two lists by index. The loop runs to x.size() and y is indexed without a bounds check,
// so y needs at least as many values as x. Two empty lists give an empty vector, which the
// NoStandards case relies on.
std::vector<CalibrationPoint> Points(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<CalibrationPoint> p;
    for (std::size_t i = 0; i < x.size(); ++i)
        p.push_back({x[i], y[i]});
    return p;
}

// Relative agreement to 1e-9 (the reference is double precision too).
void ExpectClose(std::optional<double> actual, double expected, const char* what) {
    // A failed ASSERT leaves only this helper, so the dereference below is not reached on an empty
    // value while the calling test carries on with its other figures.
    ASSERT_TRUE(actual.has_value()) << what;
    // The tolerance scales with the expected value: about 1e-10 for a slope of 0.0989. The 1e-15
    // floor matters when the expected value is 0, as for c0 of a line through zero, where the
    // relative part vanishes.
    EXPECT_NEAR(*actual, expected, std::fabs(expected) * 1e-9 + 1e-15) << what;
}

// One set of standards with its reference figures. The cases fill it by position in braces, so
// reordering the fields would silently shift numbers between figures of the same type.
struct FitCase {
    const char* name;
    Model model;
    std::vector<double> x, y;
    // Constant term first, then slope, then the quadratic term. A line through zero keeps a 0 in
    // the first place, so the slope stands at index 1 for every model. The errors run parallel to
    // the coefficients.
    std::vector<double> coefficients, stdErrors;
    // Plain doubles, not optionals: a case here must have more standards than coefficients,
    // otherwise the fit has no s(y/x), LOD or LOQ to compare. The fit without them is tested
    // separately with two standards.
    double r2, syx, lod, loq;
    // Last and defaulted, so that the unweighted cases can leave it out.
    Weighting weighting = Weighting::none;
};

// Shared by two instantiations, the unweighted and the weighted cases, so a change to the test
// body applies to both.
class KnownFits : public testing::TestWithParam<FitCase> {};

TEST_P(KnownFits, CoefficientsErrorsAndLimits) {
    const FitCase& c = GetParam();
    const CalibrationFit fit = FitCalibration(Points(c.x, c.y), c.model, c.weighting);
    ASSERT_TRUE(fit.valid) << fit.reason;
    EXPECT_EQ(fit.weighting, c.weighting);
    // Stops before the loop if the counts differ, since the loop indexes both lists by the
    // expected count. stdErrors is read with the same index and relies on having one entry for
    // each coefficient.
    ASSERT_EQ(fit.coefficients.size(), c.coefficients.size());
    for (std::size_t i = 0; i < c.coefficients.size(); ++i) {
        ExpectClose(fit.coefficients[i], c.coefficients[i], "coefficient");
        // An error must be present for every coefficient. For the fixed c0 of a line through zero
        // that is a present 0, not an empty value.
        ExpectClose(fit.stdErrors[i], c.stdErrors[i], "standard error");
    }
    ExpectClose(fit.r2, c.r2, "R2");
    ExpectClose(fit.syx, c.syx, "s(y/x)");
    // For the first case 3.3 * 0.0087887 / 0.0989085 = 0.29323. The quadratic divides by its
    // linear coefficient, the slope at zero concentration: 3.3 * 0.0060850 / 0.1970406 = 0.10191.
    ExpectClose(fit.lod, c.lod, "LOD");
    ExpectClose(fit.loq, c.loq, "LOQ");
    EXPECT_EQ(fit.n, c.x.size());
}

// Each of the three cases leaves three degrees of freedom: 5 - 2, 6 - 3 and 4 - 1. The lambda at
// the end turns the name into the test's suffix, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Calibration, KnownFits,
    testing::Values(FitCase{"FiveStandardsLinear",
                            Model::linear,
                            {1, 2, 4, 6, 8},
                            {0.112, 0.205, 0.419, 0.597, 0.806},
                            {0.012384146341463205, 0.09890853658536586},
                            {0.007549134282527083, 0.0015345797660913328},
                            0.9992783624538443,
                            0.008788735399288072,
                            0.2932287527337836,
                            0.8885719779811626},
                    FitCase{"SixStandardsQuadratic",
                            Model::quadratic,
                            {0, 1, 2, 4, 8, 10},
                            {0.01, 0.205, 0.39, 0.74, 1.32, 1.58},
                            {0.011848694725624978, 0.19704057893802146, -0.004065441307050249},
                            {0.0048997834939141375, 0.0029234569987560246, 0.00028236563970707027},
                            0.9999438203655583,
                            0.006085044205159792,
                            0.10191122044634075,
                            0.30882188014042655},
                    // Through zero: c0 is fixed at 0 and has no error of its own.
                    FitCase{"FourStandardsThroughZero",
                            Model::origin,
                            {1, 2, 5, 10},
                            {0.098, 0.203, 0.497, 1.004},
                            {0, 0.1002230769230769},
                            {0, 0.00028433804921737413},
                            0.9999758539962608,
                            0.0032419525613827916,
                            0.106746308145922,
                            0.32347366104824854}),
    [](const auto& info) { return std::string(info.param.name); });

// Six standards over five decades, weighted. The reference is NumPy's least squares on rows
// scaled by sqrt(w), w = 1/x or 1/x^2 divided by its mean; covariance s^2 (X'WX)^-1; R^2
// 1 - sum w r^2 / sum w (y - weighted mean)^2 (about zero through zero).
const std::vector<double> decadesX{0.001, 0.01, 0.1, 1, 10, 100};
// Roughly 0.2 times the concentration at each level, with a scatter that is relative rather than
// absolute: y/x runs from 0.198 to 0.212.
const std::vector<double> decadesY{0.000212, 0.00198, 0.0203, 0.1985, 2.012, 19.87};

// Dividing the weights by their mean leaves the coefficients and their errors unchanged but sets
// the scale of s(y/x), and with it LOD and LOQ. Through zero with 1/x^2 the slope is simply the
// mean of y/x: (0.212 + 0.198 + 0.203 + 0.1985 + 0.2012 + 0.1987) / 6 = 0.2019.
INSTANTIATE_TEST_SUITE_P(
    Weighted, KnownFits,
    testing::Values(FitCase{"FiveDecadesLinearInverseX",
                            Model::linear,
                            decadesX,
                            decadesY,
                            {1.6058213231388202e-05, 0.19892625978274525},
                            {0.00011479621622968374, 0.0003630175100549876},
                            0.9999866793591431,
                            0.00028115115327766854,
                            0.004664033832584947,
                            0.014133435856318023,
                            Weighting::inverseX},
                    FitCase{"FiveDecadesLinearInverseX2",
                            Model::linear,
                            decadesX,
                            decadesY,
                            {1.2081329704454366e-05, 0.19966271895868065},
                            {2.692226829333121e-06, 0.0011046340482566992},
                            0.9998775807509783,
                            5.8847054809971705e-06,
                            9.726166301135792e-05,
                            0.0002947323121556301,
                            Weighting::inverseX2},
                    FitCase{"FiveDecadesThroughZeroInverseX2",
                            Model::origin,
                            decadesX,
                            decadesY,
                            {0, 0.20189999999999997},
                            {0, 0.002165794696333578},
                            0.9994249810744731,
                            1.2929631085230807e-05,
                            0.0002113312658804441,
                            0.0006403977753952853,
                            Weighting::inverseX2},
                    FitCase{"FiveDecadesQuadraticInverseX",
                            Model::quadratic,
                            decadesX,
                            decadesY,
                            {6.408227311320368e-06, 0.2011703058582964, -2.467875005499054e-05},
                            {4.9874726711188564e-05, 0.0005486219938230746, 5.7792777530913796e-06},
                            0.9999981180860491,
                            0.00012202436571449079,
                            0.002001689091935199,
                            0.0060657245210157555,
                            Weighting::inverseX}),
    [](const auto& info) { return std::string(info.param.name); });

// The point of weighting: unweighted, the 100 standard decides the line and the lowest one
// reads back far off; weighted by 1/x^2 it reads back within a few percent.
TEST(Calibration, WeightingKeepsTheLowEndAndRefusesAZeroStandard) {
    const auto points = Points(decadesX, decadesY);
    const CalibrationFit plain = FitCalibration(points, Model::linear);
    const CalibrationFit weighted = FitCalibration(points, Model::linear, Weighting::inverseX2);
    // Relative error of the lowest standard read back off the curve. It dereferences the result
    // unchecked, so both fits must be valid and give a concentration.
    const auto lowest = [](const CalibrationFit& f) {
        return std::fabs(*f.Concentration(0.000212) - 0.001) / 0.001;
    };
    // The unweighted intercept is about 0.0047, some twenty times the lowest response of 0.000212,
    // so it swamps that reading.
    EXPECT_GT(lowest(plain), 0.5);
    // With the weighted coefficients, (0.000212 - 0.0000120813) / 0.199663 = 0.0010013, about 0.13
    // % off.
    EXPECT_LT(lowest(weighted), 0.05);

    // At a concentration of zero both 1/x and 1/x^2 are infinite. The whole fit is refused; the
    // blank is not dropped to fit the other three standards.
    for (Weighting w : {Weighting::inverseX, Weighting::inverseX2}) {
        const CalibrationFit withBlank =
            FitCalibration(Points({0, 1, 2, 4}, {0.01, 0.1, 0.2, 0.4}), Model::linear, w);
        EXPECT_FALSE(withBlank.valid);
        // Only this part of the message is fixed, so the text around it may change.
        EXPECT_NE(withBlank.reason.find("needs every standard above zero"), std::string::npos)
            << withBlank.reason;
        // A refused fit gives no concentration even for 0.2, the response of one of its own
        // standards.
        EXPECT_FALSE(withBlank.Concentration(0.2).has_value());
    }
    // The names as the command line and the sidecar write them.
    for (Weighting w : {Weighting::none, Weighting::inverseX, Weighting::inverseX2})
        EXPECT_EQ(quantification::WeightingFromName(quantification::WeightingName(w)), w);
    // The round trip above would still pass if a name were changed for writing and reading
    // together. This pins the spelling itself.
    EXPECT_EQ(std::string(quantification::WeightingName(Weighting::inverseX2)), "1/x2");
    // An unknown name comes back empty instead of falling back to no weighting.
    EXPECT_FALSE(quantification::WeightingFromName("1/y").has_value());
}

// Responses far above a line through zero: about their mean the R^2 of that line would be
// -102, about zero it is 0.770 (1 - SSres / sum of y^2, worked out by hand).
TEST(Calibration, ThroughZeroReportsTheUncentredR2) {
    // The slope is sum xy / sum x^2 = 11.71 / 121 = 0.096777. The residual sum is 1.4721 - 11.71^2
    // / 121 = 0.33884, hence 1 - 0.33884 / 1.4721 = 0.7698.
    const CalibrationFit fit =
        FitCalibration(Points({1, 2, 4, 6, 8}, {0.51, 0.52, 0.54, 0.56, 0.58}), Model::origin);
    ASSERT_TRUE(fit.valid) << fit.reason;
    EXPECT_TRUE(fit.r2Uncentred());
    ExpectClose(fit.coefficients[1], 0.09677685950413224, "slope");
    ExpectClose(fit.r2, 0.7698233984059428, "uncentred R2");
    // The flag follows the model: a line with an intercept reports R^2 about the mean.
    EXPECT_FALSE(FitCalibration(Points({1, 2, 4}, {0.1, 0.2, 0.4}), Model::linear).r2Uncentred());
}

TEST(Calibration, StandardsReadBackOffTheCurve) {
    const std::vector<double> x{1, 2, 4, 6, 8}, y{0.112, 0.205, 0.419, 0.597, 0.806};
    const CalibrationFit linear = FitCalibration(Points(x, y), Model::linear);
    // Each value is (y - c0) / c1 with the coefficients of FiveStandardsLinear, for example (0.112
    // - 0.012384) / 0.098909 = 1.00715. They differ from the nominal concentrations by the scatter
    // of the standards.
    const double back[] = {1.0071512237223375, 1.9474138462486918, 4.111028913137293,
                           5.9106713519511755, 8.02373466494051};
    for (std::size_t i = 0; i < x.size(); ++i)
        ExpectClose(linear.Concentration(y[i]), back[i], "back-calculated");

    // The quadratic's other root (43.4) lies beyond its turning point: the one on the
    // standards' branch is taken.
    const CalibrationFit quadratic = FitCalibration(
        Points({0, 1, 2, 4, 8, 10}, {0.01, 0.205, 0.39, 0.74, 1.32, 1.58}), Model::quadratic);
    // The curve turns at 0.19704 / (2 * 0.0040654) = 24.2, well beyond the highest standard at 10,
    // so the root at 5.03 lies on the rising branch. Its top is a response of about 2.4, which is
    // why 5.0 below has no solution.
    ExpectClose(quadratic.Concentration(0.9), 5.02933726432314, "quadratic");
    // Above the curve's top there is no concentration at all.
    EXPECT_FALSE(quadratic.Concentration(5.0).has_value());

    const CalibrationFit origin =
        FitCalibration(Points({1, 2, 5, 10}, {0.098, 0.203, 0.497, 1.004}), Model::origin);
    ExpectClose(origin.Concentration(0.3), 2.993322588072761, "through zero");
}

// Two points and two coefficients leave n - p = 0. The fit still counts as valid and can read
// concentrations; only the figures that need s(y/x) are empty.
TEST(Calibration, TwoStandardsGiveAnExactLineWithoutErrorFigures) {
    const CalibrationFit fit = FitCalibration(Points({2, 8}, {0.2, 0.8}), Model::linear);
    ASSERT_TRUE(fit.valid);
    EXPECT_NEAR(fit.coefficients[0], 0.0, 1e-15);
    EXPECT_NEAR(fit.coefficients[1], 0.1, 1e-15);
    EXPECT_NEAR(*fit.r2, 1.0, 1e-15);
    // No degrees of freedom are left: nothing to estimate the scatter with.
    EXPECT_FALSE(fit.syx.has_value());
    EXPECT_FALSE(fit.lod.has_value());
    EXPECT_FALSE(fit.loq.has_value());
    // The entry for the slope exists but holds no value, unlike the present 0 for a c0 fixed at
    // zero.
    EXPECT_FALSE(fit.stdErrors[1].has_value());
    ExpectClose(fit.Concentration(0.5), 5.0, "between the two");
}

struct InvalidCase {
    const char* name;
    Model model;
    std::vector<double> x, y;
    const char* reason;
};

// Here the reason is compared in full, so rewording a message means changing its case as well.
class CannotCalibrate : public testing::TestWithParam<InvalidCase> {};

TEST_P(CannotCalibrate, SaysWhyAndGivesNoConcentration) {
    const InvalidCase& c = GetParam();
    const CalibrationFit fit = FitCalibration(Points(c.x, c.y), c.model);
    EXPECT_FALSE(fit.valid);
    EXPECT_EQ(fit.reason, c.reason);
    // No partial result is left behind: a refused fit has no coefficients that a caller could use
    // by mistake.
    EXPECT_TRUE(fit.coefficients.empty());
    EXPECT_FALSE(fit.Concentration(0.5).has_value());
    EXPECT_FALSE(fit.lod.has_value());
}

// Distinct concentrations count, not points: QuadraticOnTwoLevels has four standards but only 2
// and 8. A line through zero could be drawn from a single level, yet it is refused too. The curve
// in QuadraticThatTurns is 1 - (x - 5)^2 / 25, with its top inside the range 0 to 10.
INSTANTIATE_TEST_SUITE_P(
    Calibration, CannotCalibrate,
    testing::Values(
        InvalidCase{"NoStandards", Model::linear, {}, {}, "there are no standards with a peak"},
        InvalidCase{"OneConcentrationReplicated",
                    Model::linear,
                    {5, 5, 5},
                    {0.4, 0.5, 0.45},
                    "the standards have fewer than two distinct concentrations"},
        InvalidCase{"OneConcentrationThroughZero",
                    Model::origin,
                    {5},
                    {0.5},
                    "the standards have fewer than two distinct concentrations"},
        InvalidCase{"ZeroSlope",
                    Model::linear,
                    {1, 2, 4, 8},
                    {0.3, 0.3, 0.3, 0.3},
                    "the slope is zero: the response does not change with the concentration"},
        InvalidCase{"ZeroSlopeQuadratic",
                    Model::quadratic,
                    {1, 2, 4, 8},
                    {0.7, 0.7, 0.7, 0.7},
                    "the slope is zero: the response does not change with the concentration"},
        InvalidCase{"QuadraticOnTwoLevels",
                    Model::quadratic,
                    {2, 2, 8, 8},
                    {0.2, 0.21, 0.8, 0.79},
                    "a quadratic curve needs standards of at least three distinct "
                    "concentrations"},
        // A parabola through these peaks at 5: 2 and 8 would give the same response.
        InvalidCase{"QuadraticThatTurns",
                    Model::quadratic,
                    {0, 2, 5, 8, 10},
                    {0.0, 0.64, 1.0, 0.64, 0.0},
                    "the quadratic curve turns within the calibrated range"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replicates, MeanDeviationAndRelativeDeviation) {
    const std::vector<double> three{10.1, 9.9, 10.0};
    const auto f = quantification::Replicates(three);
    EXPECT_EQ(f.n, 3u);
    EXPECT_NEAR(f.mean, 10.0, 1e-12);
    // The deviation divides by n - 1: (0.01 + 0.01 + 0) / 2 = 0.01, whose root is 0.1, or 1 % of
    // the mean of 10.
    ExpectClose(f.sd, 0.1, "SD");
    ExpectClose(f.rsdPercent, 1.0, "RSD");

    const std::vector<double> one{4.2};
    const auto single = quantification::Replicates(one);
    EXPECT_EQ(single.mean, 4.2);
    // One reading has a mean but no scatter: n - 1 is 0, so both deviations are empty rather than
    // 0.
    EXPECT_FALSE(single.sd.has_value());
    EXPECT_FALSE(single.rsdPercent.has_value());

    // The mean is exactly 0, so a deviation relative to it is undefined and stays empty, while the
    // SD is still given: the root of (0.01 + 0.01) / 1.
    const std::vector<double> aroundZero{-0.1, 0.1};
    const auto zero = quantification::Replicates(aroundZero);
    ExpectClose(zero.sd, std::sqrt(0.02), "SD about zero");
    EXPECT_FALSE(zero.rsdPercent.has_value());
}

} // namespace

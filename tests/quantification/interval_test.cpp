// The t and F distributions against SciPy 1.10 (scipy.stats.t.ppf, t.cdf, f.sf), and the
// interval of a concentration read off the curve against the textbook formulas worked out
// with NumPy: s_x0 = s(y/x) / b sqrt(1/m + 1/n + (y0 - ybar)^2 / (b^2 Sxx)) unweighted, and
// its weighted form sqrt(1/(w0 m) + 1/n + (y0 - ybar_w)^2 / (b^2 (sum w x^2 - n xbar_w^2)))
// with the weights normalised to sum to n; 95 % with t(0.975, n - 2).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quantification/concentration_interval.h"
#include "quantification/distributions.h"
#include "quantification/quantify.h"

namespace {

using namespace quantification;

void ExpectRelative(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-9) << what;
}

TEST(Distributions, StudentsTAndFAsSciPyGivesThem) {
    const struct {
        double dof, t975;
    } quantiles[] = {{1, 12.706204736432095},  {2, 4.302652729911275},   {3, 3.182446305284263},
                     {4, 2.7764451051977987},  {5, 2.5705818366147395},  {8, 2.3060041350333704},
                     {13, 2.1603686564610127}, {30, 2.0422724563012373}, {120, 1.9799304050527766}};
    for (const auto& q : quantiles)
        ExpectRelative(StudentTQuantile(0.975, q.dof), q.t975, "t 0.975");
    // Far in the tail SciPy's ppf is off by 2e-9 (its own t.sf of it is 0.0050000000240):
    // the reference is the root of the closed-form t CDF for three degrees of freedom,
    // 1/2 + (t / (sqrt 3 (1 + t^2/3)) + atan(t / sqrt 3)) / pi = 0.995 (SciPy's brentq).
    ExpectRelative(StudentTQuantile(0.995, 3), 5.840909309733339, "t 0.995, 3");
    ExpectRelative(StudentTQuantile(0.025, 7), -2.3646242510103, "t 0.025, 7");
    ExpectRelative(StudentTCdf(1.5, 6), 0.907859631929259, "t cdf");
    ExpectRelative(FUpperTail(3.2, 3, 10), 0.07082421931591554, "F sf 3.2 (3, 10)");
    ExpectRelative(FUpperTail(0.4, 2, 5), 0.6900094313951096, "F sf 0.4 (2, 5)");
    ExpectRelative(FUpperTail(25.0, 4, 12), 9.617037538188654e-06, "F sf 25 (4, 12)");
    EXPECT_TRUE(std::isnan(StudentTQuantile(1.0, 3)));
}

std::vector<CalibrationPoint> Points(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<CalibrationPoint> p;
    for (std::size_t i = 0; i < x.size(); ++i)
        p.push_back({x[i], y[i]});
    return p;
}

struct IntervalCase {
    double y0;
    std::size_t m;
    double x0, sx0, low, high;
};

void ExpectIntervals(const CalibrationFit& fit, const std::vector<IntervalCase>& cases) {
    ASSERT_TRUE(fit.valid) << fit.reason;
    for (const IntervalCase& c : cases) {
        const auto r = ReadWithInterval(fit, c.y0, c.m);
        ASSERT_TRUE(r) << c.y0;
        ExpectRelative(r->x0, c.x0, "x0");
        ExpectRelative(r->sx0, c.sx0, "s_x0");
        ExpectRelative(r->low, c.low, "low");
        ExpectRelative(r->high, c.high, "high");
    }
}

TEST(ConcentrationInterval, StraightLineWithOneAndThreeReadings) {
    const CalibrationFit fit =
        FitCalibration(Points({1, 2, 4, 6, 8}, {0.112, 0.205, 0.419, 0.597, 0.806}), Model::linear);
    ExpectIntervals(
        fit,
        {{0.3, 1, 2.907897170334752, 0.09938113695508975, 2.591622038217077, 3.2241723024524265},
         {0.3, 3, 2.907897170334752, 0.0679181564983221, 2.6917512841249485, 3.124043056544555},
         {0.75, 1, 7.457555021268728, 0.10967751452604861, 7.1085122203925435, 7.806597822144913},
         {0.75, 3, 7.457555021268728, 0.08225219019731861, 7.195791842473733, 7.719318200063723},
         {0.05, 3, 0.3803094753714316, 0.08788113853263504, 0.10063247074407278,
          0.6599864799987905}});
}

TEST(ConcentrationInterval, WeightedLineOverFiveDecades) {
    const CalibrationFit fit = FitCalibration(
        Points({0.001, 0.01, 0.1, 1, 10, 100}, {0.000212, 0.00198, 0.0203, 0.1985, 2.012, 19.87}),
        Model::linear, Weighting::inverseX2);
    ExpectIntervals(fit, {{0.00105, 3, 0.0051983598926664855, 4.445429565158913e-05,
                           0.005074934981099615, 0.005321784804233356},
                          {0.1, 1, 0.500784118295953, 0.006657148150850232, 0.4823009118979483,
                           0.5192673246939578}});
    // Below zero a weighted curve has no weight to give a reading.
    EXPECT_FALSE(ReadWithInterval(fit, -0.01, 1).has_value());
}

// The quadratic by the delta method: NumPy's lstsq and covariance s^2 (X'X)^-1, x0 from
// np.roots on the standards' branch, the gradient of x0 in the coefficients by the implicit
// function theorem, -(1, x0, x0^2) / f'(x0); t(0.975, n - 3).
TEST(ConcentrationInterval, QuadraticByTheDeltaMethod) {
    const CalibrationFit fit = FitCalibration(
        Points({0, 1, 2, 4, 8, 10}, {0.01, 0.205, 0.39, 0.74, 1.32, 1.58}), Model::quadratic);
    ExpectIntervals(
        fit,
        {{0.9, 1, 5.02933726432314, 0.04947438722477418, 4.871887683493455, 5.186786845152826},
         {0.9, 3, 5.02933726432314, 0.03788514213100188, 4.908769833723164, 5.149904694923117}});
}

TEST(ConcentrationInterval, NoneWithoutDegreesOfFreedom) {
    const CalibrationFit exact = FitCalibration(Points({2, 8}, {0.2, 0.8}), Model::linear);
    ASSERT_TRUE(exact.valid);
    EXPECT_FALSE(ReadWithInterval(exact, 0.5, 1).has_value());
    const CalibrationFit none = FitCalibration(Points({2, 2}, {0.2, 0.2}), Model::linear);
    EXPECT_FALSE(ReadWithInterval(none, 0.5, 1).has_value());
}

// Through the whole quantification: each reading of a sample has its own interval (m = 1),
// the sample's result that of the mean of its three readings (m = 3), at the mean response.
TEST(ConcentrationInterval, EachSampleAndEachReadingOfIt) {
    SampleList list;
    const double x[] = {1, 2, 4, 6, 8}, y[] = {0.112, 0.205, 0.419, 0.597, 0.806};
    std::vector<MeasuredPeak> peaks;
    const auto peak = [&](double height) {
        MeasuredPeak p;
        p.time = static_cast<double>(peaks.size()) * 15;
        p.height = p.heightAboveBaseline = height;
        peaks.push_back(p);
    };
    for (int i = 0; i < 5; ++i) {
        list.rows.push_back({"S" + std::to_string(i), SampleType::standard, x[i], false});
        peak(y[i]);
    }
    for (double h : {0.29, 0.30, 0.31}) {
        list.rows.push_back({"A", SampleType::sample, std::nullopt, false});
        peak(h);
    }
    const Quantification q = Quantify(peaks, list, {});
    ASSERT_EQ(q.samples.size(), 1u);
    const auto& mean = q.samples[0].interval;
    ASSERT_TRUE(mean);
    ExpectRelative(mean->sx0, 0.0679181564983221, "s_x0 of the mean of three");
    ExpectRelative(mean->low, 2.6917512841249485, "low");
    ExpectRelative(mean->high, 3.124043056544555, "high");
    const auto& first = q.injections[5].interval;
    ASSERT_TRUE(first);
    ExpectRelative(first->sx0, 0.09970939946375156, "s_x0 of one reading");
    ExpectRelative(first->low, 2.4894738526106903, "low");
    // Standards carry none.
    EXPECT_FALSE(q.injections[0].interval.has_value());
}

} // namespace

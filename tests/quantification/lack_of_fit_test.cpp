// The lack-of-fit F test on triplicate standards, against NumPy and SciPy: the residual sum
// of squares of np.linalg.lstsq (rows scaled by sqrt(w) when weighted), pure error as each
// level's replicates about their mean, F = (SSlof / (k - p)) / (SSpe / (n - k)) and
// scipy.stats.f.sf(F, k - p, n - k). Curved responses fail the straight line and pass the
// quadratic; the failure rejects the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quantification/quantify.h"

namespace {

using namespace quantification;

const std::vector<double> levels{1, 1, 1, 2, 2, 2, 4, 4, 4, 6, 6, 6, 8, 8, 8};
const std::vector<double> curved{0.101, 0.099, 0.1,   0.196, 0.2, 0.198, 0.38, 0.383,
                                 0.379, 0.55,  0.548, 0.552, 0.7, 0.705, 0.698};
const std::vector<double> straight{0.101, 0.097, 0.104, 0.199, 0.205, 0.196, 0.402, 0.397,
                                   0.405, 0.598, 0.604, 0.601, 0.799, 0.806, 0.797};

std::vector<CalibrationPoint> Points(const std::vector<double>& y) {
    std::vector<CalibrationPoint> p;
    for (std::size_t i = 0; i < levels.size(); ++i)
        p.push_back({levels[i], y[i]});
    return p;
}

TEST(LackOfFit, KnownCases) {
    const struct {
        const char* name;
        const std::vector<double>* y;
        Model model;
        Weighting weighting;
        double f, p;
    } cases[] = {
        {"curved, line", &curved, Model::linear, Weighting::none, 91.65315941134132,
         1.419486903691856e-07},
        {"curved, quadratic", &curved, Model::quadratic, Weighting::none, 0.3560440277457827,
         0.7089724022256172},
        {"straight, line", &straight, Model::linear, Weighting::none, 0.053322292482183474,
         0.9828353513166335},
        {"curved, line 1/x", &curved, Model::linear, Weighting::inverseX, 97.97700483975004,
         1.0293899949764131e-07},
    };
    for (const auto& c : cases) {
        const CalibrationFit fit = FitCalibration(Points(*c.y), c.model, c.weighting);
        ASSERT_TRUE(fit.valid) << c.name << ": " << fit.reason;
        ASSERT_TRUE(fit.lackOfFitF && fit.lackOfFitP) << c.name;
        EXPECT_NEAR(*fit.lackOfFitF, c.f, c.f * 1e-9) << c.name;
        EXPECT_NEAR(*fit.lackOfFitP, c.p, c.p * 1e-9) << c.name;
    }
    // Without replicates there is no pure error to test against.
    const CalibrationFit single = FitCalibration(
        std::vector<CalibrationPoint>{{1, 0.1}, {2, 0.2}, {4, 0.41}, {8, 0.79}}, Model::linear);
    EXPECT_FALSE(single.lackOfFitP.has_value());
}

TEST(LackOfFit, AFailedTestRejectsTheCurveAndFlagsItsConcentrations) {
    SampleList list;
    std::vector<MeasuredPeak> peaks;
    const auto add = [&](SampleType type, std::optional<double> c, double h) {
        list.rows.push_back(
            {type == SampleType::sample ? "A" : "S" + std::to_string(*c), type, c, false});
        MeasuredPeak p;
        p.time = static_cast<double>(peaks.size()) * 15;
        p.height = p.heightAboveBaseline = h;
        peaks.push_back(p);
    };
    for (std::size_t i = 0; i < levels.size(); ++i)
        add(SampleType::standard, levels[i], curved[i]);
    add(SampleType::sample, std::nullopt, 0.45);
    QuantifySettings settings;
    // Every other criterion passes (R^2 0.998, read back within 15 %, replicate RSD under 2 %):
    // only the lack of fit rejects it.
    const Quantification line = Quantify(peaks, list, settings);
    EXPECT_FALSE(line.accepted);
    ASSERT_EQ(line.rejections.size(), 1u);
    EXPECT_EQ(line.rejections[0].substr(0, 33), "The model does not fit: lack-of-f")
        << line.rejections[0];
    EXPECT_NE(line.samples[0].flag.find("curve not accepted"), std::string::npos);
    settings.model = Model::quadratic;
    const Quantification quadratic = Quantify(peaks, list, settings);
    EXPECT_TRUE(quadratic.accepted) << quadratic.rejections.front();
}

} // namespace

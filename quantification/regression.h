#pragma once
// The calibration curve: response against concentration by least squares, as a straight
// line, a straight line through zero, or a quadratic, unweighted or weighted by 1/x or 1/x^2,
// with the figures a chemist reports beside it.
//
// Weights. Over a range of decades the unweighted fit lets the top standard decide the low
// end; 1/x or 1/x^2 give each standard a weight that falls with its concentration. The
// weights are normalised to a mean of one (they sum to n), as validation texts write them,
// so that s(y/x), LOD and LOQ stay in response units and equal the unweighted figures when
// every weight is the same. A weighted fit needs every standard above zero: a blank at zero
// would take an infinite weight, and such a curve is refused with its reason.
//
// Figures, for n standards, p fitted coefficients and normalised weights w (all 1 unweighted):
//   s(y/x) = sqrt(sum of w x squared residuals / (n - p)), the residual standard deviation;
//   standard errors = s(y/x) x sqrt of the diagonal of (X'WX)^-1;
//   R^2 = 1 - (sum of w x squared residuals) / (sum of w x squares about the weighted mean
//         response), the same definition for every model;
//   LOD = 3.3 s(y/x) / |slope| and LOQ = 10 s(y/x) / |slope|, the slope being the curve's
//         slope at zero concentration (c1), in concentration units.
// With as many standards as coefficients (n = p) the curve passes through every standard
// exactly and s(y/x), the standard errors, LOD and LOQ have no value.
//
// A curve that cannot be computed says why and gives no concentrations: fewer than two
// distinct concentrations, fewer than three for the quadratic, a slope of zero, or a
// quadratic that turns within the calibrated range (one response would then stand for two
// concentrations).

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quantification {

enum class Model { linear, origin, quadratic };

const char* ModelName(Model model); // "linear", "origin", "quadratic"
std::optional<Model> ModelFromName(const std::string& name);

enum class Weighting { none, inverseX, inverseX2 };

const char* WeightingName(Weighting weighting); // "none", "1/x", "1/x2"
std::optional<Weighting> WeightingFromName(const std::string& name);
// The weight of a standard at this concentration before normalisation: 1, 1/x or 1/x^2.
double RawWeight(Weighting weighting, double concentration);

struct CalibrationPoint {
    double concentration = 0;
    double response = 0;
};

struct CalibrationFit {
    Model model = Model::linear;
    Weighting weighting = Weighting::none;
    bool valid = false;
    std::string reason; // why not valid
    // c0 (intercept, response units), c1 (slope, response per concentration unit), and c2
    // for the quadratic; the through-zero line has c0 = 0 with no standard error of its own.
    std::vector<double> coefficients;
    std::vector<std::optional<double>> stdErrors;
    // 1 - SSres / SStot; SStot about the mean response, and about zero (uncentred) for the
    // line through zero.
    std::optional<double> r2;
    bool r2Uncentred() const { return model == Model::origin; }
    std::optional<double> syx;
    std::optional<double> lod;
    std::optional<double> loq;
    std::size_t n = 0;
    std::size_t levels = 0; // distinct concentrations
    // The covariance of the coefficients, s(y/x)^2 (X'WX)^-1, indexed as the coefficients
    // (row and column 0 stay zero through zero); empty without degrees of freedom.
    std::vector<std::vector<double>> covariance;
    std::size_t degreesOfFreedom = 0; // n - p
    // The lack-of-fit F test, when standards are replicated: the residual sum of squares
    // split into pure error (replicates about their level's mean, n - k degrees of freedom
    // for k levels) and lack of fit (the rest, k - p); F = (SSlof / (k - p)) / (SSpe /
    // (n - k)) and p its upper tail. None without replicates, with k = p, or with replicates
    // that agree exactly.
    std::optional<double> lackOfFitF;
    std::optional<double> lackOfFitP;
    double meanRawWeight = 1;  // what the weights were divided by
    double lowestStandard = 0; // concentration units
    double highestStandard = 0;

    // The response the curve gives for a concentration.
    double Response(double concentration) const;
    // The concentration of a response read back off a valid curve; none when the response
    // lies where the curve does not reach (beyond a quadratic's turning point).
    std::optional<double> Concentration(double response) const;
};

CalibrationFit FitCalibration(std::span<const CalibrationPoint> standards, Model model,
                              Weighting weighting = Weighting::none);

// Mean, standard deviation (n - 1) and relative standard deviation of replicates; the
// deviations have no value for a single one, the RSD none for a mean of zero.
struct ReplicateFigures {
    std::size_t n = 0;
    double mean = 0;
    std::optional<double> sd;
    std::optional<double> rsdPercent;
};
ReplicateFigures Replicates(std::span<const double> values);

} // namespace quantification

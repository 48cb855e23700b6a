#pragma once
// The calibration curve: response against concentration by unweighted least squares, as a
// straight line, a straight line through zero, or a quadratic, with the figures a chemist
// reports beside it.
//
// Figures, for n standards and p fitted coefficients:
//   s(y/x) = sqrt(sum of squared residuals / (n - p)), the residual standard deviation;
//   standard errors = s(y/x) x sqrt of the diagonal of (X'X)^-1;
//   R^2 = 1 - (sum of squared residuals) / (sum of squares about the mean response), the
//         same definition for every model, so the through-zero R^2 compares with the others;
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

struct CalibrationPoint {
    double concentration = 0;
    double response = 0;
};

struct CalibrationFit {
    Model model = Model::linear;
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
    double lowestStandard = 0; // concentration units
    double highestStandard = 0;

    // The response the curve gives for a concentration.
    double Response(double concentration) const;
    // The concentration of a response read back off a valid curve; none when the response
    // lies where the curve does not reach (beyond a quadratic's turning point).
    std::optional<double> Concentration(double response) const;
};

CalibrationFit FitCalibration(std::span<const CalibrationPoint> standards, Model model);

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

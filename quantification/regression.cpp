/*
 * Fits a calibration curve to standards by weighted least squares, reads concentrations back off
 * it and sums up replicate readings. FitCalibration rejects standards that cannot carry the model,
 * solves the normal equations in scaled concentrations, turns the results back into concentration
 * units, and then derives the residual statistics from the finished coefficients. Each rejection
 * goes through Invalid, so a failed fit carries a reason and no stale figures.
 * CalibrationFit::Concentration inverts what CalibrationFit::Response evaluates, and relies on the
 * fit having refused curves that are flat or that turn within the range.
 */
#include "quantification/regression.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "quantification/distributions.h"

namespace quantification {

namespace {

// Bounds the fixed-size matrices; a quadratic uses all three places, the lines only the leading p
// x p block.
constexpr int maxCoefficients = 3;
using Matrix = std::array<std::array<long double, maxCoefficients>, maxCoefficients>;

// Inverts the p x p symmetric matrix in place by Gauss-Jordan elimination with partial
// pivoting; false when it is singular to working precision.
bool Invert(Matrix& a, int p) {
    // Starts as the identity and receives every row operation done on `a`, so it holds the inverse
    // once `a` has become the identity.
    Matrix inv{};
    for (int i = 0; i < p; ++i)
        inv[i][i] = 1;
    // The largest entry sets the yardstick for the pivot test, which makes that test independent
    // of the units of the matrix.
    long double scale = 0;
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j)
            scale = std::max(scale, std::fabs(a[i][j]));
    for (int k = 0; k < p; ++k) {
        int pivot = k;
        for (int r = k + 1; r < p; ++r)
            if (std::fabs(a[r][k]) > std::fabs(a[pivot][k]))
                pivot = r;
        // Written as a negated comparison so that a NaN pivot is refused too, as is an all-zero
        // matrix, where both sides are zero. On this return `a` is left partly reduced and must
        // not be used.
        if (!(std::fabs(a[pivot][k]) > scale * 1e-15L))
            return false;
        std::swap(a[pivot], a[k]);
        std::swap(inv[pivot], inv[k]);
        // Copied first, because the loop overwrites a[k][k] when j reaches k. The factor f below
        // is copied for the same reason.
        const long double d = a[k][k];
        for (int j = 0; j < p; ++j) {
            a[k][j] /= d;
            inv[k][j] /= d;
        }
        for (int r = 0; r < p; ++r) {
            if (r == k)
                continue;
            const long double f = a[r][k];
            for (int j = 0; j < p; ++j) {
                a[r][j] -= f * a[k][j];
                inv[r][j] -= f * inv[k][j];
            }
        }
    }
    a = inv;
    return true;
}

// Works on its own copy and keeps what describes the input (model, weighting, counts, range of the
// standards), so a caller can still report what was tried. With the coefficients cleared, Response
// gives 0 and Concentration none.
CalibrationFit Invalid(CalibrationFit fit, std::string reason) {
    fit.valid = false;
    fit.reason = std::move(reason);
    fit.coefficients.clear();
    fit.stdErrors.clear();
    fit.covariance.clear();
    fit.r2.reset();
    fit.syx.reset();
    fit.lod.reset();
    fit.loq.reset();
    fit.lackOfFitF.reset();
    fit.lackOfFitP.reset();
    return fit;
}

// Pure error: each level's replicates about their (weighted) mean; the weights of one level
// are equal, so its mean is the plain one.
void TestLackOfFit(CalibrationFit& fit, std::span<const CalibrationPoint> standards,
                   const std::vector<double>& weights, double ssRes, int p) {
    // Levels are keyed by the exact concentration, so only standards with identical values count
    // as replicates.
    std::map<double, std::pair<double, std::size_t>> levels; // sum and count per level
    for (const auto& s : standards) {
        auto& [sum, count] = levels[s.concentration];
        sum += s.response;
        ++count;
    }
    double ssPure = 0;
    for (std::size_t k = 0; k < standards.size(); ++k) {
        const auto& [sum, count] = levels[standards[k].concentration];
        const double d = standards[k].response - sum / static_cast<double>(count);
        ssPure += weights[k] * d * d;
    }
    const std::size_t n = standards.size(), k = levels.size();
    // Needs replicates (n > k), more levels than coefficients and some scatter within a level;
    // otherwise a divisor below would be zero. Two levels can never test a straight line, since it
    // passes through both means. When skipped, F and p stay unset.
    if (n <= k || k <= static_cast<std::size_t>(p) || !(ssPure > 0))
        return;
    const double dfLack = static_cast<double>(k - static_cast<std::size_t>(p));
    const double dfPure = static_cast<double>(n - k);
    // Nine standards on four levels with a straight line (p = 2) give 2 degrees of freedom for
    // lack of fit and 5 for pure error. The clamp keeps rounding from making F negative when the
    // curve passes through every level's mean.
    const double f = (std::max(ssRes - ssPure, 0.0) / dfLack) / (ssPure / dfPure);
    fit.lackOfFitF = f;
    fit.lackOfFitP = FUpperTail(f, dfLack, dfPure);
}

} // namespace

const char* ModelName(Model model) {
    switch (model) {
    case Model::origin:
        return "origin";
    case Model::quadratic:
        return "quadratic";
    case Model::linear:
        break;
    }
    return "linear";
}

// Compares against ModelName itself, so the two directions cannot disagree; the match is exact,
// including case. A new model has to be added to this list to be found.
std::optional<Model> ModelFromName(const std::string& name) {
    for (Model m : {Model::linear, Model::origin, Model::quadratic})
        if (name == ModelName(m))
            return m;
    return std::nullopt;
}

const char* WeightingName(Weighting weighting) {
    switch (weighting) {
    case Weighting::inverseX:
        return "1/x";
    case Weighting::inverseX2:
        return "1/x2";
    case Weighting::none:
        break;
    }
    return "none";
}

std::optional<Weighting> WeightingFromName(const std::string& name) {
    for (Weighting w : {Weighting::none, Weighting::inverseX, Weighting::inverseX2})
        if (name == WeightingName(w))
            return w;
    return std::nullopt;
}

// Divides by x without a check: FitCalibration refuses concentrations that are not above zero
// before calling it with a weighting.
double RawWeight(Weighting weighting, double x) {
    switch (weighting) {
    case Weighting::inverseX:
        return 1 / x;
    case Weighting::inverseX2:
        return 1 / (x * x);
    case Weighting::none:
        break;
    }
    return 1;
}

// Coefficients are in ascending powers: 1, 2, 3 at c = 2 give 1 + 4 + 12 = 17.
double CalibrationFit::Response(double c) const {
    double y = 0, power = 1;
    for (double coefficient : coefficients) {
        y += coefficient * power;
        power *= c;
    }
    return y;
}

// Does not limit the result to the calibrated range: it extrapolates above the highest standard,
// and on a rising line a response below the intercept reads as a negative concentration.
std::optional<double> CalibrationFit::Concentration(double response) const {
    if (!valid || coefficients.size() < 2)
        return std::nullopt;
    const double c0 = coefficients[0], c1 = coefficients[1];
    if (coefficients.size() == 2 || coefficients[2] == 0)
        return (response - c0) / c1;
    // c2 x^2 + c1 x + (c0 - y) = 0 on the branch the standards lie on: the one where the
    // slope c1 + 2 c2 x has the sign it has over the calibrated range.
    const double a = coefficients[2], b = c1, c = c0 - response;
    // A negative discriminant means the response lies beyond the curve's turning point, where no
    // concentration gives it.
    const double disc = b * b - 4 * a * c;
    if (disc < 0)
        return std::nullopt;
    // Adding the root with the sign of b avoids subtracting nearly equal numbers, which would ruin
    // the smaller root; that one comes from c / q instead. With coefficients 0, 2, -0.1 and
    // response 7.5, disc is 1, q is -1.5 and the roots are 15 and 5; for standards from 0 to 8 the
    // slope at the middle is positive, so 5 is returned.
    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
    std::array<double, 2> roots{q / a, q != 0 ? c / q : 0.0};
    const double middle = (lowestStandard + highestStandard) / 2;
    const bool rising = b + 2 * a * middle > 0;
    for (double x : roots)
        if ((b + 2 * a * x > 0) == rising)
            return x;
    return roots[0]; // at the turning point itself both roots meet
}

CalibrationFit FitCalibration(std::span<const CalibrationPoint> standards, Model model,
                              Weighting weighting) {
    CalibrationFit fit;
    fit.model = model;
    fit.weighting = weighting;
    fit.n = standards.size();
    // A set, because repeated standards add readings but no new level, and the number of distinct
    // levels decides which models can be fitted. Its order also yields the lowest and highest
    // standard.
    std::set<double> levels;
    for (const auto& s : standards)
        levels.insert(s.concentration);
    fit.levels = levels.size();
    if (!standards.empty()) {
        fit.lowestStandard = *levels.begin();
        fit.highestStandard = *levels.rbegin();
    }
    if (levels.size() < 2)
        return Invalid(fit, levels.empty() ? "there are no standards with a peak"
                                           : "the standards have fewer than two distinct "
                                             "concentrations");
    if (model == Model::quadratic && levels.size() < 3)
        return Invalid(fit, "a quadratic curve needs standards of at least three distinct "
                            "concentrations");

    std::vector<double> weights;
    double weightSum = 0;
    for (const auto& s : standards) {
        if (weighting != Weighting::none && !(s.concentration > 0))
            return Invalid(fit, std::string("a curve weighted by ") + WeightingName(weighting) +
                                    " needs every standard above zero (a blank at zero would "
                                    "take an infinite weight)");
        weights.push_back(RawWeight(weighting, s.concentration));
        weightSum += weights.back();
    }
    // Dividing by the mean makes the weights sum to n, so the residual sums keep the scale of an
    // unweighted fit. Standards at 1, 2 and 4 with 1/x have raw weights 1, 0.5 and 0.25, which
    // become about 1.71, 0.86 and 0.43.
    fit.meanRawWeight = weightSum / static_cast<double>(standards.size());
    for (double& w : weights)
        w /= fit.meanRawWeight;

    // Columns of the design: 1, x, x^2 (the through-zero line has x alone). Concentrations
    // are scaled by the highest one so that the normal equations stay well conditioned.
    const double scale = std::max(std::fabs(fit.lowestStandard), std::fabs(fit.highestStandard));
    // Maps column j of the design to its power of x; everything computed per column is stored
    // under powers[j], so the through-zero line's only column lands in coefficient 1.
    std::vector<int> powers;
    if (model != Model::origin)
        powers.push_back(0);
    powers.push_back(1);
    if (model == Model::quadratic)
        powers.push_back(2);
    const int p = static_cast<int>(powers.size());
    Matrix xtx{};
    std::array<long double, maxCoefficients> xty{};
    for (std::size_t k = 0; k < standards.size(); ++k) {
        const CalibrationPoint& s = standards[k];
        const long double u = s.concentration / scale, w = weights[k];
        std::array<long double, maxCoefficients> row{};
        for (int j = 0; j < p; ++j)
            row[j] = std::pow(u, powers[j]);
        for (int i = 0; i < p; ++i) {
            xty[i] += w * row[i] * s.response;
            for (int j = 0; j < p; ++j)
                xtx[i][j] += w * row[i] * row[j];
        }
    }
    Matrix inverse = xtx;
    if (!Invert(inverse, p))
        return Invalid(fit, "the standards do not determine the curve");
    std::array<long double, maxCoefficients> beta{};
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j)
            beta[i] += inverse[i][j] * xty[j];

    // Back to concentration units: the coefficient of x^k is beta / scale^k.
    fit.coefficients.assign(model == Model::quadratic ? 3 : 2, 0.0);
    std::vector<long double> unscale(fit.coefficients.size(), 0);
    for (int j = 0; j < p; ++j) {
        unscale[powers[j]] = std::pow(static_cast<long double>(scale), powers[j]);
        fit.coefficients[powers[j]] = static_cast<double>(beta[j] / unscale[powers[j]]);
    }

    double ssRes = 0, meanY = 0, ssTot = 0, largestY = 0;
    for (std::size_t k = 0; k < standards.size(); ++k)
        meanY += weights[k] * standards[k].response;
    meanY /= static_cast<double>(standards.size()); // the weights sum to n
    // Through zero the model has no intercept, so its R^2 is taken about zero (uncentred),
    // as regression software reports it: about the mean it can fall below zero on a good
    // curve whose line misses the mean of the responses.
    if (model == Model::origin)
        meanY = 0;
    for (std::size_t k = 0; k < standards.size(); ++k) {
        const CalibrationPoint& s = standards[k];
        const double r = s.response - fit.Response(s.concentration);
        ssRes += weights[k] * r * r;
        ssTot += weights[k] * (s.response - meanY) * (s.response - meanY);
        largestY = std::max(largestY, std::fabs(s.response));
    }
    const double slope = fit.coefficients[1];
    // A slope of zero: the response does not follow the concentration at all. Judged
    // against the responses themselves, since rounding leaves a tiny slope on equal ones.
    const double span = fit.highestStandard - fit.lowestStandard;
    // A quadratic counts as flat only when its linear and its squared term both vanish over the
    // range.
    if (std::fabs(slope) * span <= 1e-12 * largestY &&
        (model != Model::quadratic ||
         std::fabs(fit.coefficients[2]) * span * span <= 1e-12 * largestY))
        return Invalid(fit, "the slope is zero: the response does not change with the "
                            "concentration");
    if (model == Model::quadratic) {
        // The slope must keep its sign from zero up to the highest standard.
        const double c2 = fit.coefficients[2];
        const double lo = std::min(0.0, fit.lowestStandard), hi = fit.highestStandard;
        // The slope of a quadratic is itself linear in x, so checking both ends covers everything
        // between. Concentration depends on this when it takes the slope at the middle of the
        // range as the sign for all of it.
        const double s1 = slope + 2 * c2 * lo, s2 = slope + 2 * c2 * hi;
        if (slope == 0 || s1 * s2 <= 0 || s1 * slope <= 0)
            return Invalid(fit, "the quadratic curve turns within the calibrated range");
    }
    fit.valid = true;
    fit.r2 = ssTot > 0 ? std::optional<double>(1 - ssRes / ssTot) : std::nullopt;
    // Cannot wrap below zero: the level checks above ensure at least p standards. At zero the
    // curve passes through every point, leaving no scatter to estimate, so syx, LOD, LOQ and the
    // covariance stay unset.
    const std::size_t dof = standards.size() - static_cast<std::size_t>(p);
    fit.stdErrors.assign(fit.coefficients.size(), std::nullopt);
    fit.degreesOfFreedom = dof;
    if (dof > 0) {
        const double syx = std::sqrt(ssRes / static_cast<double>(dof));
        fit.syx = syx;
        // `inverse` belongs to the scaled concentrations, so each standard error is divided by its
        // power of the scale, and each covariance by the powers of both its coefficients.
        for (int j = 0; j < p; ++j)
            fit.stdErrors[powers[j]] =
                static_cast<double>(syx * std::sqrt(inverse[j][j]) / unscale[powers[j]]);
        const std::size_t size = fit.coefficients.size();
        fit.covariance.assign(size, std::vector<double>(size, 0.0));
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < p; ++j)
                fit.covariance[powers[i]][powers[j]] = static_cast<double>(
                    syx * syx * inverse[i][j] / (unscale[powers[i]] * unscale[powers[j]]));
        // With syx 0.5 and a slope of 10 the LOD is 0.165 and the LOQ 0.5. For a quadratic the
        // slope used is the one at concentration zero.
        fit.lod = 3.3 * syx / std::fabs(slope);
        fit.loq = 10 * syx / std::fabs(slope);
        TestLackOfFit(fit, standards, weights, ssRes, p);
    }
    if (model == Model::origin)
        fit.stdErrors[0] = 0.0; // fixed at zero, not estimated
    return fit;
}

// An SD needs two values and an RSD a mean other than zero; whatever cannot be computed stays
// unset. The values 9, 10 and 11 give mean 10, SD 1 (divisor n - 1) and RSD 10 %.
ReplicateFigures Replicates(std::span<const double> values) {
    ReplicateFigures f;
    f.n = values.size();
    if (values.empty())
        return f;
    double sum = 0;
    for (double v : values)
        sum += v;
    f.mean = sum / static_cast<double>(f.n);
    if (f.n > 1) {
        double ss = 0;
        for (double v : values)
            ss += (v - f.mean) * (v - f.mean);
        f.sd = std::sqrt(ss / static_cast<double>(f.n - 1));
        if (f.mean != 0)
            f.rsdPercent = *f.sd / std::fabs(f.mean) * 100;
    }
    return f;
}

} // namespace quantification

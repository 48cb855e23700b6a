/*
 * Fits a straight line to response against added concentration and takes intercept over slope as
 * the sample's own concentration. An invalid fit gives a reason and no concentration; a fit
 * without covariance gives the concentration without error or interval.
 */
#include "quantification/standard_addition.h"

#include <cmath>

#include "quantification/distributions.h"

namespace quantification {

StandardAdditionResult StandardAddition(std::span<const CalibrationPoint> points) {
    StandardAdditionResult r;
    r.fit = FitCalibration(points, Model::linear);
    if (!r.fit.valid) {
        r.reason = r.fit.reason;
        return r;
    }
    const double c0 = r.fit.coefficients[0], c1 = r.fit.coefficients[1];
    // An intercept of 2 and a slope of 0.5 give 4.
    const double x = c0 / c1;
    r.concentration = x;
    if (r.fit.covariance.empty())
        return r;
    // x = c0 / c1: its gradient in (c0, c1) is (1 / c1, -c0 / c1^2).
    const auto& v = r.fit.covariance;
    const double g0 = 1 / c1, g1 = -c0 / (c1 * c1);
    const double variance = g0 * g0 * v[0][0] + 2 * g0 * g1 * v[0][1] + g1 * g1 * v[1][1];
    r.standardError = std::sqrt(variance);
    // 0.975 leaves 2.5 % in each tail, hence 95 % between.
    const double t = StudentTQuantile(0.975, static_cast<double>(r.fit.degreesOfFreedom));
    r.low = x - t * *r.standardError;
    r.high = x + t * *r.standardError;
    return r;
}

} // namespace quantification

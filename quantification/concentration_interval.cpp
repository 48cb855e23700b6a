/*
 * Inverts the curve at a mean response and attaches a confidence interval to the result. The
 * variance of the new readings and that of the curve are added as responses, then divided by the
 * slope to become a concentration error.
 */
#include "quantification/concentration_interval.h"

#include <cmath>

#include "quantification/distributions.h"

namespace quantification {

std::optional<ConcentrationInterval> ReadWithInterval(const CalibrationFit& fit,
                                                      double meanResponse, std::size_t readings) {
    if (!fit.valid || !fit.syx || fit.degreesOfFreedom == 0 || readings == 0 ||
        fit.covariance.size() != fit.coefficients.size())
        return std::nullopt;
    const auto x0 = fit.Concentration(meanResponse);
    if (!x0 || (fit.weighting != Weighting::none && !(*x0 > 0)))
        return std::nullopt;
    const auto& c = fit.coefficients;
    // The derivative at x0: coefficients 1, 2 and 0.5 at x0 = 4 give 2 + 2 * 0.5 * 4 = 6.
    const double slope = c[1] + (c.size() > 2 ? 2 * c[2] * *x0 : 0.0);
    if (slope == 0)
        return std::nullopt;
    // A straight line uses just the first two entries; more than three coefficients would read
    // past the end.
    const double g[3] = {1, *x0, *x0 * *x0};
    double fitted = 0; // the variance of the curve's own response at x0
    for (std::size_t i = 0; i < c.size(); ++i)
        for (std::size_t j = 0; j < c.size(); ++j)
            fitted += g[i] * fit.covariance[i][j] * g[j];
    const double w0 = RawWeight(fit.weighting, *x0) / fit.meanRawWeight;
    const double reading = *fit.syx * *fit.syx / (static_cast<double>(readings) * w0);
    ConcentrationInterval r;
    r.x0 = *x0;
    r.sx0 = std::sqrt(reading + fitted) / std::fabs(slope);
    r.t = StudentTQuantile(0.975, static_cast<double>(fit.degreesOfFreedom));
    r.low = r.x0 - r.HalfWidth();
    r.high = r.x0 + r.HalfWidth();
    return r;
}

} // namespace quantification

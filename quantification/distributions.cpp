#include "quantification/distributions.h"

#include <cmath>
#include <limits>

namespace quantification {

namespace {

// The continued fraction of I_x(a, b), which converges fast for x < (a + 1) / (a + b + 2).
double BetaFraction(double a, double b, double x) {
    constexpr double tiny = 1e-300;
    constexpr double epsilon = 1e-16;
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < tiny)
        d = tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= 10000; ++m) {
        const double m2 = 2.0 * m;
        // The even step, then the odd one.
        double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + aa * d;
        d = std::fabs(d) < tiny ? 1 / tiny : 1 / d;
        c = 1 + aa / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + aa * d;
        d = std::fabs(d) < tiny ? 1 / tiny : 1 / d;
        c = 1 + aa / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < epsilon)
            break;
    }
    return h;
}

} // namespace

double RegularizedBeta(double a, double b, double x) {
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    const double logFront =
        std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x);
    const double front = std::exp(logFront);
    // The symmetry I_x(a, b) = 1 - I_(1-x)(b, a) keeps the fraction where it converges.
    if (x < (a + 1) / (a + b + 2))
        return front * BetaFraction(a, b, x) / a;
    return 1 - front * BetaFraction(b, a, 1 - x) / b;
}

namespace {

// P(T > t) for t >= 0: half of P(|T| > t) = I_(dof / (dof + t^2))(dof / 2, 1 / 2), taken
// directly so that a small tail keeps its digits.
double StudentTUpperTail(double t, double dof) {
    return 0.5 * RegularizedBeta(dof / 2, 0.5, dof / (dof + t * t));
}

} // namespace

double StudentTCdf(double t, double dof) {
    const double tail = StudentTUpperTail(std::fabs(t), dof);
    return t >= 0 ? 1 - tail : tail;
}

double StudentTQuantile(double p, double dof) {
    if (!(p > 0 && p < 1) || !(dof > 0))
        return std::numeric_limits<double>::quiet_NaN();
    if (p == 0.5)
        return 0;
    // By symmetry only the upper half is solved; bisection brackets the root, Newton's steps
    // (with the t density) refine it, and any step that leaves the bracket is bisected.
    const bool upper = p > 0.5;
    const double tail = upper ? 1 - p : p; // the upper tail wanted
    double lo = 0, hi = 1;
    while (StudentTUpperTail(hi, dof) > tail)
        hi *= 2;
    const double logNorm = std::lgamma((dof + 1) / 2) - std::lgamma(dof / 2) -
                           0.5 * std::log(dof * 3.14159265358979323846);
    double t = (lo + hi) / 2;
    for (int i = 0; i < 200; ++i) {
        const double f = tail - StudentTUpperTail(t, dof); // rises with t
        if (f > 0)
            hi = t;
        else
            lo = t;
        const double density = std::exp(logNorm - (dof + 1) / 2 * std::log1p(t * t / dof));
        double next = t - f / density;
        if (!(next > lo && next < hi))
            next = (lo + hi) / 2;
        if (std::fabs(next - t) <= 1e-15 * std::fabs(t))
            return upper ? next : -next;
        t = next;
    }
    return upper ? t : -t;
}

double FUpperTail(double f, double d1, double d2) {
    if (!(f > 0))
        return 1;
    // P(F >= f) = I_(d2 / (d2 + d1 f))(d2 / 2, d1 / 2).
    return RegularizedBeta(d2 / 2, d1 / 2, d2 / (d2 + d1 * f));
}

} // namespace quantification

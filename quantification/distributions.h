#pragma once
// The two distributions the calibration's tests and intervals need: Student's t (for the
// interval of a concentration read off the curve) and F (for the lack-of-fit test), both
// from the regularised incomplete beta function.

namespace quantification {

// I_x(a, b) for a, b > 0 and 0 <= x <= 1, by its continued fraction (modified Lentz), to
// about 1e-15 relative.
double RegularizedBeta(double a, double b, double x);

// P(T <= t) for Student's t with `dof` degrees of freedom (dof > 0).
double StudentTCdf(double t, double dof);

// The t with P(T <= t) = p, for 0 < p < 1: StudentTQuantile(0.975, n - p) is the factor of
// a two-sided 95 % interval.
double StudentTQuantile(double p, double dof);

// P(F >= f) for the F distribution with d1 and d2 degrees of freedom: the p-value of an F
// test.
double FUpperTail(double f, double d1, double d2);

} // namespace quantification

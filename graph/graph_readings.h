#pragma once
// What the mouse reads off the graph: the time under a click, the sample nearest to it, the
// x of the cursor line on that sample, the current at a height, and the charge under the
// trace between two samples with its text. Pure functions of the points and the axes, so the
// main window's mouse handlers and the tests compute exactly the same numbers.

#include <span>
#include <string>

#include "core/data_point.h"
#include "core/units.h"
#include "framework/geometry.h"

namespace graph {

// The time in seconds at client x, read along the time axis across the plot.
double TimeAtX(int x, const Rect& plot, const AxisRange& timeAxis);

// The bisection over the sample indexes that finds the sample under tClick. It assumes
// times increase with the index. From pos = n - 1 it halves the step fourteen times (enough
// for the 16350 samples a run can hold), moving towards tClick after every reading; the
// result is the index read last, always within 0 .. n - 1. The plain click starts with
// firstStep = n, the Shift and Ctrl clicks with n - 1. Gives -1 for no samples.
int FindSampleAt(std::span<const DataPoint> points, double tClick, double firstStep);

// The x of the cursor line standing on a sample at time t: the offset is multiplied by the
// plot width before dividing by the axis span, and kept within +-32000 so that the line
// always has a valid 16-bit position (off screen when the sample lies far outside the axis).
int CursorXFor(double t, const Rect& plot, const AxisRange& timeAxis);

// The current (amperes) at client height y, read down the current axis; extrapolated above
// and below the plot.
double CurrentAtY(int y, const Rect& plot, const AxisRange& currentAxis);

// The charge in coulombs under the shifted trace from sample lo to sample hi (either order):
// the trapezoid rule on (time, current + shift).
double ChargeBetween(std::span<const DataPoint> points, int first, int second, double shift);

// The charge as field 906 shows it: in C, mC, uC, nC or pC (the largest unit not above |Q|,
// pC when none is), with 3 decimals, 2 above 10 and 1 above 100 in that unit: "20.00 uC".
std::string ChargeText(double coulombs);

} // namespace graph

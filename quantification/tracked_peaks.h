#pragma once
// Peaks found above the run's own baseline: the detection quantification uses unless the
// operator chooses the report's.
//
// The report's thresholds are a fraction of the current axis measured from zero current,
// so a small standard on a wide axis stays below them and a background current of its own
// size lifts noise above them. Here the trace is read against itself:
//   - the baseline is tracked as the higher of the lowest currents within one peak width
//     before and after each point (either side reaches a valley between injections, and
//     the higher of the two follows a sloping background), so a background current and its
//     drift drop out;
//   - the noise is the spread of the trace's second differences (a robust estimate, the
//     median absolute value scaled for white noise), which the smooth flanks of the peaks
//     hardly touch;
//   - a peak starts where the current rises above the tracked baseline by the larger of ten
//     times the noise (the height a quantification limit asks for) and 1 % of the run's
//     largest peak, and ends where it falls back below half of that.
// Peaks that fall below the baseline (reduction currents) are found the same way when the
// trace's largest excursion is downward.
//
// Each peak is measured against a straight baseline from the valley before its rise to the
// valley after it has returned (the lowest current before the next peak, at most two peak
// widths on), each valley's level the mean of the five points that end at it: the height is the
// largest sample less the line at its time, the area the integral between the valleys less
// the trapezoid under the line.

#include <span>
#include <vector>

#include "core/data_point.h"
#include "quantification/measured_peaks.h"

namespace quantification {

struct TrackedDetection {
    double noise = 0;     // amperes, standard deviation of one sample
    double threshold = 0; // amperes above the baseline where a peak starts
};

// The peaks of `points` (currents plus `shift`) with `peakWidth` seconds; `detection`
// receives the figures used, when given.
std::vector<MeasuredPeak> FindTrackedPeaks(std::span<const DataPoint> points, double shift,
                                           double peakWidth, TrackedDetection* detection = nullptr);

} // namespace quantification

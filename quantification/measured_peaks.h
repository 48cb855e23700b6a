#pragma once
// The peaks of a run as quantification reads them: each peak of the report's analysis with
// its height and area twice, as the analysis gives them and above a straight baseline.
//
// The baseline runs from the valley before the peak's rise to the valley after it has
// returned (analysis/peak_valleys.h), the same line the graph's peak marks draw. Above it,
// the height is the peak height less the line's value at the peak time, and the area the
// report's area less the trapezoid under the line over the area window, so a sloping or
// drifting background drops out of both.

#include <span>
#include <string>
#include <vector>

#include "analysis/peak_analysis.h"

namespace quantification {

struct MeasuredPeak {
    double time = 0;   // seconds
    double height = 0; // amperes, as the report gives it (shift included)
    double area = 0;   // coulombs
    double heightAboveBaseline = 0;
    double areaAboveBaseline = 0;
    double startTime = 0; // the baseline's ends, seconds
    double endTime = 0;
    double startLevel = 0; // the baseline's current at its ends, amperes (shift included)
    double endLevel = 0;
};

// The straight line under the peak rises or falls by more than half the peak's height above
// it (or its area above the line is of the other sign than its height): the peak rides on the tail
// of the one before, or the next cut it short, and a straight line is a chord of a curved tail, so
// its height and area may be far off (a small injection 4 s after a large one reads a third of its
// height, its area below zero). Such a response is flagged, never silently used.
bool OnSteepBaseline(const MeasuredPeak& peak);

// How the peaks are found: above the run's own tracked baseline and noise (tracked_peaks.h),
// or as the report finds them, above fractions of the current axis.
enum class Detection { baseline, report };
const char* DetectionName(Detection detection);  // "baseline", "report"
const char* DetectionTitle(Detection detection); // as the window lists it

// One peak alone, its baseline between the ends of its area window (where there are no
// neighbours to find valleys between); MeasureAll measures a run's peaks valley to valley.
MeasuredPeak Measure(const analysis::Peak& peak, std::span<const DataPoint> points, double shift);
std::vector<MeasuredPeak> MeasureAll(const analysis::PeakInputs& inputs,
                                     std::span<const analysis::Peak> peaks);

// Every peak of the analysis with the report's settings, in time order; or false with the
// report's own text ("Calculation error") in `error` when the analysis fails.
bool MeasurePeaks(const analysis::PeakInputs& inputs, std::vector<MeasuredPeak>& peaks,
                  std::string& error);
// The peaks by either detection; the tracked one reads the points, the shift and the peak
// width of `inputs` and cannot fail.
bool MeasurePeaks(const analysis::PeakInputs& inputs, Detection detection,
                  std::vector<MeasuredPeak>& peaks, std::string& error);

} // namespace quantification

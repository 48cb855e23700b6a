#pragma once
// The straight baseline under a peak, from valley to valley: from the level before the peak
// rose to the level after it has returned, not from the point that started the peak (on its
// rising edge) nor from the ends of the area window (on its tail). The quantification's
// response "above a straight baseline" (for both detections) and the graph's peak marks use
// it.
//
// The valley before a peak is the lowest current (for a negative peak the highest) between
// the end of the peak before it and the point that started it, at most two peak widths
// back; the valley after it the lowest between the point that closed it and the start of
// the next, at most two peak widths after its top. A valley's level is the mean of the five
// points on its flatter side (peak_valleys.cpp), so one noisy sample does not set it.

#include <cstddef>
#include <span>
#include <vector>

namespace analysis {

struct PeakSpan {
    std::size_t first = 0; // the point that started it
    std::size_t top = 0;   // its largest sample
    std::size_t last = 0;  // the point that closed it (or the last point)
    int sign = 1;          // -1 for a peak below the baseline
};

struct Valleys {
    std::size_t left = 0, right = 0;
    double leftLevel = 0, rightLevel = 0; // amperes, as y gives them
    // The baseline at time t.
    double At(double leftTime, double rightTime, double t) const {
        return rightTime > leftTime
                   ? leftLevel + (rightLevel - leftLevel) * (t - leftTime) / (rightTime - leftTime)
                   : leftLevel;
    }
};

// The valleys of each peak of `spans` (in time order) on the trace t, y (seconds, amperes).
std::vector<Valleys> FindValleys(std::span<const double> t, std::span<const double> y,
                                 std::span<const PeakSpan> spans, double peakWidth);

} // namespace analysis

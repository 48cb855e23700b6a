/*
 * Makes one PeakScanner pass over the trace and turns each peak it yields into a mark with the
 * peak's start and end points.
 */
#include "analysis/peak_marks.h"

namespace analysis {

PeakMark MarkOf(const PeakInputs& in, const Peak& peak, std::size_t endIndex, int number) {
    // Only the two end currents get the shift here; the peak's time and height pass through
    // unchanged.
    const double shift = in.currentShift.value();
    const DataPoint& start = in.points[peak.firstSample];
    const DataPoint& end = in.points[endIndex];
    return {number,
            peak.time,
            peak.height,
            StoredTime(start),
            StoredCurrent(start) + shift,
            StoredTime(end),
            StoredCurrent(end) + shift};
}

std::vector<PeakMark> PeakMarksOf(const PeakInputs& inputs, bool closedOnly) {
    std::vector<PeakMark> marks;
    PeakScanner scanner(inputs);
    Peak peak;
    // With closedOnly, the first open peak ends the loop.
    while (scanner.Next(peak) == PeakScanner::Step::peak && (peak.closed || !closedOnly))
        marks.push_back(
            MarkOf(inputs, peak, scanner.position(), static_cast<int>(marks.size()) + 1));
    return marks;
}

} // namespace analysis

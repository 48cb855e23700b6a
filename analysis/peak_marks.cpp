#include "analysis/peak_marks.h"

#include "analysis/peak_valleys.h"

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
    std::vector<PeakSpan> spans;
    bool lastClosed = true;
    PeakScanner scanner(inputs);
    Peak peak;
    while (lastClosed && scanner.Next(peak) == PeakScanner::Step::peak) {
        marks.push_back(
            MarkOf(inputs, peak, scanner.position(), static_cast<int>(marks.size()) + 1));
        spans.push_back(
            {peak.firstSample, peak.largestSample, scanner.position(), peak.height < 0 ? -1 : 1});
        lastClosed = peak.closed;
    }
    if (marks.empty())
        return marks;
    // The baseline from valley to valley, the line the quantification measures above.
    const double shift = inputs.currentShift.value();
    const std::size_t n = inputs.points.size();
    std::vector<double> t(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        t[i] = StoredTime(inputs.points[i]);
        y[i] = RoundToStoredPrecision(StoredCurrent(inputs.points[i]) + shift);
    }
    const double width = inputs.peakWidth.value();
    const std::vector<Valleys> valleys = FindValleys(t, y, spans, width);
    for (std::size_t k = 0; k < marks.size(); ++k) {
        marks[k].startTime = t[valleys[k].left];
        marks[k].startCurrent = valleys[k].leftLevel;
        marks[k].endTime = t[valleys[k].right];
        marks[k].endCurrent = valleys[k].rightLevel;
    }
    if (closedOnly) {
        // A peak is marked once its line is final: it has closed, and the next peak has
        // started or the trace has gone two peak widths past its top and beyond the points
        // that set the level of the valley after it.
        if (!lastClosed)
            marks.pop_back();
        const std::size_t k = marks.size();
        if (k > 0 && k == spans.size() &&
            (t[n - 1] <= t[spans[k - 1].top] + 2 * width || valleys[k - 1].right + 4 >= n))
            marks.pop_back();
    }
    return marks;
}

} // namespace analysis

#include "analysis/live_peaks.h"

namespace analysis {

namespace {
// Whether the samples already settle everything the peak's numbers depend on: its area
// window reaches no further than the last sample and, for a fitted height, the fit's right
// edge (the first later point at or below half the height, as the fit walks) lies before
// the last sample, where more samples cannot move it.
bool FitSettled(const PeakInputs& in, const Peak& peak) {
    if (in.method != calculatedMethod)
        return true;
    const std::span<const DataPoint> points = in.points;
    const double shift = in.currentShift.value();
    const double half =
        RoundToStoredPrecision(StoredCurrent(points[peak.largestSample]) + shift) / 2;
    for (std::size_t j = peak.largestSample + 1; j + 1 < points.size(); ++j)
        if (RoundToStoredPrecision(StoredCurrent(points[j]) + shift) <= half)
            return true;
    return false;
}

bool Settled(const PeakInputs& in, const PeakScanner& scanner, const Peak& peak) {
    return StoredTime(in.points.back()) >= scanner.AreaWindowEnd(peak.time) && FitSettled(in, peak);
}
} // namespace

LivePeaks::Key LivePeaks::KeyOf(const PeakInputs& in) {
    return {in.currentShift.value(),
            in.peakWidth.value(),
            in.cutOffLevel.value(),
            in.currentRange.maxAbs.value(),
            in.timeRange.unitFactor.value(),
            in.currentRange.unitFactor.value(),
            in.timeRange.decimals,
            in.currentRange.decimals,
            in.method == calculatedMethod ? calculatedMethod : maximumValueMethod};
}

void LivePeaks::Clear() {
    peaks_.clear();
    resume_ = 0;
    followed_ = 0;
    failed_ = false;
    keyed_ = false;
}

void LivePeaks::Follow(const PeakInputs& inputs) {
    const Key key = KeyOf(inputs);
    // Fewer points than last time: a new run (or new data) took the place of the old.
    if (!keyed_ || !(key == key_) || inputs.points.size() < followed_)
        Clear();
    key_ = key;
    keyed_ = true;
    followed_ = inputs.points.size();
    if (failed_ || inputs.points.empty())
        return;
    // Peaks whose area window is still open take in the new samples. A fit that fails on
    // part of a peak may succeed with more of it: only a failure on settled samples is
    // the run's calculation error; until then the peak keeps its last numbers.
    for (Entry& e : peaks_) {
        if (e.final)
            continue;
        PeakScanner again(inputs, e.scannedAfter);
        Peak peak;
        const PeakScanner::Step step = again.Next(peak);
        if (step == PeakScanner::Step::calculationError) {
            if (FitSettled(inputs, peak)) {
                failed_ = true;
                return;
            }
            continue;
        }
        e.peak = peak;
        e.closedAt = again.position();
        e.final = Settled(inputs, again, e.peak);
    }

    for (;;) {
        PeakScanner scanner(inputs, resume_);
        Peak peak;
        const PeakScanner::Step step = scanner.Next(peak);
        if (step == PeakScanner::Step::end) {
            // No peak starts among the points looked at; they need no second look.
            resume_ = scanner.position();
            return;
        }
        if (!peak.closed)
            return; // still above the end threshold: scanned again with the next sample
        if (step == PeakScanner::Step::calculationError) {
            if (FitSettled(inputs, peak))
                failed_ = true;
            return; // otherwise tried again with the next sample
        }
        peaks_.push_back({peak, resume_, scanner.position(), Settled(inputs, scanner, peak)});
        resume_ = scanner.position();
    }
}

std::string LivePeaks::Table(const PeakInputs& inputs) const {
    if (inputs.points.empty())
        return noDataText;
    if (failed_)
        return calculationErrorText;
    PeakTableWriter table(inputs);
    for (const Entry& e : peaks_)
        table.Add(e.peak);
    return table.Finish();
}

} // namespace analysis

/*
 * Measures peaks against a straight baseline and offers two ways of finding them. The report's
 * detection collects the scanner's peaks and hands them to MeasureAll together, because valleys
 * are sought among neighbours; the tracked detection leaves both finding and measuring to
 * FindTrackedPeaks. MeasureAll first measures each peak alone with Measure, then replaces those
 * figures with valley-to-valley ones if the sample indices allow it. Currents carry the shift and
 * the analysis's rounding throughout, so heights and levels can be subtracted directly.
 */
#include "quantification/measured_peaks.h"

#include <cmath>

#include "analysis/peak_valleys.h"
#include "quantification/tracked_peaks.h"

namespace quantification {

bool OnSteepBaseline(const MeasuredPeak& p) {
    // Of either sign (reduction peaks go down): an area of the other sign than the height
    // is no peak above the line.
    if (p.heightAboveBaseline == 0 || p.heightAboveBaseline * p.areaAboveBaseline < 0)
        return true;
    // With a height of 2 above the line, levels of 0.5 and 1.6 differ by 1.1, more than 1, so the
    // baseline is steep; a difference of exactly 1 is not.
    return std::fabs(p.startLevel - p.endLevel) > std::fabs(p.heightAboveBaseline) / 2;
}

MeasuredPeak Measure(const analysis::Peak& peak, std::span<const DataPoint> points, double shift) {
    MeasuredPeak m;
    m.time = peak.time;
    m.height = peak.height;
    m.area = peak.area;
    const std::size_t a = peak.areaFirst, b = peak.areaLast;
    // Without a usable window no line can be drawn, so the baseline counts as zero: the figures
    // above it equal the plain ones, and the ends and levels stay 0.
    if (points.empty() || b >= points.size() || a > b) {
        m.heightAboveBaseline = m.height;
        m.areaAboveBaseline = m.area;
        return m;
    }
    // The shifted currents exactly as the analysis uses them.
    const double ta = analysis::StoredTime(points[a]), tb = analysis::StoredTime(points[b]);
    const double ya = analysis::RoundToStoredPrecision(analysis::StoredCurrent(points[a]) + shift);
    const double yb = analysis::RoundToStoredPrecision(analysis::StoredCurrent(points[b]) + shift);
    // Interpolates the line at the peak's time: from 2 at 10 s to 4 at 20 s it is 3 at 15 s, so a
    // height of 10 becomes 7. A window of no width would divide by zero and takes the first level
    // instead.
    const double atPeak = tb > ta ? ya + (yb - ya) * (m.time - ta) / (tb - ta) : ya;
    m.startTime = ta;
    m.endTime = tb;
    m.startLevel = ya;
    m.endLevel = yb;
    m.heightAboveBaseline = m.height - atPeak;
    // Takes off the trapezoid under the line: for the same levels, 3 times 10 s, so an area of 50
    // becomes 20.
    m.areaAboveBaseline = m.area - (ya + yb) / 2 * (tb - ta);
    return m;
}

std::vector<MeasuredPeak> MeasureAll(const analysis::PeakInputs& inputs,
                                     std::span<const analysis::Peak> peaks) {
    const double shift = inputs.currentShift.value();
    const std::span<const DataPoint> points = inputs.points;
    std::vector<MeasuredPeak> out;
    out.reserve(peaks.size());
    std::vector<analysis::PeakSpan> spans;
    // One peak with an index outside the points turns the valley search off for the whole run, and
    // every peak keeps its result from Measure.
    bool inRange = !points.empty();
    for (const analysis::Peak& peak : peaks) {
        out.push_back(Measure(peak, points, shift));
        inRange = inRange && peak.largestSample < points.size() && peak.firstSample < points.size();
        // The last field is the peak's direction, -1 for one that goes down.
        spans.push_back(
            {peak.firstSample, peak.largestSample, peak.largestSample, peak.height < 0 ? -1 : 1});
    }
    if (!inRange || peaks.empty())
        return out;
    // The shifted currents exactly as the analysis uses them.
    std::vector<double> t(points.size()), y(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        t[i] = analysis::StoredTime(points[i]);
        y[i] = analysis::RoundToStoredPrecision(analysis::StoredCurrent(points[i]) + shift);
    }
    const auto valleys = analysis::FindValleys(t, y, spans, inputs.peakWidth.value());
    // Spans were added in the order of the peaks, so index k means the same peak in `out`, `peaks`
    // and `valleys`.
    for (std::size_t k = 0; k < out.size(); ++k) {
        MeasuredPeak& m = out[k];
        const analysis::Valleys& v = valleys[k];
        const double tl = t[v.left], tr = t[v.right];
        // The area stays the report's window; under it lies the baseline from ta to tb.
        const double ta = t[peaks[k].areaFirst], tb = t[peaks[k].areaLast];
        // The line is fixed by the valleys at tl and tr but read at the peak's time here, and at
        // the ends of the area window below.
        m.heightAboveBaseline = m.height - v.At(tl, tr, m.time);
        m.areaAboveBaseline = m.area - (v.At(tl, tr, ta) + v.At(tl, tr, tb)) / 2 * (tb - ta);
        m.startTime = tl;
        m.endTime = tr;
        m.startLevel = v.leftLevel;
        m.endLevel = v.rightLevel;
    }
    return out;
}

bool MeasurePeaks(const analysis::PeakInputs& inputs, std::vector<MeasuredPeak>& peaks,
                  std::string& error) {
    // Emptied first, so a failed analysis leaves no peaks from an earlier call.
    peaks.clear();
    analysis::PeakScanner scanner(inputs);
    analysis::Peak peak;
    std::vector<analysis::Peak> found;
    for (;;) {
        switch (scanner.Next(peak)) {
        case analysis::PeakScanner::Step::peak:
            found.push_back(peak);
            break;
        case analysis::PeakScanner::Step::end:
            // Measured only once the scan has ended, as each peak's valleys depend on its
            // neighbours.
            peaks = MeasureAll(inputs, found);
            return true;
        case analysis::PeakScanner::Step::calculationError:
            error = analysis::calculationErrorText;
            return false;
        }
    }
}

const char* DetectionName(Detection detection) {
    return detection == Detection::report ? "report" : "baseline";
}

const char* DetectionTitle(Detection detection) {
    return detection == Detection::report ? "As the report (axis cut-off)"
                                          : "Above the run's baseline";
}

bool MeasurePeaks(const analysis::PeakInputs& inputs, Detection detection,
                  std::vector<MeasuredPeak>& peaks, std::string& error) {
    // Only this branch can return false or write to `error`.
    if (detection == Detection::report)
        return MeasurePeaks(inputs, peaks, error);
    peaks = FindTrackedPeaks(inputs.points, inputs.currentShift.value(), inputs.peakWidth.value());
    return true;
}

} // namespace quantification

#include "quantification/measured_peaks.h"

#include "quantification/tracked_peaks.h"

namespace quantification {

MeasuredPeak Measure(const analysis::Peak& peak, std::span<const DataPoint> points, double shift) {
    MeasuredPeak m;
    m.time = peak.time;
    m.height = peak.height;
    m.area = peak.area;
    const std::size_t a = peak.areaFirst, b = peak.areaLast;
    if (points.empty() || b >= points.size() || a > b) {
        m.heightAboveBaseline = m.height;
        m.areaAboveBaseline = m.area;
        return m;
    }
    // The shifted currents exactly as the analysis uses them.
    const double ta = analysis::StoredTime(points[a]), tb = analysis::StoredTime(points[b]);
    const double ya = analysis::RoundToStoredPrecision(analysis::StoredCurrent(points[a]) + shift);
    const double yb = analysis::RoundToStoredPrecision(analysis::StoredCurrent(points[b]) + shift);
    const double atPeak = tb > ta ? ya + (yb - ya) * (m.time - ta) / (tb - ta) : ya;
    m.startTime = ta;
    m.endTime = tb;
    m.startLevel = ya;
    m.endLevel = yb;
    m.heightAboveBaseline = m.height - atPeak;
    m.areaAboveBaseline = m.area - (ya + yb) / 2 * (tb - ta);
    return m;
}

bool MeasurePeaks(const analysis::PeakInputs& inputs, std::vector<MeasuredPeak>& peaks,
                  std::string& error) {
    peaks.clear();
    analysis::PeakScanner scanner(inputs);
    analysis::Peak peak;
    const double shift = inputs.currentShift.value();
    for (;;) {
        switch (scanner.Next(peak)) {
        case analysis::PeakScanner::Step::peak:
            peaks.push_back(Measure(peak, inputs.points, shift));
            break;
        case analysis::PeakScanner::Step::end:
            return true;
        case analysis::PeakScanner::Step::calculationError:
            peaks.clear();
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
    if (detection == Detection::report)
        return MeasurePeaks(inputs, peaks, error);
    peaks = FindTrackedPeaks(inputs.points, inputs.currentShift.value(), inputs.peakWidth.value());
    return true;
}

} // namespace quantification

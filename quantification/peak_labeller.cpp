#include "quantification/peak_labeller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "quantification/measured_peaks.h"
#include "quantification/quantification_text.h"

namespace quantification {

std::string ConcentrationCell(const PeakLabel& label) {
    // Exclusion is tested first, so an excluded peak shows no figure even if one was computed.
    if (label.excluded)
        return excludedFlag;
    if (!label.concentration)
        return label.flag;
    std::string cell = FormatFigure(*label.concentration);
    if (!label.flag.empty())
        cell += " (" + label.flag + ")";
    return cell;
}

SampleListLabeller::Measuring
SampleListLabeller::MeasuringOf(const analysis::PeakInputs& inputs) const {
    Measuring m{settings_, inputs, ReadListsCurve(list_, dataFile_ ? dataFile_() : std::string())};
    if (m.curve.curve)
        m.remeasured = MeasureRunAsCurve(m.settings, m.inputs, *m.curve.curve);
    return m;
}

std::optional<std::vector<analysis::Peak>>
SampleListLabeller::OwnPeaks(const analysis::PeakInputs& inputs) const {
    if (list_.rows.empty())
        return std::nullopt;
    const Measuring how = MeasuringOf(inputs);
    // The report's detection with the report's settings: the rows are the report's peaks.
    if (how.settings.detection == Detection::report && !how.remeasured)
        return std::nullopt;
    const QuantifySettings& settings = how.settings;
    std::vector<MeasuredPeak> measured;
    std::string error;
    if (!MeasurePeaks(how.inputs, settings.detection, measured, error))
        return std::nullopt;
    std::vector<analysis::Peak> peaks;
    peaks.reserve(measured.size());
    for (const MeasuredPeak& m : measured) {
        analysis::Peak p;
        p.time = m.time;
        // As the window's injection table gives them: above the baseline when the response is.
        p.height = settings.aboveBaseline ? m.heightAboveBaseline : m.height;
        p.area = settings.aboveBaseline ? m.areaAboveBaseline : m.area;
        p.closed = true;
        peaks.push_back(p);
    }
    return peaks;
}

std::optional<analysis::PeakLabelColumns>
SampleListLabeller::Label(const analysis::PeakInputs& inputs,
                          std::span<const analysis::Peak> peaks) const {
    if (list_.rows.empty())
        return std::nullopt;
    const Measuring how = MeasuringOf(inputs);
    const QuantifySettings& settings = how.settings;
    std::vector<MeasuredPeak> measured;
    std::string error;
    if (settings.detection == Detection::report && !how.remeasured) {
        measured = MeasureAll(how.inputs, peaks);
    } else if (!MeasurePeaks(how.inputs, settings.detection, measured, error)) {
        return std::nullopt;
    }
    const std::vector<Injection>* injections =
        injections_ && *injections_ ? &**injections_ : nullptr;
    SampleList list = list_;
    if (!injections) {
        // While the run goes on, the rows beyond the peaks found so far are still to come:
        // they make no warning yet (the window, after the run, judges the whole list). By
        // injection, the rows not injected yet simply have no peak.
        std::size_t counted =
            measured.size() - std::min(measured.size(), settings.excludedPeaks.size());
        std::size_t keep = 0;
        for (; keep < list.rows.size() && counted > 0; ++keep)
            if (!list.rows[keep].excluded)
                --counted;
        list.rows.resize(std::max<std::size_t>(keep, 1));
    }
    const Quantification q =
        QuantifyWithListsCurve(measured, list, settings, injections, how.curve);
    // A list that names a curve which cannot be used says so where the concentrations stand.
    const bool curveUnusable = !q.fit.valid && !list_.curve.empty();
    if (!q.fit.valid && !curveUnusable)
        return std::nullopt;
    const std::vector<PeakLabel> labels = LabelsOf(q, measured.size());
    // Each of the table's peaks takes the label of the quantification's peak at its time
    // (within half a peak width); one the quantification did not find has none.
    const double reach = how.inputs.peakWidth.value() / 2;
    analysis::PeakLabelColumns columns;
    columns.unit = list_.unit;
    std::size_t k = 0;
    for (const analysis::Peak& peak : peaks) {
        while (k + 1 < measured.size() && std::fabs(measured[k + 1].time - peak.time) <=
                                              std::fabs(measured[k].time - peak.time))
            ++k;
        if (k < measured.size() && std::fabs(measured[k].time - peak.time) <= reach) {
            columns.names.push_back(labels[k].name);
            const PeakLabel& label = labels[k];
            columns.amounts.push_back(curveUnusable && label.type == SampleType::sample &&
                                              !label.excluded
                                          ? q.fit.reason
                                          : ConcentrationCell(label));
        } else {
            columns.names.emplace_back();
            columns.amounts.emplace_back(notFoundText);
        }
    }
    return columns;
}

} // namespace quantification

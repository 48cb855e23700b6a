#include "quantification/peak_labeller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "quantification/injection_assignment.h"
#include "quantification/measured_peaks.h"
#include "quantification/quantification_text.h"

namespace quantification {

std::string ConcentrationCell(const PeakLabel& label) {
    if (label.excluded)
        return excludedFlag;
    if (!label.concentration)
        return label.flag;
    std::string cell = FormatFigure(*label.concentration);
    if (!label.flag.empty())
        cell += " (" + label.flag + ")";
    return cell;
}

std::optional<std::vector<analysis::Peak>>
SampleListLabeller::OwnPeaks(const analysis::PeakInputs& inputs) const {
    if (list_.rows.empty() || settings_.detection == Detection::report)
        return std::nullopt;
    std::vector<MeasuredPeak> measured;
    std::string error;
    if (!MeasurePeaks(inputs, settings_.detection, measured, error))
        return std::nullopt;
    std::vector<analysis::Peak> peaks;
    peaks.reserve(measured.size());
    for (const MeasuredPeak& m : measured) {
        analysis::Peak p;
        p.time = m.time;
        // As the window's injection table gives them: above the baseline when the response is.
        p.height = settings_.aboveBaseline ? m.heightAboveBaseline : m.height;
        p.area = settings_.aboveBaseline ? m.areaAboveBaseline : m.area;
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
    std::vector<MeasuredPeak> measured;
    std::string error;
    if (settings_.detection == Detection::report) {
        measured = MeasureAll(inputs, peaks);
    } else if (!MeasurePeaks(inputs, settings_.detection, measured, error)) {
        return std::nullopt;
    }
    std::vector<PeakLabel> labels;
    if (injections_ && *injections_) {
        // By injection, the rows not injected yet simply have no peak.
        const Quantification q = QuantifyByInjection(measured, list_, settings_, **injections_);
        if (!q.fit.valid)
            return std::nullopt;
        labels = LabelsOf(q, measured.size());
    } else {
        // While the run goes on, the rows beyond the peaks found so far are still to come:
        // they make no warning yet (the window, after the run, judges the whole list).
        SampleList list = list_;
        std::size_t counted =
            measured.size() - std::min(measured.size(), settings_.excludedPeaks.size());
        std::size_t keep = 0;
        for (; keep < list.rows.size() && counted > 0; ++keep)
            if (!list.rows[keep].excluded)
                --counted;
        list.rows.resize(std::max<std::size_t>(keep, 1));
        const Quantification q = Quantify(measured, list, settings_);
        if (!q.fit.valid)
            return std::nullopt;
        labels = LabelsOf(q, measured.size());
    }
    // Each of the table's peaks takes the label of the quantification's peak at its time
    // (within half a peak width); one the quantification did not find has none.
    const double reach = inputs.peakWidth.value() / 2;
    analysis::PeakLabelColumns columns;
    columns.unit = list_.unit;
    std::size_t k = 0;
    for (const analysis::Peak& peak : peaks) {
        while (k + 1 < measured.size() && std::fabs(measured[k + 1].time - peak.time) <=
                                              std::fabs(measured[k].time - peak.time))
            ++k;
        if (k < measured.size() && std::fabs(measured[k].time - peak.time) <= reach) {
            columns.names.push_back(labels[k].name);
            columns.amounts.push_back(ConcentrationCell(labels[k]));
        } else {
            columns.names.emplace_back();
            columns.amounts.emplace_back(notFoundText);
        }
    }
    return columns;
}

} // namespace quantification

/*
 * Supplies names and concentrations for the live peak table. Label measures the given peaks,
 * checks that the standards give a valid fit, and then fills both columns from the labels, with
 * ConcentrationCell writing each amount.
 */
#include "quantification/peak_labeller.h"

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

std::optional<analysis::PeakLabelColumns>
SampleListLabeller::Label(const analysis::PeakInputs& inputs,
                          std::span<const analysis::Peak> peaks) const {
    if (list_.rows.empty())
        return std::nullopt;
    const double shift = inputs.currentShift.value();
    std::vector<MeasuredPeak> measured;
    measured.reserve(peaks.size());
    for (const analysis::Peak& peak : peaks)
        measured.push_back(Measure(peak, inputs.points, shift));
    // This quantification serves only to test the fit; returning nothing here keeps half-filled
    // columns out of the table.
    if (!Quantify(measured, list_, settings_).fit.valid)
        return std::nullopt;
    analysis::PeakLabelColumns columns;
    columns.unit = list_.unit;
    for (const PeakLabel& label : LabelPeaks(measured, list_, settings_)) {
        // Both columns grow together, so the same index means the same peak in each.
        columns.names.push_back(label.name);
        columns.amounts.push_back(ConcentrationCell(label));
    }
    return columns;
}

} // namespace quantification

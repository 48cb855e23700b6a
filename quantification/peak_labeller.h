#pragma once
// The live peak table's sample and concentration columns: each peak with the name of its
// row in the run's sample list and its concentration, by the same computation as the
// Quantification window (the same peaks measured the same way, the window's detection,
// response, model and excluded peaks). With a list and the window's own detection (above the
// run's baseline), the table's rows are the quantification's peaks, their heights and areas
// as the window measures them; with the report's detection the rows stay the report's
// peaks, each taking the label of the quantification's peak at its time, and one the
// quantification's detection did not find says so. A list that names a stored curve is read
// off it as in the window (measured as the curve was, its check standards judged); one that
// cannot be read says so in every sample's concentration cell, and nothing is read off any
// other curve. No columns without a sample list, or while the standards give no curve;
// without a list the table is the report's.

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "analysis/peak_labels.h"
#include "quantification/injection_assignment.h"
#include "quantification/lists_curve.h"
#include "quantification/quantify.h"
#include "quantification/sample_list.h"

namespace quantification {

inline constexpr const char* notFoundText = "not a quantified peak";

class SampleListLabeller : public analysis::PeakLabeller {
public:
    // Both are read at every call, so changes made in the window count from the next one.
    // With `injections` (read at every call too), the peaks go to the rows by injection, as
    // in the window. `dataFile` names the run's file (empty while it has none): the list's
    // curve is named relative to its folder.
    SampleListLabeller(const SampleList& list, const QuantifySettings& settings,
                       const std::optional<std::vector<Injection>>* injections = nullptr,
                       std::function<std::string()> dataFile = {})
        : list_(list), settings_(settings), injections_(injections),
          dataFile_(std::move(dataFile)) {}

    std::optional<analysis::PeakLabelColumns>
    Label(const analysis::PeakInputs& inputs, std::span<const analysis::Peak> peaks) const override;
    std::optional<std::vector<analysis::Peak>>
    OwnPeaks(const analysis::PeakInputs& inputs) const override;

private:
    // The settings and peak inputs as the window measures the run: with the list's curve's.
    struct Measuring {
        QuantifySettings settings;
        analysis::PeakInputs inputs;
        ListsCurve curve;
        bool remeasured = false; // the curve's detection or peak settings are not the table's
    };
    Measuring MeasuringOf(const analysis::PeakInputs& inputs) const;

    const SampleList& list_;
    const QuantifySettings& settings_;
    const std::optional<std::vector<Injection>>* injections_;
    std::function<std::string()> dataFile_;
};

// The concentration cell of one peak: the figure as the window shows it, "excluded" for an
// excluded peak or row, the flag alone where there is no figure ("no row"), the figure
// with its flag in brackets otherwise ("0.0123 (below LOQ)").
std::string ConcentrationCell(const PeakLabel& label);

} // namespace quantification

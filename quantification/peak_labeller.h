#pragma once
// The live peak table's sample and concentration columns: each peak with the name of its
// row in the run's sample list and its concentration, by the same computation as the
// Quantification window (the same peaks measured the same way, the window's detection,
// response, model and excluded peaks). With a list and the window's own detection (above the
// run's baseline), the table's rows are the quantification's peaks, their heights and areas
// as the window measures them; with the report's detection the rows stay the report's
// peaks, each taking the label of the quantification's peak at its time, and one the
// quantification's detection did not find says so. No columns without a sample list, or
// while the standards give no curve; without a list the table is the report's.

#include <optional>
#include <span>

#include "analysis/peak_labels.h"
#include "quantification/injection_assignment.h"
#include "quantification/quantify.h"
#include "quantification/sample_list.h"

namespace quantification {

inline constexpr const char* notFoundText = "not a quantified peak";

class SampleListLabeller : public analysis::PeakLabeller {
public:
    // Both are read at every call, so changes made in the window count from the next one.
    // With `injections` (read at every call too), the peaks go to the rows by injection, as
    // in the window.
    SampleListLabeller(const SampleList& list, const QuantifySettings& settings,
                       const std::optional<std::vector<Injection>>* injections = nullptr)
        : list_(list), settings_(settings), injections_(injections) {}

    std::optional<analysis::PeakLabelColumns>
    Label(const analysis::PeakInputs& inputs, std::span<const analysis::Peak> peaks) const override;
    std::optional<std::vector<analysis::Peak>>
    OwnPeaks(const analysis::PeakInputs& inputs) const override;

private:
    const SampleList& list_;
    const QuantifySettings& settings_;
    const std::optional<std::vector<Injection>>* injections_;
};

// The concentration cell of one peak: the figure as the window shows it, "excluded" for an
// excluded peak or row, the flag alone where there is no figure ("no row"), the figure
// with its flag in brackets otherwise ("0.0123 (below LOQ)").
std::string ConcentrationCell(const PeakLabel& label);

} // namespace quantification

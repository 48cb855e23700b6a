#pragma once
// Columns a table of peaks can take beside its own: the sample name and concentration of each
// peak, given by whoever knows the run's sample list and calibration. The analysis declares
// only what it asks for; the labels are made elsewhere (the quantification provides them).

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/peak_analysis.h"

namespace analysis {

struct PeakLabelColumns {
    std::string unit;                 // the concentration column's unit, shown in brackets
    std::vector<std::string> names;   // one per peak, in the order given
    std::vector<std::string> amounts; // the concentration, or why there is none
};

class PeakLabeller {
public:
    virtual ~PeakLabeller() = default;
    // The columns for these peaks of the points in `inputs`; none when there is nothing to
    // show (no sample list, or no calibration that can be computed): the table is then the
    // report's as it is.
    virtual std::optional<PeakLabelColumns> Label(const PeakInputs& inputs,
                                                  std::span<const Peak> peaks) const = 0;
    // The peaks a table lists in place of the report's, when the labeller finds them its own
    // way (a sample list names the peaks of its own detection, not the report's); none: the
    // table's rows are the report's peaks. Each has its time, height and area.
    virtual std::optional<std::vector<Peak>> OwnPeaks(const PeakInputs& inputs) const {
        (void)inputs;
        return std::nullopt;
    }
};

// The report's table of `peaks` with the two columns "Sample" and "Concentration" after
// its own, within the same length limit.
std::string LabelledPeakTable(const PeakInputs& inputs, std::span<const Peak> peaks,
                              const PeakLabelColumns& columns);

} // namespace analysis

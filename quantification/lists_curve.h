#pragma once
// The stored curve a sample list names (its column "curve"), read and used the one way the
// Quantification window and the live peak table both use it: read again for every
// computation (a few hundred bytes), so a file replaced beside the run is seen; the run
// measured as the curve was; a curve that cannot be read said, and nothing read off any
// curve then.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/peak_analysis.h"
#include "quantification/injection_assignment.h"
#include "quantification/measured_peaks.h"
#include "quantification/quantify.h"
#include "quantification/sample_list.h"
#include "quantification/stored_curve.h"

namespace quantification {

struct ListsCurve {
    std::optional<StoredCurve> curve; // the list names one and it was read
    std::string error;                // the list names one that cannot be read: why
};

// The curve `list` names, beside the data file `dataFileName` (empty: an unsaved run, the
// current folder); nothing when it names none.
ListsCurve ReadListsCurve(const SampleList& list, const std::string& dataFileName);

// The run measured as the curve was: the settings (MeasureAsCurve) and the peak inputs' width,
// cut-off and height method. True when the peaks are others than before (another detection
// or peak setting): the exclusions made among the old ones are then cleared.
bool MeasureRunAsCurve(QuantifySettings& settings, analysis::PeakInputs& peaks,
                       const StoredCurve& curve);

// The quantification of `peaks` with the list's curve, by injection when there are
// `injections`; a curve that cannot be read is the first warning.
Quantification QuantifyWithListsCurve(std::span<const MeasuredPeak> peaks, const SampleList& list,
                                      const QuantifySettings& settings,
                                      const std::vector<Injection>* injections,
                                      const ListsCurve& curve);

} // namespace quantification

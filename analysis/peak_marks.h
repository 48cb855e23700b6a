#pragma once
// The peaks of a trace as the graph marks them (core/peak_mark.h), found by the report's own
// scan with the report's settings, so a mark's number is the table's peak number.

#include <cstddef>
#include <vector>

#include "analysis/peak_analysis.h"
#include "core/peak_mark.h"

namespace analysis {

// The mark of a peak numbered `number` whose scan ended at point `endIndex` (the point that
// closed it, or the last point).
PeakMark MarkOf(const PeakInputs& inputs, const Peak& peak, std::size_t endIndex, int number);

// Every peak of the points, as the report lists them, its baseline from the valley before
// its rise to the valley after its return (analysis/peak_valleys.h); a degenerate fit ends
// the list there (the report shows "Calculation error" and no peak for such a trace). With
// `closedOnly`, a last peak whose line is not yet final is left out (one still above the end
// threshold, or one whose valley after it may still come): during a run it is marked then.
std::vector<PeakMark> PeakMarksOf(const PeakInputs& inputs, bool closedOnly = false);

} // namespace analysis

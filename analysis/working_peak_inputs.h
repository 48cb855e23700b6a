#pragma once
// The analysis of the data on screen with the settings of this moment: the report's peak
// width, cut-off level and height method from the working options, the working shift and
// axes. The live peak table and the graph's peak marks both read the peaks through it.

#include "analysis/peak_analysis.h"
#include "datafile/document.h"
#include "settings/settings.h"

namespace analysis {

inline PeakInputs WorkingPeakInputs(const Settings& s, const Document& d) {
    PeakInputs in;
    in.points = d.points().points();
    in.currentShift = s.parameters().currentShift;
    in.timeRange = s.timeAxis();
    in.currentRange = s.currentAxis();
    in.peakWidth = s.options().peakWidth;
    in.cutOffLevel = s.options().cutOffLevel;
    in.method = s.options().peakHeightMethod.get();
    return in;
}

} // namespace analysis

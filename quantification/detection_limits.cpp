/*
 * Converts the limit conventions to and from their names, and replaces a fit's LOD and LOQ with
 * figures from the scatter of blank readings.
 */
#include "quantification/detection_limits.h"

#include <cmath>

namespace quantification {

const char* LodMethodName(LodMethod method) {
    return method == LodMethod::blanks ? "blanks" : "syx";
}

std::optional<LodMethod> LodMethodFromName(const std::string& name) {
    // Matching through LodMethodName keeps both directions in step.
    for (LodMethod m : {LodMethod::residual, LodMethod::blanks})
        if (name == LodMethodName(m))
            return m;
    return std::nullopt;
}

bool UseBlankLimits(CalibrationFit& fit, std::span<const double> blankResponses) {
    if (!fit.valid || fit.coefficients.size() < 2 || blankResponses.size() < minimumBlanks)
        return false;
    const ReplicateFigures blanks = Replicates(blankResponses);
    // The sign is dropped so that a falling curve still gives positive limits.
    const double slope = std::fabs(fit.coefficients[1]);
    // With a blank SD of 0.02 and a slope of 0.5, LOD is 0.12 and LOQ 0.4.
    fit.lod = 3 * *blanks.sd / slope;
    fit.loq = 10 * *blanks.sd / slope;
    return true;
}

} // namespace quantification

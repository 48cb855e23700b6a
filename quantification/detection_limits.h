#pragma once
// Limits of detection and quantification. Two conventions are in use: from the curve's own
// scatter, LOD = 3.3 s(y/x) / slope and LOQ = 10 s(y/x) / slope (the fit's figures), or from
// replicate blanks, LOD = 3 SD(blanks) / slope and LOQ = 10 SD(blanks) / slope, the slope
// being the curve's at zero. The blanks' convention needs at least three blank readings.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "quantification/regression.h"

namespace quantification {

enum class LodMethod { residual, blanks };

const char* LodMethodName(LodMethod method); // "syx", "blanks"
std::optional<LodMethod> LodMethodFromName(const std::string& name);

inline constexpr std::size_t minimumBlanks = 3;

// Sets the fit's LOD and LOQ from the blanks' responses; false (the fit unchanged) on an
// invalid curve or with fewer than minimumBlanks responses.
bool UseBlankLimits(CalibrationFit& fit, std::span<const double> blankResponses);

} // namespace quantification

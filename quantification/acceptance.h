#pragma once
// Whether a calibration curve may be used: the acceptance criteria of common method
// validation practice, checked on every quantification. A curve outside them is "not
// accepted", with a sentence for each criterion it fails, and every concentration read off
// it carries the flag "curve not accepted".
//
//   - R^2 at least 0.995;
//   - each standard injection read back within 15 % of its known concentration, 20 % at the
//     lowest standard above zero (a blank is not judged: it has no relative error);
//   - the replicates of each standard with an RSD of their responses at most 15 %.
// A sample's own replicates with an RSD above the limit are flagged "RSD above the limit".
//
// The limits are kept in velmora.ini (group "quantification") and stated with every result.

#include <string>
#include <vector>

namespace quantification {

// A lack-of-fit p-value below this rejects the curve: "the model does not fit".
inline constexpr double lackOfFitAlpha = 0.05;

struct AcceptanceCriteria {
    double minR2 = 0.995;
    double backCalculationPercent = 15;
    double lowestBackCalculationPercent = 20;
    double maxRsdPercent = 15;
    friend bool operator==(const AcceptanceCriteria&, const AcceptanceCriteria&) = default;
};

inline constexpr const char* notAcceptedFlag = "curve not accepted";
inline constexpr const char* rsdFlag = "RSD above the limit";

// "R^2 >= 0.995, standards read back within 15 % (20 % at the lowest), replicate RSD <= 15 %"
std::string CriteriaText(const AcceptanceCriteria& criteria);

struct Quantification;
// Judges q's curve by q.settings.criteria: fills q.accepted and q.rejections and flags the
// concentrations read off a curve that is not accepted.
void JudgeCurve(Quantification& q);

} // namespace quantification

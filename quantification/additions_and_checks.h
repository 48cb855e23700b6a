#pragma once
// The two parts of a quantification that do not read samples off the run's own curve:
// samples by standard addition, each off its own line, and check standards that prove a
// curve (most of all a stored one) still holds. Quantify calls them.

#include <set>
#include <string>
#include <vector>

#include "quantification/quantify.h"

namespace quantification {

// The names of the samples that have additions in the list.
std::set<std::string> SamplesWithAdditions(const SampleList& list);

// The result of a sample with additions from its injections that count: its own rows at
// an added concentration of zero, its additions at theirs.
ReplicateResult AdditionResult(const std::string& name,
                               const std::vector<const InjectionResult*>& lines);

// Each check standard's mean found against its known concentration: one beyond the
// tolerance makes a warning, sets checkOutOfTolerance and flags every sample read off the
// curve. A stored curve without any check standard is said in a warning.
void JudgeChecks(Quantification& q);

} // namespace quantification

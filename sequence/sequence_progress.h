#pragma once
// What the status strip says while a sequence runs: the row being measured and the time to
// the next injection, in whole seconds, so the text changes at most once a second.
//   "Row 1 of 8 (S1): injection in 5 s"                       before the first injection
//   "Row 3 of 8 (S3); next injection in 12 s"
//   "Row 3 of 8 (S3), injection 2 of 3; next injection in 12 s"  with replicate injections
//   "Row 8 of 8 (C): waiting for the baseline"                 after the last injection
// Empty once the sequence has ended. The moments are the run's seconds: a paused run holds
// the countdown.

#include <string>

#include "sequence/sequence_engine.h"

namespace sequence {

std::string ProgressText(const SequenceEngine& engine, double runSeconds);

} // namespace sequence

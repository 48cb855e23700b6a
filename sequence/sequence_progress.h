#pragma once
// What the status strip says while a sequence runs: the row being measured and the time to
// the next injection, in whole seconds, so the text changes at most once a second.
//   "Row 1 of 8 (S1): injection in 5 s"                       before the first injection
//   "Row 3 of 8 (S3); next injection in 12 s"
//   "Row 3 of 8 (S3), injection 2 of 3; next injection in 12 s"  with replicate injections
//   "Row 8 of 8 (C): waiting for the baseline"                 after the last injection
// A row's name longer than nameShownAtMost characters is cut short with an ellipsis, so even
// the text of a replicate injection fits the strip of a window of the program's size (1024
// pixels wide). Empty once the sequence has ended. The moments are the run's seconds: a
// paused run holds the countdown.

#include <cstddef>
#include <string>

#include "sequence/sequence_engine.h"

namespace sequence {

inline constexpr std::size_t nameShownAtMost = 12;

std::string ProgressText(const SequenceEngine& engine, double runSeconds);

} // namespace sequence

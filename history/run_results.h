#pragma once
// A run's quantification as the history keeps it: one result per injection (its row's name,
// its response, the concentration found, its flags), the curve with its figures and its
// acceptance, and every setting used. The window's Save and velmora-tool history import both
// record a run's results this way.

#include "history/history_record.h"
#include "quantification/quantify.h"

namespace history {

void AddQuantification(RunEntry& run, const quantification::Quantification& q);

} // namespace history

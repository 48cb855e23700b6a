#pragma once
// Peaks given by injection: when the run's injections are known (datafile/injection_record.h), each
// row takes the peak that rises in its own injection window, from its injection to the next
// one (the last to the end of the run). A peak belongs to the window its maximum lies in: the
// maximum comes a transport time after the valve has turned, and well before the next
// injection in any sequence whose peaks return to the baseline; the valley before it may lie
// before the injection on a flat baseline.
//
// So one missing peak empties only its own row, and an extra one takes no row: no other row
// moves, where time order would shift every later row onto its neighbour's peak.
// - A window without a peak leaves its row (that injection's reading) "no peak".
// - A window with two peaks or more gives its row the first of them (the one a transport time
//   after the injection); the others are listed as unassigned, and the row's reading is
//   flagged "assignment uncertain" until one of them is excluded or the assignment confirmed.
// - A peak before the first injection has no row. An excluded peak takes no row, so
//   excluding the wrong one of two in a window leaves the row the other.
// - An excluded row keeps the peak of its window, shown excluded, counted nowhere.
// - Rows the run never injected (a sequence stopped early) have no peak and are named.
// - An injection naming a row the list lacks, or a row whose name has changed since the
//   injection, means the list is not the one the run injected: a warning names them and the
//   whole assignment is uncertain.
// - A row injected more than once (the sequence's replicate injections per row) has one reading
//   per injection, each the peak of its own window: the same figures as a list with the row
//   written that many times, one injection each. A window without a peak empties only that
//   reading, and the row's figures are flagged "a replicate without a peak"; a window with two
//   peaks flags only that reading "assignment uncertain". A last row injected fewer times than
//   every row before it (the run ended during it) is warned of.

#include <span>

#include "datafile/injection_record.h"
#include "quantification/quantify.h"

namespace quantification {

// The injections are the run's own record, kept beside its data file (datafile/).
using datafile::Injection;
using datafile::InjectionsFileName;
using datafile::InjectionsLoad;
using datafile::InjectionsText;
using datafile::LoadInjections;
using datafile::ParseInjections;
using datafile::SaveInjections;

// `peaks` in time order; they must outlive the result. The injections in any order. A stored
// curve and its file as for Quantify.
Quantification QuantifyByInjection(std::span<const MeasuredPeak> peaks, const SampleList& list,
                                   const QuantifySettings& settings,
                                   std::span<const Injection> injections,
                                   const StoredCurve* curve = nullptr,
                                   const std::string& curveFile = {});

} // namespace quantification

#pragma once
// The history as JSON and CSV, for velmora-tool history and whatever reads its output: a
// run's summary (the list), a whole run with its rows, results, printouts and events (show),
// everything (export). Texts are UTF-8; reals the shortest decimals that read back to the
// stored double. The run's JSON texts (parameters, quantification settings, curve) are
// embedded as the objects they are.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "history/store.h"

namespace history {

nlohmann::ordered_json SummaryJson(const RunSummary& run);
nlohmann::ordered_json EventJson(const Event& event);
nlohmann::ordered_json FileJson(const FileEntry& file);
nlohmann::ordered_json RunJson(const RunEntry& run);
// The run with its printouts and its events.
nlohmann::ordered_json RunWithEventsJson(Store& store, const RunEntry& run);

// Every run (oldest first), every other record and every event.
nlohmann::ordered_json ExportJson(Store& store);
// One line per row of a run's sample list and results (by position), with the run's fields.
std::string ExportCsv(Store& store);

} // namespace history

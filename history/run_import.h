#pragma once
// A run as the history records it, from its data file and its sidecars: what Save hands the
// history, and what velmora-tool history import reads for runs saved before the history.

#include <optional>
#include <string>

#include "history/history_record.h"
#include "settings/records.h"

namespace history {

// The ParameterRecord's fields as JSON (texts as UTF-8, reals as their shortest decimals).
std::string ParametersJson(const ParameterRecord& parameters);

// The run of the file at `path`: its bytes' SHA-256, its parameters, its name ("Name:") as
// the method, its sample list (run1.samples.csv) and quantification settings
// (run1.quantification.json) when it has them; saved at the file's modification time. The
// key, operator and machine are left for the writer. Nothing when the file, or a sidecar that
// is there, cannot be read: `error` says which and why.
std::optional<RunEntry> RunFromFile(const std::string& path, std::string& error);

} // namespace history

/*
 * Builds a run record from a data file and the two sidecars that may lie beside it. The file is
 * read once into memory, and those bytes are both parsed and hashed; the sample list and the
 * quantification settings are then added. A sidecar that is absent leaves its fields empty, while
 * one that is there but cannot be read gives up the whole run with an error, so no partial record
 * gets out.
 */
#include "history/run_import.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "core/csv.h"
#include "core/file_io.h"
#include "datafile/data_file.h"
#include "history/sha256.h"
#include "quantification/quantification_sidecar.h"
#include "quantification/sample_list.h"

namespace history {

namespace {

// The fixed texts are Latin-1, and the strict dump in ParametersJson throws on bytes that are not
// UTF-8, so each text has to pass through here first.
template <std::size_t N> std::string Utf8(const FixedText<N>& text) {
    return Latin1ToUtf8(text.str());
}

// Empty when the file cannot be examined. Nanoseconds are cut to milliseconds, not rounded:
// 123999999 gives 123.
std::string ModificationTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return UtcText(st.st_mtim.tv_sec, static_cast<int>(st.st_mtim.tv_nsec / 1000000));
}

} // namespace

std::string ParametersJson(const ParameterRecord& p) {
    nlohmann::json j = nlohmann::json::object();
    j["dateText"] = Utf8(p.dateText);
    j["timeText"] = Utf8(p.timeText);
    j["nameText"] = Utf8(p.nameText);
    j["operatorText"] = Utf8(p.operatorText);
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& line : p.descriptionLines)
        lines.push_back(Utf8(line));
    j["descriptionLines"] = lines;
    j["timeAxisLower"] = Utf8(p.timeAxisLower);
    j["timeAxisUpper"] = Utf8(p.timeAxisUpper);
    j["currentAxisLower"] = Utf8(p.currentAxisLower);
    j["currentAxisUpper"] = Utf8(p.currentAxisUpper);
    j["potentialText"] = Utf8(p.potentialText);
    j["currentShift"] = p.currentShift.value();
    j["damping"] = p.damping.get();
    j["period"] = p.period.value();
    // nlohmann's default object keeps its keys sorted, so the order of the assignments above does
    // not affect the text.
    return j.dump();
}

std::optional<RunEntry> RunFromFile(const std::string& path, std::string& error) {
    const ReadResult read = ReadWholeFile(path, datafile::maxFileSize + 1);
    if (read.status != ReadStatus::Ok) {
        error = read.status == ReadStatus::Missing ? path + ": No such file or directory"
                                                   : read.error.message();
        return std::nullopt;
    }
    const DataFileLoad load = ParseDataFile(read.bytes.data(), read.bytes.size(), path);
    if (!load.ok()) {
        error = load.error.message();
        return std::nullopt;
    }
    RunEntry run;
    run.path = path;
    // Hashing the bytes already in memory keeps the hash and the parameters about the same
    // content, even if the file is replaced meanwhile.
    run.sha256 = Sha256Hex({reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()});
    run.savedAt = ModificationTime(path);
    const ParameterRecord& p = load.contents->parameters;
    run.parameters = ParametersJson(p);
    run.method = Utf8(p.nameText);

    const std::string listPath = quantification::SampleListFileName(path);
    const quantification::SampleListLoad list = quantification::LoadSampleList(listPath);
    // Two cases refuse the run: the list could not be read, or it was read but gave no list. A
    // missing file is neither and passes on.
    if (list.status == ReadStatus::Failed || (list.status == ReadStatus::Ok && !list.list)) {
        error = list.error;
        return std::nullopt;
    }
    if (list.list) {
        run.unit = list.list->unit;
        for (const quantification::SampleRow& row : list.list->rows)
            run.samples.push_back({row.name, quantification::SampleTypeName(row.type),
                                   row.concentration, row.excluded});
    }
    const std::string settingsPath = quantification::SettingsFileName(path);
    const quantification::SettingsLoad settings =
        quantification::LoadSettings(settingsPath, quantification::QuantifySettings{});
    if (settings.status == ReadStatus::Failed) {
        error = settings.error;
        return std::nullopt;
    }
    // Without settings the text stays empty, which keeps such a run apart from one whose settings
    // were saved.
    if (settings.settings)
        run.quantification = quantification::SettingsText(*settings.settings);
    return run;
}

} // namespace history

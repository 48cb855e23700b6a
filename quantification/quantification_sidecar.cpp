/*
 * Turns the quantification settings into JSON text and back, and into the CSV columns and the
 * single line that go with the results. SaveSettings writes what SettingsText builds; LoadSettings
 * has ParseSettings read a file's text over the caller's defaults. Peaks are counted from 0 in
 * memory and from 1 in every text, so each direction shifts by one. The words written and the
 * words accepted are kept in separate places and must be changed together, or a saved file is
 * refused when it is read again.
 */
#include "quantification/quantification_sidecar.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "analysis/peak_analysis.h"
#include "core/csv.h"

namespace quantification {

namespace {

using nlohmann::json;

// Any value other than calculatedMethod comes out as "maximum". Both words must stay in the list
// that ParseSettings accepts for "height_method".
const char* MethodName(std::uint16_t method) {
    return method == analysis::calculatedMethod ? "calculated" : "maximum";
}

// A key of `o` as a number, a word among `words` or a flag; false with the reason when it
// is there but of another kind.
bool Number(const json& o, const char* key, std::optional<double>& out, std::string& error) {
    // A missing key counts as success and leaves `out` as it was, which is how a default survives.
    // A key that is present but null is refused, since null is not a number.
    const auto it = o.find(key);
    if (it == o.end())
        return true;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        error = std::string("\"") + key + "\" is not a number";
        return false;
    }
    out = it->get<double>();
    return true;
}

bool Flag(const json& o, const char* key, bool& out, std::string& error) {
    const auto it = o.find(key);
    if (it == o.end())
        return true;
    if (!it->is_boolean()) {
        error = std::string("\"") + key + "\" is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool Word(const json& o, const char* key, std::initializer_list<const char*> words, int& out,
          std::string& error) {
    const auto it = o.find(key);
    if (it == o.end())
        return true;
    // The result is the word's position in the list, so "quadratic" among linear, origin,
    // quadratic gives 2. A value that is not a string matches no word and ends in the same error,
    // which lists the accepted words.
    int k = 0;
    for (const char* w : words) {
        if (it->is_string() && it->get<std::string>() == w) {
            out = k;
            return true;
        }
        ++k;
    }
    error = std::string("\"") + key + "\" is none of";
    for (const char* w : words)
        error += std::string(" '") + w + "'";
    return false;
}

} // namespace

std::string SettingsFileName(const std::string& dataFileName) {
    const std::string samples = SampleListFileName(dataFileName); // NAME.samples.csv
    // The sample list's name is reused so that both sidecars share one stem: "run1.samples.csv"
    // has 16 characters, the ending 12, and "run1" is left. This relies on SampleListFileName
    // always ending in ".samples.csv"; if that ending changes, it must change here as well.
    return samples.substr(0, samples.size() - std::string_view(".samples.csv").size()) +
           ".quantification.json";
}

std::string SettingsText(const QuantifySettings& s) {
    json excluded = json::array();
    for (std::size_t p : s.excludedPeaks)
        excluded.push_back(p + 1);
    json o = json::object();
    o["detection"] = DetectionName(s.detection);
    // The optional settings are written only when they are set. Leaving the key out keeps "not
    // set" distinct from a number, and the reader then falls back on its own default.
    if (s.peakWidth)
        o["peak_width"] = *s.peakWidth;
    if (s.cutOffLevel)
        o["cut_off"] = *s.cutOffLevel;
    if (s.method)
        o["height_method"] = MethodName(*s.method);
    o["response"] = ResponseKindName(s.by);
    o["above_baseline"] = s.aboveBaseline;
    o["model"] = ModelName(s.model);
    o["weighting"] = WeightingName(s.weighting);
    o["lod_method"] = LodMethodName(s.lodMethod);
    o["excluded_peaks"] = excluded;
    o["assignment_confirmed"] = s.assignmentConfirmed;
    o["criteria"] = {{"min_r2", s.criteria.minR2},
                     {"back_calculation_percent", s.criteria.backCalculationPercent},
                     {"lowest_back_calculation_percent", s.criteria.lowestBackCalculationPercent},
                     {"max_rsd_percent", s.criteria.maxRsdPercent}};
    return o.dump(2) + "\n";
}

std::optional<QuantifySettings>
ParseSettings(std::string_view text, const QuantifySettings& defaults, std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and is reported like any other refusal.
    const json o = json::parse(text, nullptr, false);
    if (o.is_discarded() || !o.is_object()) {
        error = "not a JSON object of quantification settings";
        return std::nullopt;
    }
    // Work is done on a copy of the defaults, and each failure returns nullopt, so a half-read set
    // of settings never reaches the caller.
    QuantifySettings s = defaults;
    // The enums are carried as ints for Word to fill in, starting from the defaults. The word
    // lists below must therefore follow the order of the enumerators. `method` starts at -1
    // because the setting is optional and "not in the file" has to be told apart from both words.
    int detection = static_cast<int>(s.detection), by = static_cast<int>(s.by),
        model = static_cast<int>(s.model), method = -1, weighting = static_cast<int>(s.weighting);
    int lod = static_cast<int>(s.lodMethod);
    // The chain stops at the first key that fails, so `error` names that key and is not
    // overwritten by a later one.
    bool ok = Word(o, "detection", {"baseline", "report"}, detection, error) &&
              Word(o, "response", {"height", "area"}, by, error) &&
              Word(o, "model", {"linear", "origin", "quadratic"}, model, error) &&
              Word(o, "weighting", {"none", "1/x", "1/x2"}, weighting, error) &&
              Word(o, "lod_method", {"syx", "blanks"}, lod, error) &&
              Word(o, "height_method", {"maximum", "calculated"}, method, error) &&
              Number(o, "peak_width", s.peakWidth, error) &&
              Number(o, "cut_off", s.cutOffLevel, error) &&
              Flag(o, "above_baseline", s.aboveBaseline, error) &&
              Flag(o, "assignment_confirmed", s.assignmentConfirmed, error);
    // The presence check is needed before the lookup: operator[] on a const json object must not
    // be given a missing key.
    if (ok && o.contains("criteria")) {
        const json& c = o["criteria"];
        std::optional<double> v[4];
        ok = c.is_object() && Number(c, "min_r2", v[0], error) &&
             Number(c, "back_calculation_percent", v[1], error) &&
             Number(c, "lowest_back_calculation_percent", v[2], error) &&
             Number(c, "max_rsd_percent", v[3], error);
        if (!c.is_object())
            error = "\"criteria\" is not an object";
        // Each limit is replaced on its own, so a "criteria" object holding only "min_r2" leaves
        // the other three at their defaults.
        s.criteria.minR2 = v[0].value_or(s.criteria.minR2);
        s.criteria.backCalculationPercent = v[1].value_or(s.criteria.backCalculationPercent);
        s.criteria.lowestBackCalculationPercent =
            v[2].value_or(s.criteria.lowestBackCalculationPercent);
        s.criteria.maxRsdPercent = v[3].value_or(s.criteria.maxRsdPercent);
    }
    if (ok && o.contains("excluded_peaks")) {
        const json& e = o["excluded_peaks"];
        // A list in the file replaces the default exclusions instead of adding to them, so an
        // empty list excludes nothing, while a missing key keeps the defaults.
        s.excludedPeaks.clear();
        ok = e.is_array();
        for (std::size_t k = 0; ok && k < e.size(); ++k) {
            // Negative numbers, fractions and strings fail the type test, and 0 is refused because
            // subtracting 1 would wrap round to a huge index. [2, 7] is stored as 1 and 6. Whether
            // the run has that many peaks is not checked here.
            ok = e[k].is_number_unsigned() && e[k].get<std::uint64_t>() >= 1;
            if (ok)
                s.excludedPeaks.insert(static_cast<std::size_t>(e[k].get<std::uint64_t>() - 1));
        }
        if (!ok)
            error = "\"excluded_peaks\" is not a list of peak numbers from 1";
    }
    if (!ok)
        return std::nullopt;
    // The negated comparison would catch a NaN as well. The test looks at the merged value, so a
    // default width is held to the same rule as one from the file.
    if (s.peakWidth && !(*s.peakWidth > 0)) {
        error = "\"peak_width\" is not above zero";
        return std::nullopt;
    }
    // The casts are valid because each int is either the default's own value or a position in its
    // word list.
    s.detection = static_cast<Detection>(detection);
    s.by = static_cast<ResponseKind>(by);
    s.model = static_cast<Model>(model);
    s.weighting = static_cast<Weighting>(weighting);
    s.lodMethod = static_cast<LodMethod>(lod);
    // 1 is the position of "calculated" and 0 that of "maximum"; at -1 the default method stays.
    if (method >= 0)
        s.method = method == 1 ? analysis::calculatedMethod : analysis::maximumValueMethod;
    return s;
}

SettingsLoad LoadSettings(const std::string& path, const QuantifySettings& defaults) {
    // The lambda carries the caller's defaults into the parsing, so keys missing from the file
    // take their values from there.
    auto read = LoadSidecar<QuantifySettings>(path, 1 << 20, "quantification settings",
                                              [&](std::string_view text, std::string& error) {
                                                  return ParseSettings(text, defaults, error);
                                              });
    return {read.status, std::move(read.value), std::move(read.error)};
}

std::optional<FileError> SaveSettings(const std::string& path, const QuantifySettings& settings) {
    const std::string text = SettingsText(settings);
    return WriteFileAtomically(path, text.data(), text.size());
}

// The set of columns does not depend on which settings are present: an unset height method gives
// an empty cell, not a missing column, which keeps headings and values in step. The exclusions 1
// and 6 become "2 7".
std::vector<SettingColumn> SettingColumns(const QuantifySettings& s) {
    std::string excluded;
    for (std::size_t p : s.excludedPeaks)
        excluded += (excluded.empty() ? "" : " ") + std::to_string(p + 1);
    const auto yes = [](bool b) { return std::string(b ? "yes" : "no"); };
    return {{"detection", DetectionName(s.detection)},
            {"peak width [s]", CsvNumber(s.peakWidth)},
            {"cut-off [%]", CsvNumber(s.cutOffLevel)},
            {"height method", s.method ? MethodName(*s.method) : ""},
            {"response", ResponseKindName(s.by)},
            {"above baseline", yes(s.aboveBaseline)},
            {"model", ModelName(s.model)},
            {"weighting", WeightingName(s.weighting)},
            {"LOD from", LodMethodName(s.lodMethod)},
            {"excluded peaks", excluded},
            {"assignment confirmed", yes(s.assignmentConfirmed)},
            {"min r2", CsvNumber(s.criteria.minR2)},
            {"back-calculation [%]", CsvNumber(s.criteria.backCalculationPercent)},
            {"lowest back-calculation [%]", CsvNumber(s.criteria.lowestBackCalculationPercent)},
            {"max rsd [%]", CsvNumber(s.criteria.maxRsdPercent)}};
}

std::string SettingsLine(const QuantifySettings& s) {
    std::string line = std::string("Settings: peaks ") + DetectionTitle(s.detection);
    if (s.peakWidth)
        line += ", width " + CsvNumber(s.peakWidth) + " s";
    // Cut-off and height method are named only for the report's detection; with the other one they
    // are left out of the line even when set, though SettingColumns still lists them.
    if (s.detection == Detection::report) {
        if (s.cutOffLevel)
            line += ", cut-off " + CsvNumber(s.cutOffLevel) + " %";
        if (s.method)
            line += std::string(", height ") + MethodName(*s.method);
    }
    line += std::string("; response ") + ResponseKindName(s.by) +
            (s.aboveBaseline ? " above the baseline" : " as measured") + "; model " +
            ModelName(s.model) + ", weighting " + WeightingName(s.weighting) + "; LOD from " +
            LodMethodName(s.lodMethod) + "; excluded peaks ";
    if (s.excludedPeaks.empty())
        line += "none";
    // The flag puts a comma before every number but the first, so 1 and 6 read "2, 7". The loop
    // does nothing after "none".
    bool first = true;
    for (std::size_t p : s.excludedPeaks) {
        line += (first ? "" : ", ") + std::to_string(p + 1);
        first = false;
    }
    if (s.assignmentConfirmed)
        line += "; assignment confirmed";
    return line;
}

} // namespace quantification

/*
 * Turns a calibration curve into JSON text and back, and works out the names of curve files.
 * CurveOf takes the curve from a run's results, StoredCurveText writes it, and ParseStoredCurve
 * reads it through Read and then fits the standards again to check the coefficients.
 * MeasureAsCurve carries the curve's measuring settings over to another run. The standards are
 * thus more than a record: without them a file is refused.
 */
#include "quantification/stored_curve.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "analysis/peak_analysis.h"

namespace quantification {

namespace {

using nlohmann::json;

// Written into each file and compared on reading, so changing it makes the files already saved
// unreadable.
constexpr const char* formatName = "velmora calibration curve";

// is_number must come first, since get<double> throws on text, null and other types.
bool Finite(const json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

// The word of `key` among `names` (by their index), or the reason.
template <typename E, std::size_t N>
bool WordOf(const json& o, const char* key, const char* (*name)(E), const E (&values)[N], E& out,
            std::string& error) {
    const auto it = o.find(key);
    if (it == o.end()) {
        error = std::string("it has no \"") + key + "\"";
        return false;
    }
    // The words come from the same name functions that StoredCurveText writes with, so reading and
    // writing agree. The match is exact, case included, and `out` is left alone when nothing fits.
    for (E v : values)
        if (it->is_string() && it->get<std::string>() == name(v)) {
            out = v;
            return true;
        }
    error = std::string("\"") + key + "\" is none of";
    for (E v : values)
        error += std::string(" '") + name(v) + "'";
    return false;
}

// Fills `c` from the object `o`; false with the reason.
bool Read(const json& o, StoredCurve& c, std::string& error) {
    // is_object is tested first because value() throws on anything else. `c` is filled step by
    // step, so after false it is incomplete and must be dropped, as ParseStoredCurve does.
    if (!o.is_object() || o.value("format", std::string()) != formatName) {
        error =
            std::string("it is not a calibration curve (no \"format\": \"") + formatName + "\")";
        return false;
    }
    // contains guards the [] after it, which on a const object must not be given a missing key. A
    // version written as 1.0 is refused too, being a floating-point number in JSON terms.
    if (!o.contains("version") || !o["version"].is_number_integer() || o["version"] != 1) {
        error = "its \"version\" is not 1, the only one this program reads";
        return false;
    }
    // Both keys may be missing and then read as empty. One of another type has to be caught here,
    // since value() with a string default would throw on it.
    for (const char* key : {"source", "unit"})
        if (o.contains(key) && !o[key].is_string()) {
            error = std::string("\"") + key + "\" is not text";
            return false;
        }
    c.source = o.value("source", std::string());
    c.unit = o.value("unit", std::string());
    // The || chain stops at the first word that fails, so `error` describes that one.
    if (!WordOf(o, "detection", DetectionName, {Detection::baseline, Detection::report},
                c.detection, error) ||
        !WordOf(o, "response", ResponseKindName, {ResponseKind::height, ResponseKind::area}, c.by,
                error) ||
        !WordOf(o, "model", ModelName, {Model::linear, Model::origin, Model::quadratic}, c.model,
                error) ||
        !WordOf(o, "weighting", WeightingName,
                {Weighting::none, Weighting::inverseX, Weighting::inverseX2}, c.weighting, error))
        return false;
    // This key and the next two may be missing, and their fields are then left untouched; a key
    // that is there must hold a usable value.
    if (o.contains("peak_width")) {
        if (!Finite(o["peak_width"]) || o["peak_width"].get<double>() <= 0) {
            error = "\"peak_width\" is not a number of seconds above zero";
            return false;
        }
        c.peakWidth = o["peak_width"].get<double>();
    }
    if (o.contains("cut_off")) {
        if (!Finite(o["cut_off"]) || o["cut_off"].get<double>() <= 0) {
            error = "\"cut_off\" is not a percentage above zero";
            return false;
        }
        c.cutOffLevel = o["cut_off"].get<double>();
    }
    if (o.contains("height_method")) {
        // A value that is not text becomes an empty string and so meets the same refusal as an
        // unknown word.
        const std::string m =
            o["height_method"].is_string() ? o["height_method"].get<std::string>() : std::string();
        if (m != "maximum" && m != "calculated") {
            error = "\"height_method\" is none of 'maximum' 'calculated'";
            return false;
        }
        c.method = m == "calculated" ? analysis::calculatedMethod : analysis::maximumValueMethod;
    }
    // Unlike the settings above, these two have no fallback: a file lacking either is refused.
    for (const char* key : {"above_baseline", "accepted"})
        if (!o.contains(key) || !o[key].is_boolean()) {
            error = std::string("\"") + key + "\" is not true or false";
            return false;
        }
    c.aboveBaseline = o["above_baseline"].get<bool>();
    c.accepted = o["accepted"].get<bool>();
    // value() returns a copy, which the const reference keeps alive. A missing key gives null,
    // which fails the is_array test below instead of throwing.
    const json& coefficients = o.value("coefficients", json());
    // The origin model stores two coefficients like the linear one; only the quadratic has three.
    const std::size_t count = c.model == Model::quadratic ? 3 : 2;
    if (!coefficients.is_array() || coefficients.size() != count ||
        !std::all_of(coefficients.begin(), coefficients.end(), Finite)) {
        error = "\"coefficients\" are not " + std::to_string(count) + " numbers for the " +
                ModelName(c.model) + " model";
        return false;
    }
    for (const json& v : coefficients)
        c.coefficients.push_back(v.get<double>());
    const json& standards = o.value("standards", json());
    if (!standards.is_array() || standards.empty()) {
        error = "it has no \"standards\", the data its curve came from";
        return false;
    }
    for (const json& s : standards) {
        if (!s.is_object() || !s.contains("concentration") || !Finite(s["concentration"]) ||
            !s.contains("response") || !Finite(s["response"]) ||
            (s.contains("name") && !s["name"].is_string())) {
            // Counted from one: with two standards already read, the bad one is called "standard
            // 3".
            error = "standard " + std::to_string(c.standards.size() + 1) +
                    " is not a name with a concentration and a response";
            return false;
        }
        c.standards.push_back({s.value("name", std::string()), s["concentration"].get<double>(),
                               s["response"].get<double>()});
    }
    // The list may be missing, which reads as no rejections.
    const json& rejections = o.value("rejections", json::array());
    if (!rejections.is_array() || !std::all_of(rejections.begin(), rejections.end(),
                                               [](const json& r) { return r.is_string(); })) {
        error = "\"rejections\" are not sentences";
        return false;
    }
    for (const json& r : rejections)
        c.rejections.push_back(r.get<std::string>());
    return true;
}

} // namespace

// Fits the standards with the stored model and weighting and does not look at the stored
// coefficients, which is what lets ParseStoredCurve test them against it.
CalibrationFit StoredCurve::Fit() const {
    std::vector<CalibrationPoint> points;
    for (const StoredStandard& s : standards)
        points.push_back({s.concentration, s.response});
    return FitCalibration(points, model, weighting);
}

std::string CurveFileName(const std::string& dataFileName) {
    const std::string samples = SampleListFileName(dataFileName); // NAME.samples.csv
    // Relies on the list's name ending in ".samples.csv": "run1.samples.csv" loses those 12
    // characters and becomes "run1.curve.json".
    return samples.substr(0, samples.size() - std::string_view(".samples.csv").size()) +
           ".curve.json";
}

// Gives the path to open for a curve named relative to the folder of `besideFile`: "x.curve.json"
// beside "/runs/a.csv" is "/runs/x.curve.json". Without a slash in `besideFile` the name is
// returned as it stands, and an empty name stays empty.
std::string CurvePath(const std::string& curve, const std::string& besideFile) {
    if (curve.empty() || curve.front() == '/')
        return curve;
    const auto slash = besideFile.find_last_of('/');
    return slash == std::string::npos ? curve : besideFile.substr(0, slash + 1) + curve;
}

// Makes the name whole first, then relative to `to`. "x.curve.json" from "/runs/a" to "/runs/b"
// becomes "../a/x.curve.json"; with `to` empty it is "/runs/a/x.curve.json".
std::string RebaseCurve(const std::string& curve, const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    if (curve.empty())
        return curve;
    std::error_code failed;
    fs::path whole = fs::path(curve);
    if (whole.is_relative())
        whole = fs::path(from.empty() ? "." : from) / whole;
    // lexically_normal works on the text alone, so the curve file need not exist and symbolic
    // links are not followed.
    whole = fs::absolute(whole, failed).lexically_normal();
    if (failed)
        return curve;
    if (to.empty())
        return whole.generic_string();
    fs::path base = fs::absolute(to, failed).lexically_normal();
    if (!base.has_filename()) // "/runs/" as "/runs"
        base = base.parent_path();
    // An empty relative path means that none could be formed, as between different roots, and the
    // whole path is kept instead.
    const fs::path relative = failed ? fs::path() : whole.lexically_relative(base);
    return relative.empty() ? whole.generic_string() : relative.generic_string();
}

std::optional<StoredCurve> CurveOf(const Quantification& q, const std::string& source,
                                   std::string& error) {
    // Such a run only borrowed its curve; storing it again would put this run's name on standards
    // it did not measure.
    if (!q.curveSource.empty()) {
        error = "the curve is the stored one of " + q.curveSource + ", not this run's";
        return std::nullopt;
    }
    if (!q.fit.valid) {
        error = "there is no curve: " + (q.fit.reason.empty() ? "no standards" : q.fit.reason);
        return std::nullopt;
    }
    StoredCurve c;
    c.source = source;
    c.unit = q.unit;
    c.detection = q.settings.detection;
    c.peakWidth = q.settings.peakWidth;
    c.cutOffLevel = q.settings.cutOffLevel;
    c.method = q.settings.method;
    c.by = q.settings.by;
    c.aboveBaseline = q.settings.aboveBaseline;
    c.model = q.fit.model;
    c.weighting = q.fit.weighting;
    c.coefficients = q.fit.coefficients;
    // These must be the very injections the fit was made from. If one more or one fewer were
    // stored, the refit in ParseStoredCurve could differ and the file would be refused. Reading
    // *l.concentration relies on each injection that passes this test having one.
    for (const InjectionResult& l : q.injections)
        if (l.peak && l.row && !l.excluded && l.type && MakesCurve(*l.type))
            c.standards.push_back({l.name, *l.concentration, l.response});
    c.accepted = q.accepted;
    c.rejections = q.rejections;
    return c;
}

// Needs its texts in UTF-8, since dump throws on other bytes. Numbers are written with enough
// digits to read back as the same doubles, so the check in ParseStoredCurve sees the coefficients
// that were fitted.
std::string StoredCurveText(const StoredCurve& c) {
    json standards = json::array();
    for (const StoredStandard& s : c.standards)
        standards.push_back(
            {{"name", s.name}, {"concentration", s.concentration}, {"response", s.response}});
    json o = {{"format", formatName},
              {"version", 1},
              {"source", c.source},
              {"unit", c.unit},
              {"detection", DetectionName(c.detection)},
              {"response", ResponseKindName(c.by)},
              {"above_baseline", c.aboveBaseline},
              {"model", ModelName(c.model)},
              {"weighting", WeightingName(c.weighting)},
              {"coefficients", c.coefficients},
              {"standards", standards},
              {"accepted", c.accepted},
              {"rejections", c.rejections}};
    // Settings that are not set get no key, rather than a null, which Read would refuse.
    if (c.peakWidth)
        o["peak_width"] = *c.peakWidth;
    if (c.cutOffLevel)
        o["cut_off"] = *c.cutOffLevel;
    if (c.method)
        o["height_method"] = *c.method == analysis::calculatedMethod ? "calculated" : "maximum";
    return o.dump(2) + "\n";
}

std::optional<StoredCurve> ParseStoredCurve(std::string_view text, std::string& error) {
    // The last argument turns exceptions off: malformed text gives a discarded value, tested next.
    const json o = json::parse(text, nullptr, false);
    if (o.is_discarded()) {
        error = "it is not JSON";
        return std::nullopt;
    }
    StoredCurve c;
    if (!Read(o, c, error))
        return std::nullopt;
    // The coefficients must be those of the standards: a file edited by hand, or damaged,
    // would otherwise read every sample off a curve no measurement gave.
    const CalibrationFit fit = c.Fit();
    if (!fit.valid) {
        error = "its standards make no curve: " + fit.reason;
        return std::nullopt;
    }
    // The tolerance grows with the largest response, so it means the same for small and large
    // signals: at 2000 it is 1e-9 * 2000 = 2e-6.
    double largest = 0;
    for (const StoredStandard& s : c.standards)
        largest = std::max(largest, std::fabs(s.response));
    // Copying the fit and replacing only its coefficients evaluates both sets with the same model.
    // Responses are compared, not coefficients, because the coefficients differ in scale from one
    // another.
    CalibrationFit stored = fit;
    stored.coefficients = c.coefficients;
    for (const StoredStandard& s : c.standards)
        if (std::fabs(stored.Response(s.concentration) - fit.Response(s.concentration)) >
            1e-9 * largest) {
            error = "its coefficients do not follow from its standards";
            return std::nullopt;
        }
    return c;
}

// ParseStoredCurve is handed over as the parser, so a curve read from a file goes through the same
// refit as one read from text.
SidecarLoad<StoredCurve> LoadStoredCurve(const std::string& path) {
    return LoadSidecar<StoredCurve>(path, 4 << 20, "a calibration curve", ParseStoredCurve);
}

std::optional<FileError> SaveStoredCurve(const std::string& path, const StoredCurve& curve) {
    const std::string text = StoredCurveText(curve);
    return WriteFileAtomically(path, text.data(), text.size());
}

// Samples can be read off a curve only when measured as its standards were, so the curve's choices
// replace those in `s`. The three optional ones replace them only where the curve has them;
// otherwise the run's own value stays.
void MeasureAsCurve(QuantifySettings& s, const StoredCurve& c) {
    s.detection = c.detection;
    if (c.peakWidth)
        s.peakWidth = c.peakWidth;
    if (c.cutOffLevel)
        s.cutOffLevel = c.cutOffLevel;
    if (c.method)
        s.method = c.method;
    s.by = c.by;
    s.aboveBaseline = c.aboveBaseline;
    s.model = c.model;
    s.weighting = c.weighting;
}

} // namespace quantification

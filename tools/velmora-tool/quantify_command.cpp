// velmora-tool quantify: the concentrations of a run's samples, by the same code as the
// Quantification window. `velmora-tool quantify --help` lists the options.
//
// The sample list defaults to the file's own (run1.fia -> run1.samples.csv), the injections
// too (run1.injections.csv): with them each row takes the peak of its own injection window
// (injection_assignment.h), without them the peaks go to the rows in time order. The peaks are
// found above the run's tracked baseline (or, with --detection report, as the report finds
// them with --width, --cutoff and --method); --exclude-peaks leaves peaks out by their
// numbers, and a number the run does not have is refused. Every warning (peaks and rows that
// differ in number, rows that an exclusion moved) goes to standard error and into the JSON's
// `warnings`; the concentrations stay flagged "assignment uncertain" unless
// --confirm-assignment vouches for the assignment. JSON (the default) is one object with
// the whole result; CSV is the results file the window saves. Numbers are in base units:
// seconds, amperes, coulombs; concentrations in the list's unit. It draws nothing and needs
// no display.
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "command.h"
#include "data_file_input.h"
#include "json.h"
#include "peak_options.h"
#include "quantification/injection_assignment.h"
#include "quantification/quantification_sidecar.h"
#include "quantification/quantification_text.h"
#include "quantification/quantify.h"
#include "quantification/stored_curve.h"
#include "text.h"

namespace {

using namespace quantification;
using tool::Json;

// A figure that was not computed goes out as null, so a script can tell it from a measured 0. A
// plain double converts to the optional and is written as it is.
Json Number(std::optional<double> value) {
    return value ? Json(*value) : Json::Null();
}

// Takes a number as the reader should see it: callers holding a zero-based index add 1 before the
// call, callers holding a true count pass it unchanged.
Json Count(std::size_t n) {
    return Json(static_cast<int>(n));
}

// The LOD method comes as its own argument because it can differ from the one asked for: with too
// few blank readings the figures fall back to s(y/x). The caller passes the result's method here,
// while SettingsJson writes the one in the settings.
Json CalibrationJson(const CalibrationFit& fit, LodMethod lodMethod) {
    Json coefficients = Json::Array(), errors = Json::Array();
    for (double c : fit.coefficients)
        coefficients.append(Json(c));
    // Going through Number, an error without a value keeps its place as null instead of shifting
    // the ones after it, so each entry can still be matched to its coefficient by position.
    for (const auto& e : fit.stdErrors)
        errors.append(Number(e));
    // The figures are written even when the fit is not valid, so a reader has to look at `valid`
    // first. `reason` carries text just in that case and is null for a valid fit.
    return Json::Object({{"coefficients", coefficients},
                         {"std_errors", errors},
                         {"r2", Number(fit.r2)},
                         {"r2_uncentred", Json::Bool(fit.r2Uncentred())},
                         {"syx", Number(fit.syx)},
                         {"lodMethod", Json::Utf8(LodMethodName(lodMethod))},
                         {"lack_of_fit_f", Number(fit.lackOfFitF)},
                         {"lack_of_fit_p", Number(fit.lackOfFitP)},
                         {"lod", Number(fit.lod)},
                         {"loq", Number(fit.loq)},
                         {"n", Count(fit.n)},
                         {"valid", Json::Bool(fit.valid)},
                         {"reason", fit.valid ? Json::Null() : Json::Utf8(fit.reason)}});
}

// The interval of a sample's concentration: `sx0` and `ci95` [low, high], null without one.
void SetInterval(Json& o, const std::optional<ConcentrationInterval>& interval) {
    // Starts as null and becomes an array just when there is an interval. Both keys are set either
    // way, so the object has the same fields with or without one.
    Json ci = Json::Null();
    if (interval) {
        ci = Json::Array();
        ci.append(Json(interval->low));
        ci.append(Json(interval->high));
    }
    o.set("sx0", interval ? Json(interval->sx0) : Json::Null());
    o.set("ci95", ci);
}

// One line of the result may have a peak without a row or a row without a peak, so each side is
// tested on its own. A third peak that got no row gives "peak": 3 with "row", "name" and
// "replicate" null, while its time, height and area are still written.
Json InjectionJson(const InjectionResult& l) {
    // The member pointer lets one lambda serve time, height and area, with the test for a missing
    // measurement in one place.
    const auto measured = [&](double MeasuredPeak::*field) {
        return l.measured ? Json(l.measured->*field) : Json::Null();
    };
    // Peak, row and replicate are zero-based inside and go out counted from 1, the numbering
    // --exclude-peaks takes. `response` is a plain number that exists even without a measurement,
    // so it is written as null then; otherwise a row without a peak would seem to have a reading.
    return Json::Object({{"peak", l.peak ? Count(*l.peak + 1) : Json::Null()},
                         {"row", l.row ? Count(*l.row + 1) : Json::Null()},
                         {"time", measured(&MeasuredPeak::time)},
                         {"height", measured(&MeasuredPeak::height)},
                         {"area", measured(&MeasuredPeak::area)},
                         {"response", l.measured ? Json(l.response) : Json::Null()},
                         {"name", l.row ? Json::Utf8(l.name) : Json::Null()},
                         {"type", l.type ? Json::Utf8(SampleTypeName(*l.type)) : Json::Null()},
                         {"concentration", Number(l.concentration)},
                         {"found", Number(l.found)},
                         {"residual_percent", Number(l.residualPercent)},
                         {"injected", Number(l.injected)},
                         {"replicate", l.replicate ? Count(*l.replicate + 1) : Json::Null()},
                         {"replicates", l.replicate ? Count(l.replicates) : Json::Null()},
                         {"excluded", Json::Bool(l.excluded)},
                         {"flag", Json::Utf8(l.flag)}});
}

// The figures are passed beside the group because the two callers summarise different things:
// samples give the concentrations found, standards give their responses. With n = 0 there is no
// mean, so null is written instead of the number the field happens to hold.
Json ReplicateJson(const ReplicateResult& g, const ReplicateFigures& f) {
    return Json::Object({{"name", Json::Utf8(g.name)},
                         {"type", Json::Utf8(SampleTypeName(g.type))},
                         {"n", Count(f.n)},
                         {"mean", f.n > 0 ? Json(f.mean) : Json::Null()},
                         {"sd", Number(f.sd)},
                         {"rsd_percent", Number(f.rsdPercent)},
                         {"flag", Json::Utf8(g.flag)}});
}

// Every setting used, under the names of the run's settings file (quantification_sidecar.h),
// so a script can read them back or keep them as such a file.
Json SettingsJson(const QuantifySettings& s) {
    // Back to numbers counted from 1: a stored {2, 6} is written as [3, 7], the same numbers the
    // user typed. The set keeps them in ascending order without repeats.
    Json excluded = Json::Array();
    for (std::size_t p : s.excludedPeaks)
        excluded.append(Count(p + 1));
    Json o = Json::Object({{"detection", Json::Utf8(DetectionName(s.detection))}});
    // Width, cut-off and height method are left out when unset, not written as null. runQuantify
    // fills all three before it quantifies.
    if (s.peakWidth)
        o.set("peak_width", Json(*s.peakWidth));
    if (s.cutOffLevel)
        o.set("cut_off", Json(*s.cutOffLevel));
    // Just two names exist here: any method value other than the calculated one is written as
    // "maximum".
    if (s.method)
        o.set("height_method",
              Json::Utf8(*s.method == analysis::calculatedMethod ? "calculated" : "maximum"));
    o.set("response", Json::Utf8(ResponseKindName(s.by)));
    o.set("above_baseline", Json::Bool(s.aboveBaseline));
    o.set("model", Json::Utf8(ModelName(s.model)));
    o.set("weighting", Json::Utf8(WeightingName(s.weighting)));
    o.set("lod_method", Json::Utf8(LodMethodName(s.lodMethod)));
    o.set("excluded_peaks", excluded);
    o.set("assignment_confirmed", Json::Bool(s.assignmentConfirmed));
    o.set("check_tolerance_percent", Json(s.checkTolerancePercent));
    // The acceptance limits form an object of their own, so their names stay apart from the
    // measuring and fitting settings around them.
    o.set("criteria",
          Json::Object(
              {{"min_r2", Json(s.criteria.minR2)},
               {"back_calculation_percent", Json(s.criteria.backCalculationPercent)},
               {"lowest_back_calculation_percent", Json(s.criteria.lowestBackCalculationPercent)},
               {"max_rsd_percent", Json(s.criteria.maxRsdPercent)}}));
    return o;
}

// Builds the lists first and the outer object last, then turns it into text with document().
// Everything is taken from the finished result, its settings included, so the output tells what
// was used and not merely what was typed.
std::string QuantificationJson(const std::string& file, const Quantification& q) {
    Json injections = Json::Array(), samples = Json::Array(), standards = Json::Array();
    for (const auto& l : q.injections) {
        // The interval is added by the callers and not by InjectionJson, since single readings and
        // whole samples share SetInterval.
        Json o = InjectionJson(l);
        SetInterval(o, l.interval);
        injections.append(o);
    }
    for (const auto& g : q.samples) {
        Json o = ReplicateJson(g, g.found);
        SetInterval(o, g.interval);
        // By standard addition: the sample's own line, response on the added concentration.
        if (g.addition) {
            // Without a valid fit the coefficients may not be there to index, so intercept and
            // slope start as null. With one, coefficient 0 is the intercept and coefficient 1 the
            // slope: a line y = 2 + 5x gives "intercept": 2, "slope": 5.
            Json line = Json::Object({{"intercept", Json::Null()}, {"slope", Json::Null()}});
            if (g.addition->fit.valid)
                line = Json::Object({{"intercept", Json(g.addition->fit.coefficients[0])},
                                     {"slope", Json(g.addition->fit.coefficients[1])}});
            // Set after the choice above, because a valid fit replaces the whole object and would
            // drop keys added earlier.
            line.set("readings", Count(g.addition->fit.n));
            // Depends on the concentration, not on the fit: a line can be valid and still yield no
            // concentration, and then the reason has to be given beside its coefficients.
            line.set("reason",
                     g.addition->concentration ? Json::Null() : Json::Utf8(g.addition->reason));
            o.set("standard_addition", line);
        }
        samples.append(o);
    }
    // The standards' replicates: the figures of their responses, beside the known value.
    for (const auto& g : q.standards) {
        // Mean, SD and RSD in this object are in units of the response, unlike those of the
        // samples above, which are concentrations.
        Json o = ReplicateJson(g, g.response);
        o.set("concentration", Number(g.concentration));
        // Check standards are read back off the curve, so they alone get `found` and
        // `deviation_percent`. For other standards the keys are absent, not null. A check without
        // a single reading found has n = 0 and gets a null instead of a mean.
        if (g.type == SampleType::check) {
            o.set("found", g.found.n > 0 ? Json(g.found.mean) : Json::Null());
            o.set("deviation_percent", Number(g.deviationPercent));
        }
        standards.append(o);
    }
    // Two separate lists: warnings are also printed on standard error by runQuantify, whereas the
    // rejections are written just here, beside `accepted`.
    Json warnings = Json::Array(), rejections = Json::Array();
    for (const std::string& w : q.warnings)
        warnings.append(Json::Utf8(w));
    for (const std::string& r : q.rejections)
        rejections.append(Json::Utf8(r));
    // The main settings stand at the top level for quick reading and again in `settings_used`,
    // which has them all. `settings` is the same information as one line of text. `curve` is null
    // when the result names no stored curve as its source.
    return Json::Object(
               {{"file", Json::Utf8(file)},
                {"detection", Json::Utf8(DetectionName(q.settings.detection))},
                {"response", Json::Utf8(ResponseKindName(q.settings.by))},
                {"baseline", Json::Bool(q.settings.aboveBaseline)},
                {"model", Json::Utf8(ModelName(q.settings.model))},
                {"weighting", Json::Utf8(WeightingName(q.settings.weighting))},
                {"unit", Json::Utf8(q.unit)},
                {"peaksBy", Json::Utf8(PeaksByName(q.peaksBy))},
                {"calibration", CalibrationJson(q.fit, q.lodMethod)},
                {"injections", injections},
                {"standards", standards},
                {"samples", samples},
                {"accepted", Json::Bool(q.accepted)},
                {"rejections", rejections},
                {"curve", q.curveSource.empty() ? Json::Null() : Json::Utf8(q.curveSource)},
                {"check_out_of_tolerance", Json::Bool(q.checkOutOfTolerance)},
                {"assignment_uncertain", Json::Bool(q.assignmentUncertain)},
                {"assignment_confirmed", Json::Bool(q.settings.assignmentConfirmed)},
                {"settings", Json::Utf8(SettingsLine(q.settings))},
                {"settings_used", SettingsJson(q.settings)},
                {"warnings", warnings}})
        .document();
}

// "3,7" -> {2, 6}: peak numbers as the report's table counts them.
bool ReadPeakNumbers(const std::string& text, std::set<std::size_t>& peaks) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        // At the last entry `comma` is npos, so the length is far too large and substr cuts it at
        // the end of the text. For "3,7" the first pass reads "3" from 0 and stores 2, the second
        // reads "7" from 2 and stores 6.
        const auto n = tool::WholeNumber(text.substr(from, comma - from));
        if (!n || *n < 1)
            return false;
        // The test for n < 1 must come before this: 0 minus 1 would turn into a huge index in the
        // unsigned type.
        peaks.insert(static_cast<std::size_t>(*n - 1));
        if (comma == std::string::npos)
            return true;
        from = comma + 1;
    }
}

// Parses the whole command line before it opens a file, so a mistyped option is reported without
// any reading. Then come the run, sample list, injections, settings and stored curve, in that
// order, because the later ones decide how the peaks are measured. Nothing goes to standard output
// until the result is complete.
int runQuantify(const tool::Args& args) {
    std::string file, samples, injectionsFile;
    bool byOrder = false;
    tool::PeakOptions options;
    // JSON unless --format says otherwise; the shared option parser changes this just when it
    // meets that option.
    tool::OutputFormat format = tool::OutputFormat::json;
    std::string settingsFile, curveFile;
    // What the command line sets, applied over the run's settings file once it is read.
    std::vector<std::function<void(QuantifySettings&)>> given;
    // `options` holds defaults from the start, so its values cannot show whether the user typed
    // them. These flags record that, and decide further down whether a value overrides the
    // settings file.
    bool widthGiven = false, cutOffGiven = false, methodGiven = false, excludeGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        widthGiven = widthGiven || a == "--width";
        cutOffGiven = cutOffGiven || a == "--cutoff";
        methodGiven = methodGiven || a == "--method";
        // Tried first: nullopt means the argument is none of the shared options and the chain goes
        // on. When the option was taken, `i` may have moved past its value, but `a` still refers
        // to the option's name.
        if (const auto r = tool::TakeSharedOption(args, i, options, format)) {
            if (*r != tool::exitOk)
                return *r;
        } else if (a == "--injections") {
            if (!hasValue)
                return tool::UsageError(a + " takes a file");
            injectionsFile = args[++i];
        } else if (a == "--by-order") {
            byOrder = true;
        } else if (a == "--samples" || a == "--settings" || a == "--curve") {
            // The conditional picks which of the three strings is assigned. Each holds a single
            // path, so when an option is repeated the last one counts.
            if (!hasValue)
                return tool::UsageError(a + " takes a file");
            (a == "--samples" ? samples : a == "--curve" ? curveFile : settingsFile) = args[++i];
        } else if (a == "--by") {
            // A missing value becomes an empty string, which fails the test below, so "--by" at
            // the end of the line gives the same usage error as a wrong word.
            const std::string by = hasValue ? args[++i] : std::string();
            if (by != "height" && by != "area")
                return tool::UsageError("--by is 'height' or 'area'");
            const auto kind = by == "area" ? ResponseKind::area : ResponseKind::height;
            given.push_back([kind](QuantifySettings& s) { s.by = kind; });
        } else if (a == "--baseline" || a == "--no-baseline") {
            // Both spellings add a setter to the same list, and the setters run in the order
            // typed: "--baseline --no-baseline" ends with the baseline off.
            const bool above = a == "--baseline";
            given.push_back([above](QuantifySettings& s) { s.aboveBaseline = above; });
        } else if (a == "--detection") {
            const std::string d = hasValue ? args[++i] : std::string();
            if (d != "baseline" && d != "report")
                return tool::UsageError("--detection is 'baseline' or 'report'");
            const auto detection = d == "report" ? Detection::report : Detection::baseline;
            given.push_back([detection](QuantifySettings& s) { s.detection = detection; });
        } else if (a == "--confirm-assignment") {
            given.push_back([](QuantifySettings& s) { s.assignmentConfirmed = true; });
        } else if (a == "--model") {
            const auto model = ModelFromName(hasValue ? args[++i] : "");
            if (!model)
                return tool::UsageError("--model is 'linear', 'origin' or 'quadratic'");
            given.push_back([m = *model](QuantifySettings& s) { s.model = m; });
        } else if (a == "--weighting") {
            const auto weighting = WeightingFromName(hasValue ? args[++i] : "");
            if (!weighting)
                return tool::UsageError("--weighting is 'none', '1/x' or '1/x2'");
            given.push_back([w = *weighting](QuantifySettings& s) { s.weighting = w; });
        } else if (a == "--lod") {
            const auto method = LodMethodFromName(hasValue ? args[++i] : "");
            if (!method)
                return tool::UsageError("--lod is 'syx' or 'blanks'");
            given.push_back([m = *method](QuantifySettings& s) { s.lodMethod = m; });
        } else if (a == "--exclude-peaks") {
            std::set<std::size_t> peaks;
            // The order of the two tests matters: `||` stops at a missing value, so args[++i] is
            // not read past the end.
            if (!hasValue || !ReadPeakNumbers(args[++i], peaks))
                return tool::UsageError("--exclude-peaks takes peak numbers, e.g. 3,7");
            excludeGiven = true;
            // Captured by copy, since `peaks` ends with this branch and the setter runs later. It
            // replaces the set instead of adding to it: "--exclude-peaks 3 --exclude-peaks 7"
            // leaves out just peak 7, and peaks excluded by the settings file are put back.
            given.push_back([peaks](QuantifySettings& s) { s.excludedPeaks = peaks; });
        } else if (a.starts_with("--") || !file.empty()) {
            return tool::UsageError("quantify: unexpected '" + a + "'");
        } else {
            file = a;
        }
    }
    if (file.empty())
        return tool::UsageError("quantify takes a data file");
    if (samples.empty())
        samples = SampleListFileName(file);
    if (byOrder && !injectionsFile.empty())
        return tool::UsageError("--by-order and --injections exclude each other");

    std::optional<tool::LoadedRun> run;
    // LoadRun gives a status just when it fails, and that becomes the exit status. Past this point
    // `run` holds the loaded file and can be dereferenced.
    if (const auto failed = tool::LoadRun(file, run))
        return *failed;
    const SampleListLoad load = LoadSampleList(samples);
    if (load.status == ReadStatus::Missing)
        return tool::InputError(samples + ": no such sample list (give one with --samples).");
    if (!load.list)
        return tool::InputError(load.error);
    const SampleList& list = *load.list;
    // The run's injections, when it has them: each row then takes the peak of its own
    // injection window.
    std::optional<std::vector<Injection>> injections;
    if (!byOrder) {
        // Noted before the default name is filled in, as afterwards a named file and the run's own
        // look alike. The difference counts below: a missing file is an error when the user named
        // it and accepted when it is merely the default.
        const bool ownInjections = injectionsFile.empty();
        if (ownInjections)
            injectionsFile = InjectionsFileName(file);
        InjectionsLoad record = LoadInjections(injectionsFile);
        // A file that is there but cannot be read stops the command even when it is the default
        // one. Going on by time order instead could give peaks to other rows without a word.
        if (record.status == ReadStatus::Failed)
            return tool::InputError(record.error);
        if (record.status == ReadStatus::Missing && !ownInjections)
            return tool::InputError(injectionsFile + ": no such injections file.");
        // Stays without a value when there is no injections file, which is what later selects
        // assignment in time order.
        injections = std::move(record.injections);
    }
    // The settings the run was quantified with, then the command line's.
    const bool ownSettings = settingsFile.empty();
    if (ownSettings)
        settingsFile = SettingsFileName(file);
    const SettingsLoad loaded = LoadSettings(settingsFile, QuantifySettings{});
    if (loaded.status == ReadStatus::Failed)
        return tool::InputError(loaded.error);
    if (loaded.status == ReadStatus::Missing && !ownSettings)
        return tool::InputError(settingsFile + ": no such settings file.");
    // With no settings file the program's defaults take its place, so the setters below have a
    // complete object to work on either way.
    QuantifySettings settings = loaded.settings.value_or(QuantifySettings{});
    // Applied in the order typed, after the file, so the command line wins over the file and a
    // later option over an earlier one.
    for (const auto& apply : given)
        apply(settings);
    // A stored curve, named by --curve or by the list (relative to the list's folder).
    if (curveFile.empty())
        curveFile = CurvePath(list.curve, samples);
    std::optional<StoredCurve> curve;
    if (!curveFile.empty()) {
        auto read = LoadStoredCurve(curveFile);
        if (read.status == ReadStatus::Missing)
            return tool::InputError(curveFile + ": no such calibration curve.");
        if (!read.value)
            return tool::InputError(read.error);
        curve = std::move(read.value);
        // Comes after the command line's setters, so what it takes from the curve replaces them:
        // readings can be compared with a curve just when they were measured the same way.
        MeasureAsCurve(settings, *curve);
    }
    // Three sources in order: the typed value, then the one already in the settings, then the
    // default. With 20 s in the settings file, "--width 15" gives 15, no option leaves 20, and
    // with neither it is 10. The same holds for cut-off and method, and after these three steps
    // all are set, as MeasureAsSettingsSay requires.
    if (widthGiven || !settings.peakWidth)
        settings.peakWidth = options.width.value();
    if (cutOffGiven || !settings.cutOffLevel)
        settings.cutOffLevel = options.cutOff.value();
    if (methodGiven || !settings.method)
        settings.method = options.method;
    std::string error;
    std::vector<MeasuredPeak> peaks;
    if (!tool::MeasureAsSettingsSay(*run, options, settings, peaks, error))
        return tool::InputError(file + ": " + error + ".");
    // Can be checked only now that the number of peaks is known. With 7 peaks the valid indexes
    // are 0 to 6, so a typed 8, stored as 7, is refused and shown as 8 again. The source decides
    // the kind of error: a typed number is a usage error, one from the settings file an input
    // error naming that file.
    for (std::size_t p : settings.excludedPeaks)
        if (p >= peaks.size())
            return excludeGiven
                       ? tool::UsageError("--exclude-peaks " + std::to_string(p + 1) + ": " + file +
                                          " has " + std::to_string(peaks.size()) + " peaks")
                       : tool::InputError(settingsFile + ": it excludes peak " +
                                          std::to_string(p + 1) + ", but " + file + " has " +
                                          std::to_string(peaks.size()) + " peaks.");
    // Points into the local `curve`, which must stay alive and unchanged through the call below.
    // Null means that no stored curve is used.
    const StoredCurve* stored = curve ? &*curve : nullptr;
    const Quantification q =
        injections ? QuantifyByInjection(peaks, list, settings, *injections, stored, curveFile)
                   : Quantify(peaks, list, settings, stored, curveFile);
    // Printed for both formats. Going to standard error, the warnings do not mix with the CSV or
    // JSON on standard output, so that can be piped on.
    for (const std::string& warning : q.warnings)
        std::fprintf(stderr, "velmora-tool: warning: %s\n", warning.c_str());
    if (format == tool::OutputFormat::csv)
        return tool::WriteOut(ResultsCsv(q));
    return tool::WriteOut(QuantificationJson(file, q));
}

// Repeats the option names, defaults and limits that runQuantify and PeakOptions hold in code.
// Nothing ties the two together, so a change to an option has to be made here and in the usage
// text below as well.
const char* const help =
    "Finds the run's peaks, gives them to the rows of its sample list, makes the\n"
    "calibration curve from the standards and reads the samples off it. When the run has\n"
    "its injections (run1.injections.csv), each row takes the peak of its own injection\n"
    "window; otherwise the peaks go to the rows in time order. JSON \"peaksBy\" says which:\n"
    "\"injection\" or \"order\". A row injected more than once has one reading per\n"
    "injection (\"replicate\" of \"replicates\" in each injection line).\n"
    "\n"
    "  --injections FILE.csv  the run's injections (default: FILE's own,\n"
    "                         run1.injections.csv, when there is one)\n"
    "  --by-order             peaks to rows in time order, even with an injections file\n"
    "  --samples LIST.csv     the sample list (default: FILE's own, run1.samples.csv)\n"
    "  --curve FILE.json      a calibration curve stored from another run (\"Save curve...\")\n"
    "                         in place of the list's standards (default: the one the list\n"
    "                         names in its column curve); the run is measured as the curve\n"
    "                         was, and its check standards must read within the tolerance\n"
    "  --settings FILE.json   the quantification settings (default: FILE's own,\n"
    "                         run1.quantification.json, when there is one); the options\n"
    "                         below override them\n"
    "  --detection baseline|report\n"
    "                         peaks above the run's tracked baseline and noise (default), or\n"
    "                         as the report finds them (--width, --cutoff, --method)\n"
    "  --by height|area       the response (default height)\n"
    "  --baseline, --no-baseline\n"
    "                         response above the straight baseline under each peak (default)\n"
    "                         or as measured\n"
    "  --model linear|origin|quadratic\n"
    "                         the calibration model (default linear)\n"
    "  --weighting none|1/x|1/x2\n"
    "                         weights of the standards in the fit (default none); weighted\n"
    "                         curves need every standard above zero\n"
    "  --lod syx|blanks       LOD and LOQ as 3.3 and 10 s(y/x) / slope (default), or as 3 and\n"
    "                         10 SD of the blanks / slope (at least three blank readings;\n"
    "                         with fewer, s(y/x) and a warning); JSON \"lodMethod\" names it\n"
    "  --exclude-peaks N,N... leaves these peaks out (numbered from 1); a number the run does\n"
    "                         not have is refused\n"
    "  --confirm-assignment   vouches for an assignment of peaks to rows that the warnings\n"
    "                         call uncertain, so its concentrations are not flagged for it\n"
    "  --width S              peak width in seconds (default 10)\n"
    "  --cutoff PCT           the report's cut-off level (default 10)\n"
    "  --method maximum|calculated\n"
    "                         the report's height method (default maximum)\n"
    "  --format csv|json      the results file the window saves, or one JSON object (default)\n"
    "\n"
    "Each sample (and each of its readings) has \"sx0\", the standard error of its\n"
    "concentration, and \"ci95\", its 95 % interval (Student's t at n - p degrees of\n"
    "freedom). s_x0 = sqrt(s(y/x)^2 / (m w0) + g'Vg) / |f'(x0)| by the delta method, with V\n"
    "the coefficients' covariance, g = (1, x0, x0^2), w0 the weight at x0 and m the readings;\n"
    "for the unweighted line it is s(y/x)/b sqrt(1/m + 1/n + (y0 - ybar)^2 / (b^2 Sxx)).\n"
    "\n"
    "A sample with rows of type addition (its name, the concentration added) is found by\n"
    "standard addition: the x-intercept of its own line, with its \"sx0\" and \"ci95\"\n"
    "(t at n - 2), and \"standard_addition\" gives the line. A check standard (type check)\n"
    "is read off the curve; one more than the tolerance (default 10 %) from its known value\n"
    "sets \"check_out_of_tolerance\" and flags every sample \"check standard out of\n"
    "tolerance\".\n"
    "\n"
    "With replicated standards the calibration has \"lack_of_fit_f\" and \"lack_of_fit_p\";\n"
    "a p below 0.05 rejects the curve (\"the model does not fit\").\n"
    "\n"
    "Warnings go to standard error and into the JSON's \"warnings\". Exit status: 0 done,\n"
    "1 a file cannot be read, 2 a usage error.\n";

// Initialising this constant is what adds the command to the tool; no other call is needed. The
// usage text, the function and the help go in together. `help` is a constant set from a literal,
// so it is ready before this runs.
const bool registered = tool::Register(
    {"quantify",
     "quantify FILE.fia [--samples LIST.csv] [--curve FILE.json] [--settings FILE.json]\n"
     "    [--injections FILE.csv | --by-order]\n"
     "    [--detection baseline|report] [--by height|area]\n"
     "    [--baseline|--no-baseline] [--model linear|origin|quadratic]\n"
     "    [--weighting none|1/x|1/x2] [--lod syx|blanks] [--exclude-peaks N,N...]\n"
     "    [--confirm-assignment] [--width S] [--cutoff PCT] [--method maximum|calculated]\n"
     "    [--format csv|json]",
     &runQuantify, help});

} // namespace

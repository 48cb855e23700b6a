// velmora-tool quantify: the concentrations of a run's samples, by the same code as the
// Quantification window.
//
//   velmora-tool quantify FILE.fia [--samples LIST.csv] [--by height|area] [--baseline]
//                         [--model linear|origin|quadratic] [--exclude-peaks N,N...]
//                         [--width S] [--cutoff PCT] [--method maximum|calculated]
//                         [--format csv|json]
//
// The sample list defaults to the file's own (run1.fia -> run1.samples.csv). The peaks are
// the report's with those settings; --exclude-peaks leaves peaks out by their numbers in
// the report's table. JSON (the default) is one object with the whole result; CSV is the
// results file the window saves. Numbers are in base units: seconds, amperes, coulombs;
// concentrations in the list's unit. It draws nothing and needs no display.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "command.h"
#include "data_file_input.h"
#include "peak_options.h"
#include "quantification/quantification_text.h"
#include "quantification/quantify.h"

namespace {

using namespace quantification;

QJsonValue Number(std::optional<double> value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QJsonObject CalibrationJson(const CalibrationFit& fit) {
    QJsonArray coefficients, errors;
    for (double c : fit.coefficients)
        coefficients.append(c);
    for (const auto& e : fit.stdErrors)
        errors.append(Number(e));
    return QJsonObject{{"coefficients", coefficients},
                       {"std_errors", errors},
                       {"r2", Number(fit.r2)},
                       {"syx", Number(fit.syx)},
                       {"lod", Number(fit.lod)},
                       {"loq", Number(fit.loq)},
                       {"n", static_cast<qint64>(fit.n)},
                       {"valid", fit.valid},
                       {"reason", fit.valid ? QJsonValue(QJsonValue::Null) : Text(fit.reason)}};
}

QJsonObject InjectionJson(const InjectionResult& l) {
    const auto measured = [&](double MeasuredPeak::*field) {
        return l.measured ? QJsonValue(l.measured->*field) : QJsonValue(QJsonValue::Null);
    };
    return QJsonObject{
        {"peak", l.peak ? QJsonValue(static_cast<qint64>(*l.peak + 1)) : QJsonValue()},
        {"row", l.row ? QJsonValue(static_cast<qint64>(*l.row + 1)) : QJsonValue()},
        {"time", measured(&MeasuredPeak::time)},
        {"height", measured(&MeasuredPeak::height)},
        {"area", measured(&MeasuredPeak::area)},
        {"response", l.measured ? QJsonValue(l.response) : QJsonValue()},
        {"name", l.row ? Text(l.name) : QJsonValue()},
        {"type", l.type ? QJsonValue(SampleTypeName(*l.type)) : QJsonValue()},
        {"concentration", Number(l.concentration)},
        {"found", Number(l.found)},
        {"residual_percent", Number(l.residualPercent)},
        {"excluded", l.excluded},
        {"flag", Text(l.flag)}};
}

QJsonObject ReplicateJson(const ReplicateResult& g, const ReplicateFigures& f) {
    return QJsonObject{{"name", Text(g.name)},
                       {"type", SampleTypeName(g.type)},
                       {"n", static_cast<qint64>(f.n)},
                       {"mean", f.n > 0 ? QJsonValue(f.mean) : QJsonValue()},
                       {"sd", Number(f.sd)},
                       {"rsd_percent", Number(f.rsdPercent)},
                       {"flag", Text(g.flag)}};
}

QJsonObject QuantificationJson(const QString& file, const Quantification& q) {
    QJsonArray injections, samples, standards;
    for (const auto& l : q.injections)
        injections.append(InjectionJson(l));
    for (const auto& g : q.samples)
        samples.append(ReplicateJson(g, g.found));
    // The standards' replicates: the figures of their responses, beside the known value.
    for (const auto& g : q.standards) {
        QJsonObject o = ReplicateJson(g, g.response);
        o["concentration"] = Number(g.concentration);
        standards.append(o);
    }
    return QJsonObject{{"file", file},
                       {"response", ResponseKindName(q.settings.by)},
                       {"baseline", q.settings.aboveBaseline},
                       {"model", ModelName(q.settings.model)},
                       {"unit", Text(q.unit)},
                       {"calibration", CalibrationJson(q.fit)},
                       {"injections", injections},
                       {"standards", standards},
                       {"samples", samples}};
}

// "3,7" -> {2, 6}: peak numbers as the report's table counts them.
bool ReadPeakNumbers(const QString& text, std::set<std::size_t>& peaks) {
    for (const QString& part : text.split(',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1)
            return false;
        peaks.insert(static_cast<std::size_t>(n - 1));
    }
    return true;
}

int runQuantify(const QStringList& args) {
    QString file, samples;
    tool::PeakOptions options;
    tool::OutputFormat format = tool::OutputFormat::json;
    QuantifySettings settings;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (const auto r = tool::TakeSharedOption(args, i, options, format)) {
            if (*r != tool::exitOk)
                return *r;
        } else if (a == "--samples") {
            if (!hasValue)
                return tool::UsageError("--samples takes a sample list file");
            samples = args[++i];
        } else if (a == "--by") {
            const QString by = hasValue ? args[++i] : QString();
            if (by != "height" && by != "area")
                return tool::UsageError("--by is 'height' or 'area'");
            settings.by = by == "area" ? ResponseKind::area : ResponseKind::height;
        } else if (a == "--baseline") {
            settings.aboveBaseline = true;
        } else if (a == "--model") {
            const auto model = ModelFromName(hasValue ? args[++i].toStdString() : "");
            if (!model)
                return tool::UsageError("--model is 'linear', 'origin' or 'quadratic'");
            settings.model = *model;
        } else if (a == "--exclude-peaks") {
            if (!hasValue || !ReadPeakNumbers(args[++i], settings.excludedPeaks))
                return tool::UsageError("--exclude-peaks takes peak numbers, e.g. 3,7");
        } else if (a.startsWith("--") || !file.isEmpty()) {
            return tool::UsageError("quantify: unexpected '" + a + "'");
        } else {
            file = a;
        }
    }
    if (file.isEmpty())
        return tool::UsageError("quantify takes a data file");
    if (samples.isEmpty())
        samples = QString::fromStdString(SampleListFileName(file.toStdString()));

    std::optional<tool::LoadedRun> run;
    if (const auto failed = tool::LoadRun(file, run))
        return *failed;
    const SampleListLoad load = LoadSampleList(samples.toLocal8Bit().toStdString());
    if (load.status == ReadStatus::Missing)
        return tool::InputError(samples + ": no such sample list (give one with --samples).");
    if (!load.list)
        return tool::InputError(QString::fromLocal8Bit(load.error));
    const SampleList& list = *load.list;
    std::string error;
    std::vector<MeasuredPeak> peaks;
    if (!MeasurePeaks(tool::PeakInputsOf(*run, options), peaks, error))
        return tool::InputError(file + ": " + QString::fromStdString(error) + ".");
    const Quantification q = Quantify(peaks, list, settings);
    if (format == tool::OutputFormat::csv)
        return tool::WriteOut(ResultsCsv(q));
    return tool::WriteOut(
        QJsonDocument(QuantificationJson(file, q)).toJson(QJsonDocument::Indented).toStdString());
}

const bool registered =
    tool::Register({"quantify",
                    "quantify FILE.fia [--samples LIST.csv] [--by height|area] [--baseline]\n"
                    "    [--model linear|origin|quadratic] [--exclude-peaks N,N...] [--width S]\n"
                    "    [--cutoff PCT] [--method maximum|calculated] [--format csv|json]",
                    &runQuantify});

} // namespace

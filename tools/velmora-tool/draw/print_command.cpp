// velmora-tool print FILE.fia OUT.pdf [--report]: the graph printout of a data file, or with
// --report its one-page report, as PDF; the report takes the peak settings as `analyse` does
// (report_settings.h), its page setup from the same configuration. The graph is drawn by the
// program's own printout on the program's PDF print job, with the page setup of quentaro.ini in the
// current directory (the defaults when there is none), as Open followed by Print would give it.
#include <QFileInfo>
#include <QStringList>

#include "core/units.h"
#include "datafile/data_file.h"
#include "draw_command.h"
#include "framework/qt/qt_print_job.h"
#include "printing/graph_printout.h"
#include "report_print.h"
#include "report_settings.h"
#include "settings/config_file.h"

namespace {

std::string LocalPath(const QString& path) {
    return path.toLocal8Bit().toStdString();
}

// The axes as the program derives them: from the start-up texts first, then from the file's
// own; a text that does not parse leaves the axis as it was.
void DeriveAxes(const ParameterRecord& p, AxisRange& time, AxisRange& current) {
    ParseTimeRange(p.timeAxisLower.str(), p.timeAxisUpper.str(), time);
    ParseCurrentRange(p.currentAxisLower.str(), p.currentAxisUpper.str(), current);
}

int PrintGraphToPdf(const QString& fiaPath, const QString& pdfPath) {
    const ConfigLoad config = LoadConfigFile(".");
    if (config.status == LoadStatus::Failed)
        return tool::InputError(QString::fromLatin1(configFileName) + ": " +
                                QString::fromStdString(config.reason));
    DataFileLoad load = LoadDataFile(LocalPath(fiaPath));
    if (!load.ok())
        return tool::InputError(QString::fromLocal8Bit(load.error.message()) + ".");

    printing::GraphPrintout printout;
    DeriveAxes(config.parameters, printout.timeAxis, printout.currentAxis);
    printout.parameters = load.contents->parameters;
    DeriveAxes(printout.parameters, printout.timeAxis, printout.currentAxis);
    printout.points = load.contents->points.points();
    printout.pageSetup = config.options;
    printout.noFileName = false;
    printout.documentName = LocalPath(QFileInfo(fiaPath).fileName());

    const auto job = QtPrintJob::pdf(LocalPath(pdfPath));
    if (!printing::PrintGraphJob(*job, printout, false))
        return tool::InputError(QString::fromLocal8Bit(job->errorText()));
    return tool::exitOk;
}

} // namespace

namespace tool {

int RunPrint(const QStringList& args) {
    // The peak settings are read by the code of `analyse`, on the arguments as the tool got
    // them.
    Args raw;
    for (const QString& a : args)
        raw.push_back(a.toLocal8Bit().toStdString());
    QStringList files;
    bool report = false;
    bool peakSettings = false;
    PeakOptions peaks;
    std::string configFile;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const QString& a = args[static_cast<qsizetype>(i)];
        if (const auto taken = TakeConfigOption(raw, i, configFile)) {
            if (*taken != exitOk)
                return *taken;
            peakSettings = true;
        } else if (const auto taken = TakePeakOption(raw, i, peaks)) {
            if (*taken != exitOk)
                return *taken;
            peakSettings = true;
        } else if (a == "--report") {
            report = true;
        } else if (a.startsWith("--")) {
            return UsageError("print does not know " + a);
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        return UsageError("print needs a data file and the PDF file to write");
    if (peakSettings && !report)
        return UsageError(
            "--width, --cutoff, --method and --config belong to the report (--report)");
    if (report) {
        OptionsRecord pageOptions;
        std::string said;
        if (const auto failed = TakeReportSettings(raw, configFile, peaks, said, &pageOptions))
            return *failed;
        return SayReportSettings(PrintReportFile(files[0], files[1], peaks, pageOptions), said);
    }
    return PrintGraphToPdf(files[0], files[1]);
}

} // namespace tool

// velmora-tool analyse: the peak table of a data file, exactly as the report dialog shows it
// after Remake (CR LF line ends, or "No data for analysis" / "Calculation error" alone),
// with the axis ranges and the current shift taken from the file's own parameters.
//
//   velmora-tool analyse FILE.fia... [--width S] [--cutoff PCT] [--method maximum|calculated]
//                        [--format csv|json] [--config FILE]
//
// The settings not given are the window's: those of quentaro.ini here (or of --config FILE),
// else the program's 10 s, 10 %, maximum value; standard error names them (report_settings.h). With
// --format, for batch work, the peaks of every file named, one row per peak with the file's name,
// in base units (seconds, amperes, coulombs):
//   csv:  file,peak,time,height,area (CR LF line ends)
//   json: [{"file", "peak", "time", "height", "area"}, ...]
// Each number is the shortest decimal of what it is: a value that is a 6-byte real exactly
// (a sample's time, an unshifted sample's height) as the shortest decimal that reads back to
// it, as the window and the export give it ("16.7", not the "16.70000000001164" its double
// spells); any other (an area, a vertex, a shifted height) as its double's shortest digits.
// Every file is read and analysed before anything is written, so a bad file among them
// gives its one line on standard error and no output.
#include <vector>

#include "command.h"
#include "core/csv.h"
#include "core/number_text.h"
#include "core/real6.h"
#include "data_file_input.h"
#include "json.h"
#include "peak_options.h"
#include "quantification/measured_peaks.h"
#include "report_settings.h"

namespace {

struct FilePeaks {
    std::string file; // as given on the command line (UTF-8)
    std::vector<quantification::MeasuredPeak> peaks;
};

// The double whose shortest digits are the ones to print (see above).
double Printed(double value) {
    const auto stored = Real6::fromDouble(value);
    if (!stored || stored->value() != value)
        return value;
    return ReadPointNumber(ShortestDecimal(*stored)).value_or(value);
}

std::string CsvNumber(double value) {
    return ::CsvNumber(Printed(value));
}

std::string PeaksCsv(const std::vector<FilePeaks>& all) {
    std::string out = CsvRecordText({"file", "peak", "time", "height", "area"});
    for (const auto& f : all)
        for (std::size_t i = 0; i < f.peaks.size(); ++i) {
            const auto& p = f.peaks[i];
            out += CsvRecordText({f.file, std::to_string(i + 1), CsvNumber(p.time),
                                  CsvNumber(p.height), CsvNumber(p.area)});
        }
    return out;
}

std::string PeaksJson(const std::vector<FilePeaks>& all) {
    tool::Json rows = tool::Json::Array();
    for (const auto& f : all)
        for (std::size_t i = 0; i < f.peaks.size(); ++i) {
            const auto& p = f.peaks[i];
            rows.append(tool::Json::Object({{"file", tool::Json::Utf8(f.file)},
                                            {"peak", tool::Json(static_cast<int>(i + 1))},
                                            {"time", tool::Json(Printed(p.time))},
                                            {"height", tool::Json(Printed(p.height))},
                                            {"area", tool::Json(Printed(p.area))}}));
        }
    return rows.document();
}

int runAnalyse(const tool::Args& args) {
    std::vector<std::string> files;
    tool::PeakOptions options;
    tool::OutputFormat format = tool::OutputFormat::table;
    std::string configFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (const auto r = tool::TakeConfigOption(args, i, configFile)) {
            if (*r != tool::exitOk)
                return *r;
        } else if (const auto r = tool::TakeSharedOption(args, i, options, format)) {
            if (*r != tool::exitOk)
                return *r;
        } else if (args[i].starts_with("--")) {
            return tool::UsageError("analyse: unexpected '" + args[i] + "'");
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty())
        return tool::UsageError("analyse takes a data file");
    if (files.size() > 1 && format == tool::OutputFormat::table)
        return tool::UsageError("analyse takes several files with --format csv or json");
    std::string said;
    if (const auto failed = tool::TakeReportSettings(args, configFile, options, said))
        return *failed;

    if (format == tool::OutputFormat::table) {
        std::optional<tool::LoadedRun> run;
        if (const auto failed = tool::LoadRun(files[0], run))
            return *failed;
        return tool::SayReportSettings(
            tool::WriteOut(analysis::AnalysePeaks(tool::PeakInputsOf(*run, options))), said);
    }

    std::vector<FilePeaks> all;
    for (const std::string& file : files) {
        std::optional<tool::LoadedRun> run;
        if (const auto failed = tool::LoadRun(file, run))
            return *failed;
        FilePeaks f{file, {}};
        std::string error;
        if (!quantification::MeasurePeaks(tool::PeakInputsOf(*run, options), f.peaks, error))
            return tool::InputError(file + ": " + error + ".");
        all.push_back(std::move(f));
    }
    return tool::SayReportSettings(
        tool::WriteOut(format == tool::OutputFormat::csv ? PeaksCsv(all) : PeaksJson(all)), said);
}

const bool registered =
    tool::Register({"analyse",
                    "analyse FILE.fia... [--width S] [--cutoff PCT] [--method maximum|calculated] "
                    "[--format csv|json]\n"
                    "    [--config FILE]",
                    &runAnalyse});

} // namespace

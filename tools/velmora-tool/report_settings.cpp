/*
 * Settles the peak width, cut-off level and height method one by one, so a single run can mix
 * command-line values with configured ones. TakeConfigOption fills configFile as the arguments are
 * walked, and TakeReportSettings needs that finished path. It also needs options to hold the
 * command-line values already, because it overwrites only the settings whose option is absent from
 * args. The sentence it leaves in said goes to SayReportSettings together with the command's
 * status.
 */
#include "report_settings.h"

#include <algorithm>
#include <cstdio>

#include "analysis/peak_analysis.h"
#include "core/number_text.h"
#include "settings/config_file.h"

namespace tool {

namespace {

bool Given(const Args& args, const char* option) {
    return std::find(args.begin(), args.end(), option) != args.end();
}

} // namespace

std::optional<int> TakeConfigOption(const Args& args, std::size_t& i, std::string& configFile) {
    if (args[i] != "--config")
        return std::nullopt;
    // An empty name is refused because TakeReportSettings reads an empty configFile as no --config
    // at all.
    if (i + 1 >= args.size() || args[i + 1].empty())
        return UsageError("--config takes the configuration file (quentaro.ini) to use");
    configFile = args[++i];
    return exitOk;
}

std::optional<int> TakeReportSettings(const Args& args, const std::string& configFile,
                                      PeakOptions& options, std::string& said,
                                      OptionsRecord* pageOptions) {
    // A --config file must be there; the one of the current directory only when it is.
    const std::string path = configFile.empty() ? std::string(configFileName) : configFile;
    const ConfigLoad load = LoadConfigPath(path);
    if (load.status == LoadStatus::Failed)
        return InputError(path + ": " + load.reason +
                          " (the report settings are taken from it; --config names another)");
    if (load.status == LoadStatus::Missing && !configFile.empty())
        return InputError(path + ": No such file or directory");
    const bool fromFile = load.status != LoadStatus::Missing;
    const std::string fileSource = fromFile ? path : std::string("the program's default");
    // Copied before the command line is weighed, so the page options keep the configuration's own
    // peak width even when --width is given.
    if (pageOptions)
        *pageOptions = load.options;

    const bool width = Given(args, "--width"), cutOff = Given(args, "--cutoff"),
               method = Given(args, "--method");
    if (!width)
        options.width = load.options.peakWidth;
    if (!cutOff)
        options.cutOff = load.options.cutOffLevel;
    // A stored method other than the two is read as the window reads it: maximum value.
    if (!method)
        options.method = load.options.peakHeightMethod.get() == analysis::calculatedMethod
                             ? analysis::calculatedMethod
                             : analysis::maximumValueMethod;
    // With --config my.ini and only --width given, the width is followed by " (--width)" and the
    // cut-off level by " (my.ini)".
    const auto source = [&](bool given, const char* option) {
        return " (" + (given ? std::string(option) : fileSource) + ")";
    };
    said = "report settings: peak width " + PointGeneral(options.width.value(), 10) + " s" +
           source(width, "--width") + ", cut-off level " +
           PointGeneral(options.cutOff.value(), 10) + " %" + source(cutOff, "--cutoff") +
           ", height " +
           (options.method == analysis::calculatedMethod ? "calculated" : "maximum value") +
           source(method, "--method");
    return std::nullopt;
}

// Hands the status back unchanged, so a failed command keeps its exit status and prints no
// settings line.
int SayReportSettings(int status, const std::string& said) {
    if (status == exitOk)
        std::fprintf(stderr, "velmora-tool: %s\n", said.c_str());
    return status;
}

} // namespace tool

#pragma once
// Where `analyse` and `print --report` take the report's peak settings from, so that the
// tool's table is the window's: the options on the command line, else the working options
// of the configuration the window starts with (quentaro.ini in the current directory, or the
// file of --config FILE), else the program's defaults (10 s, 10 %, maximum value). Once the
// command has done its work, the settings used, each with where it came from, are named in
// one line on standard error:
//
//   velmora-tool: report settings: peak width 4 s (--width), cut-off level 20 %
//   (quentaro.ini), height maximum value (quentaro.ini)
#include <cstddef>
#include <optional>
#include <string>

#include "command.h"
#include "peak_options.h"
#include "settings/records.h"

namespace tool {

// Takes --config FILE at args[i] (moving i past its value). Gives nullopt when args[i] is no
// --config, exitOk when it was taken, the usage error's status otherwise.
std::optional<int> TakeConfigOption(const Args& args, std::size_t& i, std::string& configFile);

// Fills the peak settings that args do not give from the configuration (configFile, or
// quentaro.ini here when there is one); *said gets the line that names them. *pageOptions,
// when given, gets the configuration's options (the page setup of a printed report). Gives
// the exit status of a configuration that cannot be read, nullopt when all is well.
std::optional<int> TakeReportSettings(const Args& args, const std::string& configFile,
                                      PeakOptions& options, std::string& said,
                                      OptionsRecord* pageOptions = nullptr);

// The command's exit status, after the line of the settings when it succeeded.
int SayReportSettings(int status, const std::string& said);

} // namespace tool

#pragma once
// The graph's options beside the configuration file's records: kept in the program's own
// velmora.ini (ProgramSettings), never in quentaro.ini, and all off unless the operator
// turns them on, so the graph is the one the stored records describe.
//
//   graph/scrollTimeAxis  a run that reaches the time axis end moves the axis on by one width
//                         (when "Stop if max time" is off), and says so when it stops there
//   graph/peakMarkers     each peak's number above its top and its baseline, on screen and
//                         on the graph printout
//   graph/numberedGrid    the value at every grid line of both axes, on screen and printed
//   graph/injectionTicks  a tick at the time axis for each injection a sequence made
// Each key holds "1" (on) or "0" (off); anything else counts as off.

#include "framework/program_settings.h"

struct GraphOptions {
    bool scrollTimeAxis = false;
    bool peakMarkers = false;
    bool numberedGrid = false;
    bool injectionTicks = false;
    friend bool operator==(const GraphOptions&, const GraphOptions&) = default;
};

GraphOptions LoadGraphOptions(const ProgramSettings& settings);
// Writes all four; false (the file as it was) when velmora.ini could not be written.
bool StoreGraphOptions(ProgramSettings& settings, const GraphOptions& options);

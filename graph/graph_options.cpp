/*
 * Turns the four graph switches into "1" or "0" text under fixed settings keys and back, one key
 * per switch.
 */
#include "graph/graph_options.h"

namespace {
constexpr const char* scrollKey = "graph/scrollTimeAxis";
constexpr const char* markersKey = "graph/peakMarkers";
constexpr const char* gridKey = "graph/numberedGrid";
constexpr const char* ticksKey = "graph/injectionTicks";

bool On(const ProgramSettings& settings, const char* key) {
    return settings.value(key, "0") == "1";
}
} // namespace

GraphOptions LoadGraphOptions(const ProgramSettings& settings) {
    // Filled by position, so this order must match the fields of GraphOptions; all are bool, and a
    // swap would still compile.
    return {On(settings, scrollKey), On(settings, markersKey), On(settings, gridKey),
            On(settings, ticksKey)};
}

bool StoreGraphOptions(ProgramSettings& settings, const GraphOptions& options) {
    // The && stops at the first failed write, leaving earlier keys already set; ChangeOptions then
    // stores the old options again.
    return settings.setValue(scrollKey, options.scrollTimeAxis ? "1" : "0") &&
           settings.setValue(markersKey, options.peakMarkers ? "1" : "0") &&
           settings.setValue(gridKey, options.numberedGrid ? "1" : "0") &&
           settings.setValue(ticksKey, options.injectionTicks ? "1" : "0");
}

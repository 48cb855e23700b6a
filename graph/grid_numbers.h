#pragma once
// "Numbered grid" (Graph setup, kept in velmora.ini): the value at every grid line and zero
// line of both axes, beside the plot, in the window's font. The times stand under the plot
// between the two time-axis labels, the currents left of it between the two current-axis
// labels; each in the axis unit with the axis's decimals, as the current value the line
// shows (the shift included). Their strips are cleared first, so a new frame never shows the
// numbers of an earlier one; the axis labels keep their places and are drawn over them.

#include <string>
#include <vector>

#include "core/units.h"
#include "framework/draw_context.h"
#include "graph/graph_view.h"

namespace graph {

struct GridNumber {
    int at = 0;       // x of a vertical line, y of a horizontal one
    std::string text; // the value in the axis unit
};

// The lines' values; a value within a millionth of the axis's extent of zero is zero, so the
// zero line never reads "-0.0".
std::vector<GridNumber> TimeGridNumbers(const Rect& plot, const AxisRange& timeAxis,
                                        const Scales& s, int partition);
std::vector<GridNumber> CurrentGridNumbers(const Rect& plot, const AxisRange& currentAxis,
                                           const Scales& s, int partition);

// The two strips the numbers stand in, in the window colour: before new numbers, and once
// when the option is turned off (the frame alone would leave the old numbers standing).
void ClearGridNumberStrips(DrawContext& dc, const Rect& plot);

void DrawGridNumbers(DrawContext& dc, const Rect& plot, const AxisRange& timeAxis,
                     const AxisRange& currentAxis, const Scales& s, int partition);

} // namespace graph

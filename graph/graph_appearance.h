#pragma once
// The graph's appearance as the OptionsRecord stores it: the 80 bytes from gridStyle to the
// end of customColors, in the record's order, which the "Graph setup" dialog edits as one
// copy; and the conversions the drawing code needs from the stored numbers.

#include <cstdint>

#include "core/binary.h"
#include "framework/draw_context.h"
#include "settings/records.h"

namespace graph {

// The graph's appearance as the OptionsRecord stores it (80 bytes).
struct GraphAppearance {
    Le16 gridStyle;            // pen style: 5 none, 2 dots, 1 dash line, 0 solid line
    Le16 axisPartition;        // grid divisions per axis, 2..255
    ColorRef lineColor;        // the curve
    ColorRef markColor;        // zero lines and grid
    ColorRef backgroundColor;  // the plot, also behind the gaps of dotted and dashed lines
    ColorRef customColors[16]; // the colour dialog's custom colours
};
static_assert(sizeof(GraphAppearance) == 80);

GraphAppearance AppearanceOf(const OptionsRecord& options);
void StoreAppearance(OptionsRecord& options, const GraphAppearance& appearance);

Color ToColor(const ColorRef& c);
// A stored pen style as the drawing layer takes it; a number that is no pen style at all
// draws dotted lines, the default grid.
PenStyle PenStyleOf(std::int16_t stored);

} // namespace graph

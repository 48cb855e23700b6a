/*
 * Moves the appearance fields between the options record and a separate copy through one template
 * serving both directions, so a field added there travels both ways, and turns stored colours and
 * pen numbers into drawing types.
 */
#include "graph/graph_appearance.h"

#include <cstddef>

namespace graph {

namespace {
// The fields carry the same names in the record and in the copy.
template <typename From, typename To> void CopyAppearance(const From& from, To& to) {
    to.gridStyle = from.gridStyle;
    to.axisPartition = from.axisPartition;
    to.lineColor = from.lineColor;
    to.markColor = from.markColor;
    to.backgroundColor = from.backgroundColor;
    for (std::size_t k = 0; k < 16; ++k)
        to.customColors[k] = from.customColors[k];
}
} // namespace

GraphAppearance AppearanceOf(const OptionsRecord& options) {
    GraphAppearance a;
    CopyAppearance(options, a);
    return a;
}

void StoreAppearance(OptionsRecord& options, const GraphAppearance& appearance) {
    // Only the copied fields change; the rest of the record keeps its values.
    CopyAppearance(appearance, options);
}

Color ToColor(const ColorRef& c) {
    return {c.red, c.green, c.blue};
}

PenStyle PenStyleOf(std::int16_t stored) {
    // Tested before the cast: 5 passes as Null, -1 or 6 becomes Dot.
    if (stored < static_cast<int>(PenStyle::Solid) || stored > static_cast<int>(PenStyle::Null))
        return PenStyle::Dot;
    return static_cast<PenStyle>(stored);
}

} // namespace graph

#include "graph/graph_appearance.h"

#include <cstddef>

namespace graph {

GraphAppearance AppearanceOf(const OptionsRecord& o) {
    GraphAppearance a;
    a.gridStyle = o.gridStyle;
    a.axisPartition = o.axisPartition;
    a.lineColor = o.lineColor;
    a.markColor = o.markColor;
    a.backgroundColor = o.backgroundColor;
    for (std::size_t k = 0; k < 16; ++k)
        a.customColors[k] = o.customColors[k];
    return a;
}

void StoreAppearance(OptionsRecord& o, const GraphAppearance& a) {
    o.gridStyle = a.gridStyle;
    o.axisPartition = a.axisPartition;
    o.lineColor = a.lineColor;
    o.markColor = a.markColor;
    o.backgroundColor = a.backgroundColor;
    for (std::size_t k = 0; k < 16; ++k)
        o.customColors[k] = a.customColors[k];
}

Color ToColor(const ColorRef& c) { return {c.red, c.green, c.blue}; }

PenStyle PenStyleOf(std::int16_t stored) {
    if (stored < static_cast<int>(PenStyle::Solid) || stored > static_cast<int>(PenStyle::Null))
        return PenStyle::Dot;
    return static_cast<PenStyle>(stored);
}

} // namespace graph

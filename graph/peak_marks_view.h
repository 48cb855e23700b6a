#pragma once
// The peak marks on the window's graph ("Mark peaks", graph_options.h): each peak's baseline
// as a line in the mark colour from the valley before its rise to the valley after its
// return (analysis/peak_valleys.h),
// and its number centred one pixel above its top (below it, for a negative peak), in the
// window's font, clipped to the plot like the trace.

#include <span>

#include "core/peak_mark.h"
#include "framework/draw_context.h"
#include "graph/graph_view.h"

namespace graph {

void DrawPeakMarks(DrawContext& dc, const TraceMapping& mapping, std::span<const PeakMark> marks,
                   Color markColor);

} // namespace graph

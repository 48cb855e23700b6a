/*
 * Puts baselines and numbers through the trace's own mapping, so they line up with the curve, and
 * leaves the context's pen, text colour and pen position changed for the caller to restore.
 */
#include "graph/peak_marks_view.h"

#include <string>

namespace graph {

void DrawPeakMarks(DrawContext& dc, const TraceMapping& mapping, std::span<const PeakMark> marks,
                   Color markColor) {
    if (marks.empty())
        return;
    // The marks' currents already carry the shift.
    TraceMapping m = mapping;
    m.currentShift = 0;
    dc.setPen(PenStyle::Solid, 1, markColor);
    dc.setTextColor(markColor);
    for (const PeakMark& mark : marks) {
        const Point a = MapPoint(m, mark.startTime, mark.startCurrent);
        const Point b = MapPoint(m, mark.endTime, mark.endCurrent);
        const Point top = MapPoint(m, mark.time, mark.height);
        dc.moveTo(a.x, a.y);
        dc.lineTo(b.x, b.y);
        const std::string number = std::to_string(mark.number);
        const Size extent = dc.textExtent(number);
        // With text 12 pixels high and the peak at y 100, the number starts at 87, leaving row 99
        // free; for a negative height it starts at 102.
        const int textTop = mark.height >= 0 ? top.y - 1 - extent.height : top.y + 2;
        dc.textOut(top.x - extent.width / 2, textTop, number);
    }
}

} // namespace graph

// "&Graph setup" (604): the dialog on a copy of the graph's appearance; the curve pen is made
// again and the graph redrawn after OK and after Cancel alike.
#include "graph/graph_setup_dialog.h"
#include "graph/grid_numbers.h"
#include "graph/window_graph.h"

void WindowGraph::GraphSetupCommand() {
    graph::GraphSetupDialog dialog(graph::AppearanceOf(s_.options()), options_.numberedGrid);
    if (host_.runDialog(dialog) == IDOK) {
        OptionsRecord changed = s_.options();
        graph::StoreAppearance(changed, dialog.appearance());
        s_.AdoptOptions(changed);
        if (dialog.numberedGrid() != options_.numberedGrid) {
            GraphOptions changed = options_;
            changed.numberedGrid = dialog.numberedGrid();
            if (ChangeOptions(changed) && !changed.numberedGrid)
                if (auto dc = host_.windowDC())
                    graph::ClearGridNumberStrips(*dc, graph::ToRect(plotRect_));
        }
    }
    curvePen_.reset();
    curvePen_ = PenSpec{PenStyle::Solid, 1, graph::ToColor(s_.options().lineColor)};
    Redraw();
}

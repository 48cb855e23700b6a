// "&Graph setup" (604): the dialog on a copy of the graph's appearance; the curve pen is made
// again and the graph redrawn after OK and after Cancel alike.
#include "graph/graph_setup_dialog.h"
#include "graph/window_graph.h"

void WindowGraph::GraphSetupCommand() {
    graph::GraphSetupDialog dialog(graph::AppearanceOf(s_.workingOptions));
    if (host_.runDialog(dialog) == IDOK)
        graph::StoreAppearance(s_.workingOptions, dialog.appearance());
    curvePen.reset();
    curvePen = PenSpec{PenStyle::Solid, 1, graph::ToColor(s_.workingOptions.lineColor)};
    Redraw();
}

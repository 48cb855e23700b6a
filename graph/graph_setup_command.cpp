// "&Graph setup" (604): the dialog on a copy of the graph's appearance; the curve pen is made
// again and the graph redrawn after OK and after Cancel alike.
#include "app/main_window.h"
#include "graph/graph_setup_dialog.h"

void MainWindow::GraphSetupCommand() {
    graph::GraphSetupDialog dialog(graph::AppearanceOf(workingOptions));
    if (host_.runDialog(dialog) == IDOK)
        graph::StoreAppearance(workingOptions, dialog.appearance());
    curvePen.reset();
    curvePen = PenSpec{PenStyle::Solid, 1, graph::ToColor(workingOptions.lineColor)};
    Redraw();
}

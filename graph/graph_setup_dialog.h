#pragma once
// The "Graph setup" dialog (GRAPH_SETUP): the grid's line style, the number of parts of each
// axis, and the colours of the curve, of the zero lines and grid, and of the plot
// background, with a small preview of a sine curve on a grid in the chosen style.
//
// It works on a copy of the graph's appearance (GraphAppearance); the command takes the copy
// back only after OK.

#include "framework/dialog.h"
#include "graph/graph_appearance.h"

namespace graph {

// The preview's frame in the dialog's client pixels; the custom control it is drawn on
// covers exactly this rectangle.
constexpr Rect previewFrame{136, 38, 234, 128};

// Draws the preview at its place in the dialog's client pixels: the frame from (136, 38) to
// (234, 128), three horizontal and three vertical grid lines, and a sine wave from (137, 83).
// `origin` is the dialog position of dc's (0, 0): (0, 0) on a context of the whole dialog,
// the control's corner (136, 38) on the custom control's own context.
void DrawGraphPreview(DrawContext& dc, const GraphAppearance& appearance, Point origin = {});

class GraphSetupDialog : public Dialog {
public:
    static constexpr int idParts = 101;
    static constexpr int idMarkGroup = 102;
    static constexpr int idNone = 103;
    static constexpr int idDots = 104;
    static constexpr int idDash = 105;
    static constexpr int idSolid = 106;
    static constexpr int idLineColor = 107;
    static constexpr int idMarkColor = 108;
    static constexpr int idBackgroundColor = 109;
    static constexpr int idColorGroup = 110;
    static constexpr int idPreview = 111;      // the custom control the preview is drawn over
    static constexpr int idNumberedGrid = 112; // the graph's own option, kept in velmora.ini
    static constexpr int previewTimer = 1;
    static constexpr int previewDelayMs = 500;

    explicit GraphSetupDialog(const GraphAppearance& appearance, bool numberedGrid = false)
        : copy_(appearance), numberedGrid_(numberedGrid) {}

    std::string templateName() const override { return "GRAPH_SETUP"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;
    bool ok(DialogHost& host) override;
    void timer(DialogHost& host, int timerId) override;
    void paint(DialogHost& host, int controlId, DrawContext& dc) override;

    const GraphAppearance& appearance() const { return copy_; }
    bool numberedGrid() const { return numberedGrid_; }

private:
    void chooseColor(DialogHost& host, ColorRef& color);

    GraphAppearance copy_;
    bool numberedGrid_;
};

} // namespace graph

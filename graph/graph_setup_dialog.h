#pragma once
// The "Graph setup" dialog (GRAPH_SETUP): the grid's line style, the number of parts of each
// axis, and the colours of the curve, of the zero lines and grid, and of the plot
// background, with a small preview of a sine curve on a grid in the chosen style.
//
// It works on a copy of the 80 bytes of the OptionsRecord from gridStyle to the end of
// customColors, in the record's order; the command takes the copy back only after OK.

#include <array>
#include <cstdint>

#include "core/binary.h"
#include "framework/dialog.h"
#include "settings/records.h"

namespace graph {

// The graph's appearance as the OptionsRecord stores it (80 bytes).
struct GraphAppearance {
    Le16 gridStyle;          // pen style: 5 none, 2 dots, 1 dash line, 0 solid line
    Le16 axisPartition;      // grid divisions per axis, 2..255
    ColorRef lineColor;      // the curve
    ColorRef markColor;      // zero lines and grid
    ColorRef backgroundColor;  // the plot, also behind the gaps of dotted and dashed lines
    ColorRef customColors[16];  // the colour dialog's custom colours
};
static_assert(sizeof(GraphAppearance) == 80);

GraphAppearance AppearanceOf(const OptionsRecord& options);
void StoreAppearance(OptionsRecord& options, const GraphAppearance& appearance);

Color ToColor(const ColorRef& c);
// A stored pen style as the drawing layer takes it; a number that is no pen style at all
// draws solid lines.
PenStyle PenStyleOf(std::int16_t stored);

// Draws the preview in the dialog's client pixels: the frame from (136, 38) to (234, 128),
// three horizontal and three vertical grid lines, and a sine wave from (137, 83).
void DrawGraphPreview(DrawContext& dc, const GraphAppearance& appearance);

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
    static constexpr int idPreview = 111;  // the custom control the preview is drawn over
    static constexpr int previewTimer = 1;
    static constexpr int previewDelayMs = 500;

    explicit GraphSetupDialog(const GraphAppearance& appearance) : copy_(appearance) {}

    std::string templateName() const override { return "GRAPH_SETUP"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;
    bool ok(DialogHost& host) override;
    void timer(DialogHost& host, int timerId) override;
    void paint(DialogHost& host, int controlId, DrawContext& dc) override;

    const GraphAppearance& appearance() const { return copy_; }

private:
    void chooseColor(DialogHost& host, ColorRef& color);

    GraphAppearance copy_;
};

} // namespace graph

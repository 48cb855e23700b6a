#include "graph/graph_setup_dialog.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "core/rounding.h"
#include "core/units.h"
#include "framework/common_dialogs.h"

namespace graph {

namespace {
struct StyleButton {
    int id;
    std::int16_t style;
};
constexpr StyleButton styleButtons[] = {
    {GraphSetupDialog::idNone, static_cast<std::int16_t>(PenStyle::Null)},
    {GraphSetupDialog::idDots, static_cast<std::int16_t>(PenStyle::Dot)},
    {GraphSetupDialog::idDash, static_cast<std::int16_t>(PenStyle::Dash)},
    {GraphSetupDialog::idSolid, static_cast<std::int16_t>(PenStyle::Solid)},
};

// The preview's grid and curve, in dialog client pixels.
constexpr int previewGridY[] = {61, 83, 105};
constexpr int previewGridX[] = {161, 185, 209};
constexpr int sineBaseline = 83;
constexpr int sineAmplitude = 30;
constexpr int sinePoints = 97; // i = 0 .. 96, one pixel apart
} // namespace

void DrawGraphPreview(DrawContext& dc, const GraphAppearance& a, Point origin) {
    // Everything below is placed in dialog pixels and shifted to dc's own origin here.
    const int dx = -origin.x, dy = -origin.y;
    auto line = [&](int x0, int y0, int x1, int y1) {
        dc.moveTo(x0 + dx, y0 + dy);
        dc.lineTo(x1 + dx, y1 + dy);
    };
    const Color background = ToColor(a.backgroundColor);
    dc.setBackgroundColor(background);
    dc.setPen(PenStyle::Solid, 1, colors::black);
    dc.setBrush(background);
    dc.rectangle({previewFrame.left + dx, previewFrame.top + dy, previewFrame.right + dx,
                  previewFrame.bottom + dy});

    dc.setPen(PenStyleOf(a.gridStyle.get()), 1, ToColor(a.markColor));
    for (int y : previewGridY)
        line(previewFrame.left + 1, y, previewFrame.right - 1, y);
    for (int x : previewGridX)
        line(x, previewFrame.top + 1, x, previewFrame.bottom - 1);

    dc.setPen(PenStyle::Solid, 1, ToColor(a.lineColor));
    const int left = previewFrame.left + 1;
    dc.moveTo(left + dx, sineBaseline + dy);
    for (int i = 0; i < sinePoints; ++i)
        dc.lineTo(left + i + dx,
                  sineBaseline - RoundHalfAway(sineAmplitude * std::sin(i / 15.0)) + dy);
}

void GraphSetupDialog::setup(DialogHost& host) {
    host.setText(idParts, std::to_string(copy_.axisPartition.get()));
    // A style that has no button (an old configuration's 3, say) checks none and stays.
    for (const auto& b : styleButtons)
        host.setChecked(b.id, b.style == copy_.gridStyle.get());
    host.setChecked(idNumberedGrid, numberedGrid_);
    // The first preview waits until the dialog has been painted.
    host.setTimer(previewTimer, previewDelayMs);
}

void GraphSetupDialog::timer(DialogHost& host, int timerId) {
    if (timerId != previewTimer)
        return;
    host.killTimer(previewTimer);
    host.repaint(idPreview);
}

void GraphSetupDialog::paint(DialogHost&, int controlId, DrawContext& dc) {
    // The window layer gives the custom control's own context, whose (0, 0) is the control's
    // corner: the control covers the preview's frame exactly.
    if (controlId == idPreview)
        DrawGraphPreview(dc, copy_, {previewFrame.left, previewFrame.top});
}

void GraphSetupDialog::chooseColor(DialogHost& host, ColorRef& color) {
    std::array<Color, 16> custom;
    for (std::size_t k = 0; k < custom.size(); ++k)
        custom[k] = ToColor(copy_.customColors[k]);
    const auto chosen = host.common().chooseColor(ToColor(color), custom);
    // The colour dialog edits the custom colours in place, OK or not. Only those it changed
    // are written back, so the others keep their stored bytes exactly.
    for (std::size_t k = 0; k < custom.size(); ++k)
        if (!(custom[k] == ToColor(copy_.customColors[k])))
            copy_.customColors[k] = ColorRef::rgb(custom[k].red, custom[k].green, custom[k].blue);
    if (chosen)
        color = ColorRef::rgb(chosen->red, chosen->green, chosen->blue);
    host.repaint(idPreview);
}

void GraphSetupDialog::command(DialogHost& host, int id, Notification notification) {
    for (const auto& b : styleButtons)
        if (id == b.id) {
            for (const auto& other : styleButtons)
                host.setChecked(other.id, other.id == id);
            copy_.gridStyle.set(b.style);
            host.repaint(idPreview);
            return;
        }
    switch (id) {
    case idLineColor:
        chooseColor(host, copy_.lineColor);
        return;
    case idMarkColor:
        chooseColor(host, copy_.markColor);
        return;
    case idBackgroundColor:
        chooseColor(host, copy_.backgroundColor);
        return;
    default:
        Dialog::command(host, id, notification);
    }
}

bool GraphSetupDialog::ok(DialogHost& host) {
    std::int16_t parts = 0;
    const std::string text = host.text(idParts).substr(0, 20);
    if (!ReadInteger(text, parts) || parts < 2 || parts > 255) {
        host.messageBox("Invalid value of parts", "Graph setup", MessageIcon::Exclamation,
                        MessageButtons::Ok);
        return false;
    }
    copy_.axisPartition.set(parts);
    numberedGrid_ = host.isChecked(idNumberedGrid);
    return true;
}

} // namespace graph

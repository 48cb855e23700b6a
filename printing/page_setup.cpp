#include "printing/page_setup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/number_text.h"
#include "core/rounding.h"
#include "core/units.h"

namespace printing {

namespace {

// The font dialog's sizes are points; the stored height is in screen pixels at 96 dpi.
constexpr double screenDpi = 96.0;
constexpr double pointsPerInch = 72.0;

} // namespace

PageSetupBlock TakePageSetup(const OptionsRecord& o) {
    return {o.frameWidth, o.frameHeight,    o.marginLeft,    o.marginTop,
            o.printFont,  o.printTextColor, o.printLineColor};
}

void PutPageSetup(OptionsRecord& o, const PageSetupBlock& b) {
    o.frameWidth = b.frameWidth;
    o.frameHeight = b.frameHeight;
    o.marginLeft = b.marginLeft;
    o.marginTop = b.marginTop;
    o.printFont = b.printFont;
    o.printTextColor = b.printTextColor;
    o.printLineColor = b.printLineColor;
}

std::string OneDecimal(double value) {
    // Rounded first, halves away from zero as the program rounds everywhere; to_chars would
    // round a tie to the nearest binary neighbour instead.
    const double tenths = std::round(value * 10.0) / 10.0;
    return PointFixed(tenths == 0.0 ? 0.0 : tenths, 1);
}

FontChoice FontChoiceOf(const LogFont& f, ColorRef color) {
    FontChoice choice;
    choice.font.face = f.faceName.str();
    const int pixels = std::abs(f.height.get());
    choice.font.height = RoundHalfAway(pixels * pointsPerInch / screenDpi);
    const int weight = f.weight.get();
    choice.font.weight = weight <= 0 ? 400 : weight; // 0: the face's normal weight
    choice.font.italic = f.italic != 0;
    choice.font.underline = f.underline != 0;
    choice.font.strikeOut = f.strikeOut != 0;
    choice.color = ColorOf(color);
    return choice;
}

void ApplyFontChoice(const FontChoice& choice, LogFont& f, ColorRef& color) {
    f.faceName.set(choice.font.face);
    // Negative: the character height, as the font dialog gives it.
    const int pixels = RoundHalfAway(choice.font.height * screenDpi / pointsPerInch);
    f.height.set(static_cast<std::int16_t>(-std::clamp(pixels, 0, 32767)));
    f.width.set(0);
    f.weight.set(static_cast<std::int16_t>(std::clamp(choice.font.weight, 0, 1000)));
    f.italic = choice.font.italic ? 1 : 0;
    f.underline = choice.font.underline ? 1 : 0;
    f.strikeOut = choice.font.strikeOut ? 1 : 0;
    color = ColorRefOf(choice.color);
}

void PageSetupDialog::setup(DialogHost& host) {
    host.setText(widthField, OneDecimal(fields_.frameWidth.value()));
    host.setText(heightField, OneDecimal(fields_.frameHeight.value()));
    host.setText(leftField, OneDecimal(fields_.marginLeft.value()));
    host.setText(topField, OneDecimal(fields_.marginTop.value()));
}

void PageSetupDialog::command(DialogHost& host, int id, Notification notification) {
    if (notification == Notification::Clicked && id == fontButton)
        chooseFont(host);
    else if (notification == Notification::Clicked && id == lineColorButton)
        chooseLineColor(host);
    else
        Dialog::command(host, id, notification);
}

void PageSetupDialog::chooseFont(DialogHost& host) {
    // The font dialog starts from the dialog's font and text colour; only a confirmed choice
    // changes them.
    const auto chosen =
        host.common().chooseFont(FontChoiceOf(fields_.printFont, fields_.printTextColor));
    if (chosen)
        ApplyFontChoice(*chosen, fields_.printFont, fields_.printTextColor);
}

void PageSetupDialog::chooseLineColor(DialogHost& host) {
    // Sixteen white custom colours each time; what the operator makes of them is not kept.
    std::array<Color, 16> custom;
    custom.fill(colors::white);
    const auto chosen = host.common().chooseColor(ColorOf(fields_.printLineColor), custom);
    if (chosen)
        fields_.printLineColor = ColorRefOf(*chosen);
}

bool PageSetupDialog::ok(DialogHost& host) {
    auto field = [&](int id) { return host.text(id).substr(0, fieldLength); };
    Real6 number;
    // A frame narrower or lower than a centimetre, or a text that is no number, keeps the
    // size it had.
    if (ReadNumber(field(widthField), number) && number.value() >= 1.0)
        fields_.frameWidth = number;
    if (ReadNumber(field(heightField), number) && number.value() >= 1.0)
        fields_.frameHeight = number;
    // A margin that is no number is no margin.
    fields_.marginLeft = ReadNumber(field(leftField), number) ? number : Real6();
    fields_.marginTop = ReadNumber(field(topField), number) ? number : Real6();
    transfer_ = fields_;
    return true;
}

} // namespace printing

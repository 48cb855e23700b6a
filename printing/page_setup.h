#pragma once
// The page setup: the printed frame's size and margins in centimetres, the print font with
// its colour and the colour of the printed curve. They are one block of the OptionsRecord;
// the graph printout and the report printout both use it, and "Config write" stores it.
//
// The Page setup dialog works on a copy of the block (the transfer block) and hands it back
// only with OK: Cancel, the Escape key and the close box leave the block as it was.

#include <string>

#include "core/binary.h"
#include "core/real6.h"
#include "framework/common_dialogs.h"
#include "framework/dialog.h"
#include "settings/records.h"

namespace printing {

// The 82 bytes of the OptionsRecord from frameWidth to printLineColor, in their order.
struct PageSetupBlock {
    Real6 frameWidth;  // cm
    Real6 frameHeight; // cm
    Real6 marginLeft;  // cm
    Real6 marginTop;   // cm
    LogFont printFont;
    ColorRef printTextColor;
    ColorRef printLineColor;
};
static_assert(sizeof(PageSetupBlock) == 82);

// Stored colours and the window layer's colours.
inline Color ColorOf(ColorRef c) {
    return {c.red, c.green, c.blue};
}
inline ColorRef ColorRefOf(Color c) {
    return ColorRef::rgb(c.red, c.green, c.blue);
}

PageSetupBlock TakePageSetup(const OptionsRecord& options);
void PutPageSetup(OptionsRecord& options, const PageSetupBlock& block);

// A centimetre value as the dialog shows it: one decimal, halves away from zero ("16.0").
std::string OneDecimal(double value);

// The stored print font and its colour as the font dialog takes them, and the dialog's
// answer written back into the stored font. The stored height is in the screen's pixels at
// 96 dots per inch (negative: the character height without the leading, as the font dialog
// has always returned it); the dialog speaks in points.
FontChoice FontChoiceOf(const LogFont& font, ColorRef color);
void ApplyFontChoice(const FontChoice& choice, LogFont& font, ColorRef& color);

class PageSetupDialog : public Dialog {
public:
    static constexpr int widthField = 101;
    static constexpr int heightField = 102;
    static constexpr int leftField = 103;
    static constexpr int topField = 104;
    static constexpr int fontButton = 105;
    static constexpr int lineColorButton = 106;
    // Longest text read from a field.
    static constexpr std::size_t fieldLength = 20;

    // The dialog keeps its own copy of the transfer block and writes it back on OK.
    explicit PageSetupDialog(PageSetupBlock& transfer) : transfer_(transfer), fields_(transfer) {}

    std::string templateName() const override { return "PAGE_SETUP"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;
    bool ok(DialogHost& host) override;

private:
    void chooseFont(DialogHost& host);
    void chooseLineColor(DialogHost& host);

    PageSetupBlock& transfer_;
    PageSetupBlock fields_;
};

} // namespace printing

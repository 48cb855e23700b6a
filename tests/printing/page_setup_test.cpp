// The Page setup dialog: the four fields with one decimal, the width and height rule, a
// margin that is no number becoming 0, the font and line colour dialogs, and OK and Cancel
// through the transfer block into the working options.
#include <gtest/gtest.h>

#include "app/shell_fixture.h" // tests/app: a main window on the scripted host
#include "framework/command_ids.h"
#include "printing/page_setup.h"
#include "support/scripted_dialog.h"

using namespace printing;

namespace {

struct Typed {
    int field;
    std::string text;
};

// Runs the dialog on the block, typing into the fields and pressing OK.
PageSetupBlock AfterOk(PageSetupBlock block, const std::vector<Typed>& typed) {
    PageSetupDialog dialog(block);
    ScriptedDialog d;
    EXPECT_EQ(d.run(dialog,
                    [&] {
                        for (const auto& t : typed)
                            d.type(t.field, t.text);
                        d.press(IDOK);
                    }),
              IDOK);
    return block;
}

TEST(PageSetupDialog, FieldsShowTheCentimetresWithOneDecimal) {
    PageSetupBlock block = TakePageSetup(DefaultOptionsRecord());
    block.marginTop = Real6::of(1.25);
    PageSetupDialog dialog(block);
    ScriptedDialog d;
    d.run(dialog, nullptr);
    EXPECT_EQ(d.texts[101], "16.0");
    EXPECT_EQ(d.texts[102], "24.0");
    EXPECT_EQ(d.texts[103], "2.0");
    EXPECT_EQ(d.texts[104], "1.3"); // halves away from zero
    EXPECT_EQ(OneDecimal(-0.04), "0.0");
    EXPECT_EQ(OneDecimal(-0.05), "-0.1");
}

struct EntryCase {
    const char* name;
    int field;
    const char* text;
    double width, height, left, top; // the block after OK
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.field << " '" << c.text << "'";
}

class PageSetupEntries : public testing::TestWithParam<EntryCase> {};

TEST_P(PageSetupEntries, OkReadsTheFieldsByTheirRules) {
    const EntryCase& c = GetParam();
    const PageSetupBlock after =
        AfterOk(TakePageSetup(DefaultOptionsRecord()), {{c.field, c.text}});
    // As stored: the 6-byte real nearest to the number typed.
    EXPECT_EQ(after.frameWidth.value(), Real6::of(c.width).value());
    EXPECT_EQ(after.frameHeight.value(), Real6::of(c.height).value());
    EXPECT_EQ(after.marginLeft.value(), Real6::of(c.left).value());
    EXPECT_EQ(after.marginTop.value(), Real6::of(c.top).value());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PageSetupEntries,
    testing::Values(
        // Width and height below one centimetre, or no number, keep the old value.
        EntryCase{"WidthHalfCentimetreKept", 101, "0.5", 16, 24, 2, 1},
        EntryCase{"WidthOneCentimetreTaken", 101, "1.0", 1, 24, 2, 1},
        EntryCase{"WidthWithLeadingSpaces", 101, "  17.5", 17.5, 24, 2, 1},
        EntryCase{"WidthFollowedByText", 101, "12cm", 16, 24, 2, 1},
        EntryCase{"HeightNegativeKept", 102, "-30", 16, 24, 2, 1},
        EntryCase{"HeightEmptyKept", 102, "", 16, 24, 2, 1},
        EntryCase{"HeightTaken", 102, "26.7", 16, 26.7, 2, 1},
        // Margins are taken as typed; no number means no margin.
        EntryCase{"LeftMarginNotANumberIsZero", 103, "abc", 16, 24, 0, 1},
        EntryCase{"TopMarginEmptyIsZero", 104, "", 16, 24, 2, 0},
        EntryCase{"LeftMarginTaken", 103, "3.5", 16, 24, 3.5, 1},
        EntryCase{"TopMarginBelowACentimetreTaken", 104, "0.5", 16, 24, 2, 0.5}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST(PageSetupDialog, OnlyTheFirstTwentyCharactersOfAFieldCount) {
    // Twenty characters make a number; the twenty-first is not read.
    const PageSetupBlock after =
        AfterOk(TakePageSetup(DefaultOptionsRecord()), {{103, std::string(19, '0') + "3x"}});
    EXPECT_EQ(after.marginLeft.value(), 3);
}

TEST(PageSetupDialog, FontDialogStartsFromTheFontAndTextColourAndOkKeepsItsChoice) {
    PageSetupBlock block = TakePageSetup(DefaultOptionsRecord());
    block.printTextColor = ColorRef::rgb(0, 0, 128);
    PageSetupDialog dialog(block);
    ScriptedDialog d;
    FontChoice arial;
    arial.font.face = "Arial";
    arial.font.height = 12; // points
    arial.font.weight = 700;
    arial.font.italic = true;
    arial.color = {200, 0, 0};
    d.commonDialogs.fontAnswers = {arial};
    d.run(dialog, [&] {
        d.press(PageSetupDialog::fontButton);
        d.press(IDOK);
    });
    ASSERT_EQ(d.commonDialogs.fontRequests.size(), 1u);
    const FontChoice& asked = d.commonDialogs.fontRequests[0];
    EXPECT_EQ(asked.font.face, "Times New Roman");
    EXPECT_EQ(asked.font.height, 9); // 12 pixels at 96 dpi
    EXPECT_EQ(asked.color, (Color{0, 0, 128}));

    EXPECT_EQ(block.printFont.faceName.str(), "Arial");
    EXPECT_EQ(block.printFont.height.get(), -16); // 12 points as character height in pixels
    EXPECT_EQ(block.printFont.weight.get(), 700);
    EXPECT_EQ(block.printFont.italic, 1);
    EXPECT_EQ(block.printTextColor, ColorRef::rgb(200, 0, 0));
}

TEST(PageSetupDialog, CancelledFontDialogChangesNothing) {
    PageSetupBlock block = TakePageSetup(DefaultOptionsRecord());
    PageSetupDialog dialog(block);
    ScriptedDialog d; // no answer: the font dialog is cancelled
    d.run(dialog, [&] {
        d.press(PageSetupDialog::fontButton);
        d.press(IDOK);
    });
    EXPECT_EQ(block.printFont.faceName.str(), "Times New Roman");
    EXPECT_EQ(block.printFont.height.get(), 12);
}

TEST(PageSetupDialog, LineColourDialogStartsWithTheCurveColourAndWhiteCustomColours) {
    PageSetupBlock block = TakePageSetup(DefaultOptionsRecord());
    block.printLineColor = ColorRef::rgb(0, 128, 0);
    PageSetupDialog dialog(block);
    ScriptedDialog d;
    d.commonDialogs.colorAnswers = {Color{0, 0, 255}};
    d.run(dialog, [&] {
        d.press(PageSetupDialog::lineColorButton);
        d.press(IDOK);
    });
    ASSERT_EQ(d.commonDialogs.colorRequests.size(), 1u);
    EXPECT_EQ(d.commonDialogs.colorRequests[0].initial, (Color{0, 128, 0}));
    for (const Color& c : d.commonDialogs.colorRequests[0].customColors)
        EXPECT_EQ(c, colors::white);
    EXPECT_EQ(block.printLineColor, ColorRef::rgb(0, 0, 255));
}

TEST(FontChoiceOf, StoredFontRoundTripsThroughTheDialogsPoints) {
    LogFont f = DefaultOptionsRecord().printFont;
    f.height.set(-16);
    f.underline = 1;
    ColorRef color = ColorRef::rgb(1, 2, 3);
    const FontChoice choice = FontChoiceOf(f, color);
    EXPECT_EQ(choice.font.height, 12);
    EXPECT_TRUE(choice.font.underline);
    LogFont back = f;
    ColorRef backColor;
    ApplyFontChoice(choice, back, backColor);
    EXPECT_EQ(back.height.get(), -16);
    EXPECT_EQ(back.faceName.str(), "Times New Roman");
    EXPECT_EQ(backColor, color);
    // What the dialog does not choose stays: the character set, precision and quality.
    EXPECT_EQ(back.outPrecision, 3);
    EXPECT_EQ(back.quality, 2);
}

// ---- Through the main window ----

using PageSetupCommand = ShellTest<>;

TEST_F(PageSetupCommand, OkWritesTheBlockIntoTheWorkingOptions) {
    Start();
    host.dialogScripts["PAGE_SETUP"] = [](ScriptedDialog& d) {
        d.type(101, "18");
        d.type(103, "abc");
        d.commonDialogs.colorAnswers = {Color{255, 0, 0}};
        d.press(PageSetupDialog::lineColorButton);
        d.press(IDOK);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::PageSetup));
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].templateName, "PAGE_SETUP");
    EXPECT_EQ(window->settings.options().frameWidth.value(), 18);
    EXPECT_EQ(window->settings.options().marginLeft.value(), 0);
    EXPECT_EQ(window->settings.options().printLineColor, ColorRef::rgb(255, 0, 0));
    // The configuration's image changes only with "Config write".
    EXPECT_EQ(window->settings.config().options.frameWidth.value(), 16);
}

TEST_F(PageSetupCommand, CancelAfterChangingTheFontKeepsTheOldFont) {
    Start();
    host.dialogScripts["PAGE_SETUP"] = [](ScriptedDialog& d) {
        FontChoice courier;
        courier.font.face = "Courier New";
        courier.font.height = 20;
        d.commonDialogs.fontAnswers = {courier};
        d.press(PageSetupDialog::fontButton);
        d.type(102, "10");
        d.press(IDCANCEL);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::PageSetup));
    EXPECT_EQ(host.dialogs.at(0).result, IDCANCEL);
    EXPECT_EQ(window->settings.options().printFont.faceName.str(), "Times New Roman");
    EXPECT_EQ(window->settings.options().printFont.height.get(), 12);
    EXPECT_EQ(window->settings.options().frameHeight.value(), 24);
}

} // namespace

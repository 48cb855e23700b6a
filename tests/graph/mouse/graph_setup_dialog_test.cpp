// The "Graph setup" dialog's logic on the scripted dialog host, and its preview drawn into a
// real image.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "framework/qt/image_draw_context.h"
#include "framework/qt/qt_convert.h"
#include "graph/graph_setup_dialog.h"
#include "support/case_name.h"
#include "support/scripted_dialog.h"

namespace {

using graph::GraphAppearance;
using graph::GraphSetupDialog;

constexpr int radios[] = {GraphSetupDialog::idNone, GraphSetupDialog::idDots,
                          GraphSetupDialog::idDash, GraphSetupDialog::idSolid};

GraphAppearance Defaults() {
    return graph::AppearanceOf(DefaultOptionsRecord());
}

// A colour dialog that answers with a colour (or a cancel) and changes one custom colour in
// place, as the operator may do in it whatever the answer.
class EditingColorDialog : public ScriptedCommonDialogs {
public:
    std::optional<Color> answer;
    Color initialSeen;
    std::array<Color, 16> customSeen{};
    std::optional<Color> chooseColor(Color initial, std::array<Color, 16>& custom) override {
        initialSeen = initial;
        customSeen = custom;
        custom[3] = Color{1, 2, 3};
        return answer;
    }
};

// A dialog host whose repaints draw the custom control as the window layer does: into the
// control's own image, its (0, 0) at the control's corner, which the dialog shows at the
// control's place (136, 38) in the dialog's image.
class PaintingDialogHost : public ScriptedDialog {
public:
    PaintingDialogHost()
        : image(ImageDrawContext::makeImage({250, 234}, 96, Color{212, 208, 200})) {}
    void attach(Dialog& d) { dialog = &d; }
    void repaint(int id) override {
        ScriptedDialog::repaint(id);
        const Rect place = graph::previewFrame;
        QImage control = ImageDrawContext::makeImage({place.width(), place.height()});
        {
            ImageDrawContext dc(control);
            dialog->paint(*this, id, dc);
        }
        for (int y = 0; y < control.height(); ++y)
            for (int x = 0; x < control.width(); ++x)
                image.setPixel(place.left + x, place.top + y, control.pixel(x, y));
    }
    CommonDialogs& common() override { return colors; }

    QImage image;
    Dialog* dialog = nullptr;
    EditingColorDialog colors;
};

struct StyleCase {
    std::int16_t stored;
    int checked; // 0: none checked
};

class SetupChecks : public testing::TestWithParam<StyleCase> {};

TEST_P(SetupChecks, TheButtonOfTheStoredStyle) {
    GraphAppearance a = Defaults();
    a.gridStyle.set(GetParam().stored);
    a.axisPartition.set(12);
    GraphSetupDialog dialog(a);
    ScriptedDialog host;
    host.run(dialog, {});
    for (int id : radios)
        EXPECT_EQ(host.isChecked(id), id == GetParam().checked) << id;
    EXPECT_EQ(host.text(GraphSetupDialog::idParts), "12");
    EXPECT_EQ(host.timers, (std::map<int, int>{{GraphSetupDialog::previewTimer, 500}}));
}

// An old configuration's style 3 checks no button.
INSTANTIATE_TEST_SUITE_P(Styles, SetupChecks,
                         testing::Values(StyleCase{5, 103}, StyleCase{2, 104}, StyleCase{1, 105},
                                         StyleCase{0, 106}, StyleCase{3, 0}, StyleCase{-7, 0}),
                         [](const auto& info) {
                             return "Stored" + case_name::Of(info.param.stored);
                         });

TEST(GraphSetup, StyleThreeStaysUnlessTheOperatorPicksOne) {
    GraphAppearance a = Defaults();
    a.gridStyle.set(3);
    GraphSetupDialog dialog(a);
    ScriptedDialog host;
    EXPECT_EQ(host.run(dialog, [&] { host.press(IDOK); }), IDOK);
    EXPECT_EQ(dialog.appearance().gridStyle.get(), 3);
}

TEST(GraphSetup, TheTimerDrawsThePreviewOnce) {
    GraphSetupDialog dialog(Defaults());
    ScriptedDialog host;
    host.run(dialog, [&] {
        EXPECT_TRUE(host.repaints.empty());
        host.tick(GraphSetupDialog::previewTimer);
    });
    EXPECT_TRUE(host.timers.empty());
    EXPECT_EQ(host.repaints, std::vector<int>{GraphSetupDialog::idPreview});
}

TEST(GraphSetup, RadioButtonSetsTheStyleAndRedrawsThePreview) {
    struct {
        int id;
        std::int16_t style;
    } const cases[] = {{103, 5}, {104, 2}, {105, 1}, {106, 0}};
    for (const auto& c : cases) {
        GraphSetupDialog dialog(Defaults());
        ScriptedDialog host;
        host.run(dialog, [&] { host.click(c.id); });
        EXPECT_EQ(dialog.appearance().gridStyle.get(), c.style);
        for (int id : radios)
            EXPECT_EQ(host.isChecked(id), id == c.id);
        EXPECT_EQ(host.repaints, std::vector<int>{GraphSetupDialog::idPreview});
    }
}

struct PartsCase {
    const char* typed;
    bool accepted;
    std::int16_t parts;
};

class Parts : public testing::TestWithParam<PartsCase> {};

TEST_P(Parts, CheckedOnOk) {
    const auto c = GetParam();
    GraphSetupDialog dialog(Defaults());
    ScriptedDialog host;
    const int result = host.run(dialog, [&] {
        host.type(GraphSetupDialog::idParts, c.typed);
        host.press(IDOK);
    });
    if (c.accepted) {
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(dialog.appearance().axisPartition.get(), c.parts);
    } else {
        EXPECT_EQ(result, -1) << "the dialog stays open";
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Invalid value of parts");
        EXPECT_EQ(host.messages[0].caption, "Graph setup");
        EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(dialog.appearance().axisPartition.get(), Defaults().axisPartition.get());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Parts,
                         testing::Values(PartsCase{"1", false, 0}, PartsCase{"256", false, 0},
                                         PartsCase{"", false, 0}, PartsCase{"ten", false, 0},
                                         PartsCase{"12 parts", false, 0},
                                         PartsCase{"99999", false, 0}, PartsCase{"-5", false, 0},
                                         PartsCase{"  12", true, 12}, PartsCase{"2", true, 2},
                                         PartsCase{"255", true, 255}),
                         [](const auto& info) {
                             return "Typed" + case_name::Of(info.param.typed);
                         });

TEST(GraphSetup, ColourButtonsEditTheirColourWithTheCustomColours) {
    struct {
        int id;
        ColorRef GraphAppearance::*field;
    } const cases[] = {{107, &GraphAppearance::lineColor},
                       {108, &GraphAppearance::markColor},
                       {109, &GraphAppearance::backgroundColor}};
    for (const auto& c : cases) {
        GraphAppearance a = Defaults();
        a.customColors[0] = ColorRef::rgb(9, 8, 7);
        GraphSetupDialog dialog(a);
        PaintingDialogHost host;
        host.attach(dialog);
        host.colors.answer = Color{10, 20, 30};
        host.run(dialog, [&] { host.press(c.id); });
        EXPECT_EQ(host.colors.initialSeen, graph::ToColor(a.*c.field));
        EXPECT_EQ(host.colors.customSeen[0], (Color{9, 8, 7}));
        EXPECT_EQ(dialog.appearance().*c.field, ColorRef::rgb(10, 20, 30));
        EXPECT_EQ(dialog.appearance().customColors[3], ColorRef::rgb(1, 2, 3));
        EXPECT_EQ(host.repaints, std::vector<int>{GraphSetupDialog::idPreview});
    }
}

TEST(GraphSetup, CancelledColourDialogKeepsTheColourButTheCustomColours) {
    GraphSetupDialog dialog(Defaults());
    PaintingDialogHost host;
    host.attach(dialog);
    host.run(dialog, [&] { host.press(GraphSetupDialog::idLineColor); });
    EXPECT_EQ(dialog.appearance().lineColor, Defaults().lineColor);
    EXPECT_EQ(dialog.appearance().customColors[3], ColorRef::rgb(1, 2, 3));
    EXPECT_EQ(host.repaints.size(), 1u);
}

// A custom colour the dialog did not touch keeps its stored bytes, the fourth one included.
TEST(GraphSetup, UntouchedCustomColoursKeepTheirBytes) {
    GraphAppearance a = Defaults();
    a.customColors[5] = ColorRef{1, 2, 3, 1};
    GraphSetupDialog dialog(a);
    PaintingDialogHost host;
    host.attach(dialog);
    host.run(dialog, [&] { host.press(GraphSetupDialog::idMarkColor); });
    EXPECT_EQ(dialog.appearance().customColors[5], (ColorRef{1, 2, 3, 1}));
}

// The preview at its pixel positions, with a solid grid so that every grid pixel shows.
TEST(GraphPreview, DrawnAtItsPixels) {
    GraphAppearance a = Defaults();
    a.gridStyle.set(0);
    a.lineColor = ColorRef::rgb(255, 0, 0);
    a.markColor = ColorRef::rgb(0, 128, 0);
    a.backgroundColor = ColorRef::rgb(255, 255, 224);
    GraphSetupDialog dialog(a);
    PaintingDialogHost host;
    host.attach(dialog);
    const QImage before = host.image.copy();
    host.run(dialog, [&] { host.tick(GraphSetupDialog::previewTimer); });
    const QImage& image = host.image;
    auto at = [&](int x, int y) { return FromQColor(image.pixelColor(x, y)); };
    const Color red{255, 0, 0}, green{0, 128, 0}, cream{255, 255, 224};

    // Nothing outside the frame (136, 38) .. (234, 128) is touched.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (x < 136 || x >= 234 || y < 38 || y >= 128) {
                ASSERT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
    // The black frame.
    for (int x = 136; x < 234; ++x) {
        EXPECT_EQ(at(x, 38), colors::black);
        EXPECT_EQ(at(x, 127), colors::black);
    }
    for (int y = 38; y < 128; ++y) {
        EXPECT_EQ(at(136, y), colors::black);
        EXPECT_EQ(at(233, y), colors::black);
    }
    // The sine: (137 + i, 83 - round(30 sin(i / 15))) for i = 0 .. 95 (the line to i = 96
    // does not set its end pixel, which would lie on the frame anyway).
    for (int i = 0; i <= 95; ++i) {
        const int y = 83 - static_cast<int>(std::round(30 * std::sin(i / 15.0)));
        EXPECT_EQ(at(137 + i, y), red) << i;
    }
    // Grid lines where the curve does not cross them; the background between them.
    for (int y : {61, 83, 105})
        for (int x = 137; x < 233; ++x)
            EXPECT_TRUE(at(x, y) == green || at(x, y) == red) << x << "," << y;
    for (int x : {161, 185, 209})
        for (int y = 39; y < 127; ++y)
            EXPECT_TRUE(at(x, y) == green || at(x, y) == red) << x << "," << y;
    EXPECT_EQ(at(150, 50), cream);
    EXPECT_EQ(at(220, 120), cream);
}

// Drawn on a context of the whole dialog, the preview lands at the same pixels.
TEST(GraphPreview, SamePixelsOnAContextOfTheWholeDialog) {
    GraphSetupDialog dialog(Defaults());
    PaintingDialogHost host;
    host.attach(dialog);
    host.run(dialog, [&] { host.tick(GraphSetupDialog::previewTimer); });
    QImage whole = ImageDrawContext::makeImage({250, 234}, 96, Color{212, 208, 200});
    {
        ImageDrawContext dc(whole);
        graph::DrawGraphPreview(dc, Defaults());
    }
    EXPECT_EQ(whole, host.image);
}

// "none" draws no grid in the preview: only frame, background and curve.
TEST(GraphPreview, NoneDrawsNoGrid) {
    GraphAppearance a = Defaults();
    a.markColor = ColorRef::rgb(0, 128, 0);
    GraphSetupDialog dialog(a);
    PaintingDialogHost host;
    host.attach(dialog);
    host.run(dialog, [&] { host.click(GraphSetupDialog::idNone); });
    for (int y = 39; y < 127; ++y)
        for (int x = 137; x < 233; ++x)
            ASSERT_NE(FromQColor(host.image.pixelColor(x, y)), (Color{0, 128, 0})) << x << "," << y;
}

// Dots: the default grey on white, every other pixel of a line, the gaps in the background.
TEST(GraphPreview, DottedGridWithTheDefaults) {
    GraphSetupDialog dialog(Defaults());
    PaintingDialogHost host;
    host.attach(dialog);
    host.run(dialog, [&] { host.tick(GraphSetupDialog::previewTimer); });
    int grey = 0, white = 0;
    for (int x = 137; x < 147; ++x) { // left of where the curve crosses y 61 (x 149)
        const Color c = FromQColor(host.image.pixelColor(x, 61));
        grey += c == Color{128, 128, 128};
        white += c == colors::white;
    }
    EXPECT_GT(grey, 3);
    EXPECT_GT(white, 3);
    EXPECT_EQ(grey + white, 10);
}

} // namespace

// "&Graph setup" on the main window: the dialog's copy taken over after OK only, the curve
// pen made again and the graph redrawn after OK and Cancel alike; and the dialog template.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <map>

#include "graph/graph_setup_dialog.h"
#include "graph_window_fixture.h"
#include "support/settings_arrange.h"

namespace {

class GraphSetupCommandTest : public GraphWindowTest {
protected:
    void SetUp() override {
        GraphWindowTest::SetUp();
        FillConstant(5e-7);
        EditOptions(window->settings, [](OptionsRecord& o) {
            o.gridStyle.set(0); // solid, so every grid pixel shows
            o.markColor = ColorRef::rgb(0, 128, 0);
        });
        window->Redraw();
    }
    void Script(std::function<void(ScriptedDialog&)> script) {
        host.dialogScripts["GRAPH_SETUP"] = std::move(script);
    }
    // Pixels of the mark colour on a row (or column) of the plot's inside.
    int MarkOnRow(int y) const {
        int n = 0;
        for (int x = plot().left + 1; x < plot().right - 1; ++x)
            n += Pixel(x, y) == Color{0, 128, 0};
        return n;
    }
    int MarkOnColumn(int x) const {
        int n = 0;
        for (int y = plot().top + 1; y < plot().bottom - 1; ++y)
            n += Pixel(x, y) == Color{0, 128, 0};
        return n;
    }
    // The first grid line below the zero line (-1 .. 1 uA: zero at row 322, parts 10).
    static constexpr int zeroRow = 322;
    static constexpr int gridRow = 322 + 51; // round(50.5)
};

TEST_F(GraphSetupCommandTest, OkTakesTheCopyOverAndMakesTheCurvePenAgain) {
    Script([](ScriptedDialog& d) {
        d.commonDialogs.colorAnswers = {Color{0, 0, 255}};
        d.press(graph::GraphSetupDialog::idLineColor);
        d.type(graph::GraphSetupDialog::idParts, "4");
        d.press(IDOK);
    });
    ASSERT_TRUE(host.chooseMenu(cmd::GraphSetup));
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].templateName, "GRAPH_SETUP");
    EXPECT_EQ(window->settings.options().lineColor, ColorRef::rgb(0, 0, 255));
    EXPECT_EQ(window->settings.options().axisPartition.get(), 4);
    ASSERT_TRUE(window->graph.curvePen().has_value());
    EXPECT_EQ(window->graph.curvePen()->color, (Color{0, 0, 255}));
    // Redrawn with the new settings: the trace in blue, four parts (a grid line every
    // 126.25 rows from the zero line: 322 + 126).
    EXPECT_EQ(Pixel(400, 575 - 379), (Color{0, 0, 255}));
    EXPECT_GT(MarkOnRow(322 + 126), 600);
    EXPECT_EQ(MarkOnRow(gridRow), 3); // only where the three vertical lines cross it
}

TEST_F(GraphSetupCommandTest, CancelKeepsTheSettingsButStillRedraws) {
    const OptionsRecord before = window->settings.options();
    Script([](ScriptedDialog& d) {
        d.commonDialogs.colorAnswers = {Color{0, 0, 255}};
        d.press(graph::GraphSetupDialog::idLineColor);
        d.click(graph::GraphSetupDialog::idNone);
        d.press(IDCANCEL);
    });
    // Something over the graph that only a redraw removes.
    {
        ImageDrawContext dc(image);
        dc.fillRect({300, 300, 320, 320}, colors::black);
    }
    window->graph.ReleasePen();
    ASSERT_TRUE(host.chooseMenu(cmd::GraphSetup));
    EXPECT_EQ(std::memcmp(&window->settings.options(), &before, sizeof before), 0);
    ASSERT_TRUE(window->graph.curvePen().has_value());
    EXPECT_EQ(window->graph.curvePen()->color, (Color{255, 0, 0}));
    EXPECT_NE(Pixel(310, 310), colors::black);
    EXPECT_EQ(Pixel(400, 575 - 379), (Color{255, 0, 0}));
}

// "none" removes the grid lines; the zero lines stay, solid, in the mark colour.
TEST_F(GraphSetupCommandTest, NoneRemovesTheGridButNotTheZeroLines) {
    EXPECT_GT(MarkOnRow(gridRow), 600);
    Script([](ScriptedDialog& d) {
        d.click(graph::GraphSetupDialog::idNone);
        d.press(IDOK);
    });
    ASSERT_TRUE(host.chooseMenu(cmd::GraphSetup));
    EXPECT_EQ(window->settings.options().gridStyle.get(), 5);
    EXPECT_EQ(MarkOnRow(gridRow), 0);
    // The first vertical grid line (time 0 is on the left edge): only the zero line crosses.
    EXPECT_EQ(MarkOnColumn(60 + 72), 1);
    EXPECT_GT(MarkOnRow(zeroRow), 600);
}

TEST_F(GraphSetupCommandTest, InvalidPartsKeepTheDialogOpenUntilCancel) {
    Script([](ScriptedDialog& d) {
        d.type(graph::GraphSetupDialog::idParts, "ten");
        d.press(IDOK);
    });
    ASSERT_TRUE(host.chooseMenu(cmd::GraphSetup));
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].result, IDCANCEL);
    EXPECT_EQ(host.dialogs[0].host->messages.size(), 1u);
    EXPECT_EQ(window->settings.options().axisPartition.get(), 10);
}

TEST(GraphSetupTemplate, ControlsTextsAndPreviewPlace) {
    QFile file(QString(VELMORA_SOURCE_DIR) + "/resources/dialogs/GRAPH_SETUP.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject dialog = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(dialog["name"].toString(), "GRAPH_SETUP");
    EXPECT_EQ(dialog["caption"].toString(), "Graph setup");
    std::map<int, QJsonObject> byId;
    QStringList labels;
    for (const auto& value : dialog["controls"].toArray()) {
        const QJsonObject c = value.toObject();
        if (c.contains("id"))
            byId[c["id"].toInt()] = c;
        else
            labels << c["text"].toString();
        // Every control inside the dialog.
        EXPECT_GE(c["x"].toInt(), 0);
        EXPECT_LE(c["x"].toInt() + c["w"].toInt(), dialog["width"].toInt());
        EXPECT_LE(c["y"].toInt() + c["h"].toInt(), dialog["height"].toInt());
    }
    const std::map<int, std::pair<const char*, const char*>> expected{
        {102, {"group", "Mark type"}},  {103, {"radio", "none"}},
        {104, {"radio", "dots"}},       {105, {"radio", "dash line"}},
        {106, {"radio", "solid line"}}, {101, {"edit", ""}},
        {110, {"group", "Colors"}},     {107, {"button", "&Line"}},
        {108, {"button", "&Mark"}},     {109, {"button", "&Background"}},
        {1, {"button", "&OK"}},         {2, {"button", "&Cancel"}},
        {111, {"custom", ""}}};
    for (const auto& [id, typeText] : expected) {
        ASSERT_TRUE(byId.count(id)) << id;
        EXPECT_EQ(byId[id]["type"].toString(), typeText.first) << id;
        if (*typeText.second) {
            EXPECT_EQ(byId[id]["text"].toString(), typeText.second) << id;
        }
    }
    EXPECT_TRUE(byId[1]["default"].toBool());
    EXPECT_TRUE(byId[103]["groupStart"].toBool());
    EXPECT_EQ(byId[101]["maxLength"].toInt(), 20);
    EXPECT_TRUE(labels.contains("Axis partition"));
    // The custom control covers exactly the preview, drawn from (136, 38) to (234, 128).
    const QJsonObject preview = byId[111];
    EXPECT_EQ(preview["x"].toInt(), 136);
    EXPECT_EQ(preview["y"].toInt(), 38);
    EXPECT_EQ(preview["w"].toInt(), 98);
    EXPECT_EQ(preview["h"].toInt(), 90);
}

} // namespace

// Double clicks: beside the plot the current axis, below it the time axis, on the potential
// field the potential; over or below the plot the zoom is undone and the graph redrawn.
// What a dialog changed is copied into the chosen method.
#include <gtest/gtest.h>

#include "graph_window_fixture.h"

namespace {

class DoubleClickTest : public GraphWindowTest {
protected:
    void SetUp() override {
        GraphWindowTest::SetUp();
        FillConstant(5e-7);
    }
    std::vector<std::string> DialogsRun() const {
        std::vector<std::string> names;
        for (const auto& d : host.dialogs)
            names.push_back(d.templateName);
        return names;
    }
    void Answer(const std::string& dialog, int first, const std::string& text1, int second = 0,
                const std::string& text2 = {}) {
        host.dialogScripts[dialog] = [=](ScriptedDialog& d) {
            d.type(first, text1);
            if (second)
                d.type(second, text2);
            d.press(IDOK);
        };
    }
    const ParameterRecord& ChosenMethod() const {
        return window->settings.config().methods[window->settings.config().currentMethod];
    }
};

TEST_F(DoubleClickTest, LeftOfThePlotEditsTheCurrentAxisIntoTheMethod) {
    Answer("CURRENT_AXIS", 101, "-10", 102, "10 nA");
    DoubleClick(30, 300);
    EXPECT_EQ(DialogsRun(), std::vector<std::string>{"CURRENT_AXIS"});
    EXPECT_EQ(window->settings.parameters().currentAxisUpper.str(), "10 nA");
    EXPECT_EQ(ChosenMethod().currentAxisUpper.str(), "10 nA");
    AxisRange typed;
    ASSERT_TRUE(ParseCurrentRange("-10", "10 nA", typed));
    EXPECT_EQ(window->settings.currentAxis(), typed);
}

// Region 1 runs on the plot's top and bottom rows too, not above or below them.
TEST_F(DoubleClickTest, BesideThePlotMeansBetweenTopAndBottom) {
    DoubleClick(30, 70);
    DoubleClick(30, 575);
    DoubleClick(30, 60);
    EXPECT_EQ(DialogsRun(), (std::vector<std::string>{"CURRENT_AXIS", "CURRENT_AXIS"}));
}

TEST_F(DoubleClickTest, BelowThePlotEditsTheTimeAxisIntoTheMethod) {
    Answer("TIME_AXIS", 101, "0", 102, "5 min");
    DoubleClick(400, 585);
    EXPECT_EQ(DialogsRun(), std::vector<std::string>{"TIME_AXIS"});
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "5 min");
    EXPECT_EQ(ChosenMethod().timeAxisUpper.str(), "5 min");
    EXPECT_EQ(window->settings.timeAxis().max.value(), 300);
}

// Below the plot while zoomed: the dialog's texts are replaced by those from before the
// zoom (region 2 and then region 4), but the method keeps what the dialog stored.
TEST_F(DoubleClickTest, BelowThePlotWhileZoomedEndsWithTheSavedTexts) {
    // Zoomed from the axis 0 .. 100 s to 20 .. 60 s.
    FillConstant(5e-7, 0);
    PlaceCursorOn(20);
    ZoomTo(60);
    ASSERT_TRUE(window->graph.zoomed());
    ASSERT_EQ(window->settings.parameters().timeAxisLower.str(), "20.0");
    ASSERT_EQ(window->settings.parameters().timeAxisUpper.str(), "60.0 s");
    Answer("TIME_AXIS", 101, "10", 102, "50 s");
    DoubleClick(400, 590);
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "0");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "100 s");
    EXPECT_EQ(window->settings.timeAxis().max.value(), 100);
    EXPECT_EQ(ChosenMethod().timeAxisUpper.str(), "50 s");
    EXPECT_FALSE(window->graph.zoomed());
}

TEST_F(DoubleClickTest, OnThePotentialFieldEditsThePotentialIntoTheMethod) {
    Answer("POTENTIAL", 101, "0.25 V");
    DoubleClick(120, 10);
    EXPECT_EQ(DialogsRun(), std::vector<std::string>{"POTENTIAL"});
    EXPECT_EQ(ChosenMethod().potentialText.str(), "0.25 V");
    EXPECT_EQ(Field(status::Potential), "0.25 V");
}

TEST_F(DoubleClickTest, CancelledDialogStillCopiesTheWorkingParameters) {
    window->settings.SetDamping(42);
    DoubleClick(30, 300); // no script: the dialog is closed unchanged
    EXPECT_EQ(ChosenMethod().damping.get(), 42);
}

TEST_F(DoubleClickTest, InsideThePlotOpensNoDialogAndRedraws) {
    window->Redraw();
    Click(XAt(40), 300);
    ASSERT_NE(window->graph.cursorX(), -1);
    host.send(Mouse(Message::LeftButtonDoubleClick, XAt(40), 300));
    EXPECT_TRUE(DialogsRun().empty());
    EXPECT_EQ(window->graph.cursorX(), -1); // the redraw removed the cursor line
    EXPECT_EQ(Field(status::Time), "");
}

TEST_F(DoubleClickTest, ElsewhereNothingHappens) {
    const ParameterRecord before = ChosenMethod();
    window->settings.SetDamping(42);
    host.send(Mouse(Message::LeftButtonDoubleClick, 790, 300)); // right of the plot
    host.send(Mouse(Message::LeftButtonDoubleClick, 400, 40));  // above it, off the field
    EXPECT_TRUE(DialogsRun().empty());
    EXPECT_EQ(ChosenMethod().damping.get(), before.damping.get());
}

// Double clicks work while a run is going on.
TEST_F(DoubleClickTest, WorkWhileRunning) {
    // A run longer than the axis 0 .. 100 s has scrolled it on ("Scroll time axis"), which
    // a double click undoes as it does a zoom.
    if (window->settings.options().stopAtMaxTime) {
        ASSERT_TRUE(host.chooseMenu(cmd::StopAtMaxTime));
    }
    ASSERT_TRUE(host.chooseMenu(cmd::ScrollTimeAxis));
    EnterRunState(RunState::Running);
    instruments.answers.milliseconds += 101000;
    ASSERT_TRUE(host.tickTimer(0));
    ASSERT_TRUE(window->graph.zoomed());
    ASSERT_NE(window->settings.parameters().timeAxisUpper.str(), "100 s");
    Answer("POTENTIAL", 101, "0.1 V");
    DoubleClick(120, 10);
    DoubleClick(400, 300);
    EXPECT_EQ(ChosenMethod().potentialText.str(), "0.1 V");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "100 s");
    EXPECT_FALSE(window->graph.zoomed());
}

} // namespace

// The Methods menu on a main window: one sequence of inserts, choices and deletions, each
// step checked by the menu texts from top to bottom, the one marked item, the working
// parameters and the potential in the status strip.

#include <gtest/gtest.h>

#include "app/shell_fixture.h"
#include "framework/command_ids.h"
#include "support/settings_arrange.h"

namespace {

enum class Act { Insert, InsertCancelled, Choose, Delete, DeleteCancelled };

struct MethodStep {
    Act act;
    std::string argument;  // name to insert, method number to choose or to delete
    std::string potential; // working potential text set before an insert
    bool dialogOpens;
    std::vector<std::string> items; // method items, top to bottom
    std::string marked;
    std::string workingPotential; // identifies the working parameters' method
    // The one message the step shows, with its detail line; empty: none.
    std::string message = {}, detail = {};
};

class MethodsMenu : public ShellTest<> {
protected:
    std::vector<std::string> MethodItems() {
        std::vector<std::string> texts;
        for (int command : PopupCommands("&Methods"))
            if (command >= cmd::LastMethod && command <= cmd::FirstMethod)
                texts.push_back(host.menu().text(command));
        return texts;
    }
    std::vector<std::string> MarkedItems() {
        std::vector<std::string> texts;
        for (int command : PopupCommands("&Methods"))
            if (command != 0 && host.menu().isChecked(command))
                texts.push_back(host.menu().text(command));
        return texts;
    }

    void Perform(const MethodStep& s) {
        MainWindow& w = *window;
        const std::size_t dialogsBefore = host.dialogs.size();
        switch (s.act) {
        case Act::Insert:
            SetPotentialText(w.settings, s.potential);
            host.dialogScripts["METHOD_INSERT"] = [name = s.argument](ScriptedDialog& d) {
                d.type(101, name);
                d.press(IDOK);
            };
            host.chooseMenu(cmd::InsertMethod);
            break;
        case Act::InsertCancelled:
            host.dialogScripts["METHOD_INSERT"] = [](ScriptedDialog& d) {
                d.type(101, "never");
                d.press(IDCANCEL);
            };
            host.chooseMenu(cmd::InsertMethod);
            break;
        case Act::Choose: {
            // The item by its method number: index lastMethod - number.
            const int index = w.settings.config().lastMethod - std::stoi(s.argument);
            EXPECT_TRUE(host.chooseMenu(cmd::MethodItem(index)));
            break;
        }
        case Act::Delete:
        case Act::DeleteCancelled:
            host.dialogScripts["METHOD_DELETE"] = [s](ScriptedDialog& d) {
                d.type(101, s.argument);
                d.press(s.act == Act::Delete ? IDOK : IDCANCEL);
            };
            host.chooseMenu(cmd::DeleteMethod);
            break;
        }
        EXPECT_EQ(host.dialogs.size() - dialogsBefore, s.dialogOpens ? 1u : 0u);
    }

    void Check(const MethodStep& s) {
        const MainWindow& w = *window;
        EXPECT_EQ(MethodItems(), s.items);
        EXPECT_EQ(MarkedItems(), std::vector<std::string>{s.marked});
        EXPECT_EQ(w.settings.parameters().potentialText.str(), s.workingPotential);
        EXPECT_EQ(w.settings.parameters(),
                  w.settings.config().methods[w.settings.config().currentMethod]);
        EXPECT_EQ(host.controlText(status::Potential), s.workingPotential);
        if (s.message.empty()) {
            EXPECT_TRUE(host.messages.empty()) << "the step shows no message";
        } else {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, s.message);
            EXPECT_EQ(host.messages[0].detail, s.detail);
            EXPECT_EQ(host.messages[0].caption, "Velmora");
            EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
        }
        host.messages.clear();
    }
};

TEST_F(MethodsMenu, InsertChooseAndDeleteInOneSequence) {
    const std::vector<std::string> std0{"&0 - Standard"};
    const std::vector<std::string> sab{"&0 - Standard", "&1 - A", "&2 - B"};
    const std::vector<std::string> sa{"&0 - Standard", "&1 - A"};
    std::vector<MethodStep> steps{
        {Act::Insert, "A", "1 V", true, sa, "&1 - A", "1 V"},
        {Act::Insert, "B", "2 V", true, sab, "&2 - B", "2 V"},
        {Act::Choose, "0", "", false, sab, "&0 - Standard", "100 mV"},
        // Chosen index 2 is above the new last index 1, which holds "Standard".
        {Act::Delete, "2", "", true, sa, "&0 - Standard", "100 mV"},
        {Act::Insert, "B", "2 V", true, sab, "&2 - B", "2 V"},
        // Index 0 stays chosen and now holds B, renumbered 1.
        {Act::Delete, "1", "", true, {"&0 - Standard", "&1 - B"}, "&1 - B", "2 V"},
        {Act::Insert, "A", "1 V", true, {"&0 - Standard", "&1 - B", "&2 - A"}, "&2 - A", "1 V"},
        {Act::Choose, "1", "", false, {"&0 - Standard", "&1 - B", "&2 - A"}, "&1 - B", "2 V"},
        // B (index 1) chosen, delete A (index 0): B moves to 0, Standard to 1, which is chosen.
        {Act::Delete, "2", "", true, {"&0 - Standard", "&1 - B"}, "&0 - Standard", "100 mV"},
        // A number that names no method deletes nothing and says so.
        {Act::Delete,
         "12",
         "",
         true,
         {"&0 - Standard", "&1 - B"},
         "&0 - Standard",
         "100 mV",
         "There is no method number 12.",
         "The methods are numbered 0 to 1."},
        {Act::Delete,
         " x ",
         "",
         true,
         {"&0 - Standard", "&1 - B"},
         "&0 - Standard",
         "100 mV",
         "There is no method number x.",
         "The methods are numbered 0 to 1."},
        {Act::Delete, "  ", "", true, {"&0 - Standard", "&1 - B"}, "&0 - Standard", "100 mV"},
        {Act::DeleteCancelled,
         "1",
         "",
         true,
         {"&0 - Standard", "&1 - B"},
         "&0 - Standard",
         "100 mV"},
        {Act::InsertCancelled,
         "",
         "",
         true,
         {"&0 - Standard", "&1 - B"},
         "&0 - Standard",
         "100 mV"},
        {Act::Delete, "0", "", true, {"&0 - B"}, "&0 - B", "2 V"},
        // One method left: Delete opens no dialog.
        {Act::Delete, "0", "", false, {"&0 - B"}, "&0 - B", "2 V"},
    };
    // Fill up to ten methods, then an eleventh insert that opens nothing.
    std::vector<std::string> items{"&0 - B"};
    for (int n = 1; n <= 9; ++n) {
        items.push_back("&" + std::to_string(n) + " - M" + std::to_string(n));
        steps.push_back({Act::Insert, "M" + std::to_string(n), std::to_string(n) + " mV", true,
                         items, items.back(), std::to_string(n) + " mV"});
    }
    steps.push_back({Act::Insert, "eleventh", "9 mV", false, items, "&9 - M9", "9 mV"});
    steps.push_back({Act::Choose, "0", "", false, items, "&0 - B", "2 V"});

    Start();
    Check({Act::Choose, "", "", false, std0, "&0 - Standard", "100 mV"});
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].argument);
        Perform(steps[i]);
        Check(steps[i]);
    }
    EXPECT_EQ(window->settings.config().lastMethod, 9);
}

TEST_F(MethodsMenu, ChoosingAMethodDropsEditsToTheWorkingParameters) {
    Start();
    host.dialogScripts["METHOD_INSERT"] = [](ScriptedDialog& d) {
        d.type(101, "A");
        d.press(IDOK);
    };
    host.chooseMenu(cmd::InsertMethod);
    window->settings.SetTimeAxis(window->settings.parameters().timeAxisLower.str(), "5 min",
                                 AxisRange{});
    host.chooseMenu(cmd::MethodItem(0));
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "100 s");
    EXPECT_DOUBLE_EQ(window->settings.timeAxis().max.value(), 100.0)
        << "the axes are derived again";
}

TEST_F(MethodsMenu, ThreeStoredMethodsGiveThreeItemsAtStartUp) {
    ConfigRecord image = DefaultConfigRecord();
    image.methodNames[1].set("A");
    image.methodNames[2].set("B");
    image.methods[1].potentialText.set("0.3 V");
    image.lastMethod = 2;
    image.currentMethod = 1;
    WriteConfigFile(image);
    Start();
    EXPECT_EQ(MethodItems(), (std::vector<std::string>{"&0 - B", "&1 - A", "&2 - Standard"}));
    EXPECT_EQ(MarkedItems(), std::vector<std::string>{"&1 - A"});
    EXPECT_EQ(host.controlText(status::Potential), "0.3 V");
    EXPECT_EQ(window->settings.potential(), Real6::of(0.3));
}

} // namespace

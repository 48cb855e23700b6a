// Commands 601 and 602 on the main window, with the recording modules and a window host
// that runs each dialog on the scripted dialog double.
#include <filesystem>
#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "app/main_window.h"
#include "calibration/current_calibration_dialog.h"
#include "calibration/potential_calibration_dialog.h"
#include "instrument/recording_instruments.h"
#include "support/scripted_dialog.h"
#include "support/temp_dir.h"

namespace {

class NullDrawContext : public DrawContext {
public:
    Size deviceSize() const override { return {800, 600}; }
    int dpiX() const override { return 96; }
    int dpiY() const override { return 96; }
    void setPen(PenStyle, int, Color) override {}
    void setBrush(Color) override {}
    void setNullBrush() override {}
    void setFont(const FontSpec&) override {}
    void setTextColor(Color) override {}
    void setBackgroundColor(Color) override {}
    void moveTo(int x, int y) override { pos_ = {x, y}; }
    void lineTo(int x, int y) override { pos_ = {x, y}; }
    Point penPosition() const override { return pos_; }
    void rectangle(const Rect&) override {}
    void fillRect(const Rect&, Color) override {}
    void invertRect(const Rect&) override {}
    void textOut(int, int, const std::string&) override {}
    void opaqueTextBox(const Rect&, const std::string&, TextAlign) override {}
    Size textExtent(const std::string& text) const override {
        return {static_cast<int>(8 * text.size()), 16};
    }
    void setClip(const Rect&) override {}
    void clearClip() override {}

private:
    Point pos_{};
};

// The window system's side of the main window: message boxes are recorded, and every
// modal dialog runs on a ScriptedDialog with the test's script.
class CalibrationWindowHost : public WindowHost {
public:
    std::function<void(ScriptedDialog&, Dialog&)> dialogScript;
    std::vector<std::string> dialogsRun;  // template names
    std::vector<ShownMessage> messages;
    ScriptedDialog lastDialog;

    void setCaption(const std::string&) override {}
    Size clientSize() const override { return {800, 600}; }
    void createStatic(int, const Rect&, const std::string&) override {}
    void createFrame(const Rect&) override {}
    void createButton(int, const Rect&, const std::string&) override {}
    void setControlText(int id, const std::string& text) override { controls_[id] = text; }
    std::string controlText(int id) const override {
        auto it = controls_.find(id);
        return it == controls_.end() ? "" : it->second;
    }
    Menu& menu() override { return menu_; }
    std::unique_ptr<DrawContext> windowDC() override { return std::make_unique<NullDrawContext>(); }
    void setTimer(int, int) override {}
    void killTimer(int) override {}
    int messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                   MessageButtons buttons) override {
        messages.push_back({text, caption, icon, buttons});
        return IDOK;
    }
    int runDialog(Dialog& dialog) override {
        dialogsRun.push_back(dialog.templateName());
        lastDialog = ScriptedDialog();
        return lastDialog.run(dialog, [&] {
            if (dialogScript)
                dialogScript(lastDialog, dialog);
        });
    }
    std::unique_ptr<ModelessDialog> openModeless(Dialog&) override { return nullptr; }
    void setWaitCursor(bool) override {}
    void pumpMessages() override {}
    std::string loadResource(const std::string&) override { return ""; }
    void destroyWindow() override {}

    std::optional<FileDialogResult> openFileDialog(const FileDialogRequest&) override { return {}; }
    std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest&) override { return {}; }
    std::optional<Color> chooseColor(Color, std::array<Color, 16>&) override { return {}; }
    std::optional<FontChoice> chooseFont(const FontChoice&) override { return {}; }
    std::unique_ptr<PrintJob> printDialog(PrintRequest&) override { return nullptr; }
    std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest&) override { return nullptr; }
    void showHelpIndex(const std::string&) override {}

private:
    std::map<int, std::string> controls_;
    Menu menu_ = *Menu::parse("");
};

// Runs each test from its own start directory and puts the process's directory back after.
class CalibrationCommands : public ::testing::Test {
protected:
    CalibrationCommands() : before_(std::filesystem::current_path()) {
        std::filesystem::create_directory(start.file("start"));
        std::filesystem::create_directory(start.file("elsewhere"));
        std::filesystem::current_path(start.file("start"));
        window = std::make_unique<MainWindow>(host, rig, start.file("start"));
        // The file dialogs may have moved the current directory since start-up.
        std::filesystem::current_path(start.file("elsewhere"));
        rig.ClearCalls();
    }
    ~CalibrationCommands() override { std::filesystem::current_path(before_); }

    // Whether the run control claims modules in this build; until it does, the commands
    // stop at their claim and only the refusals can be seen.
    bool Claimed() const { return rig.CountOf("AdcReady") > 0; }

    TempDir start;
    RecordingInstruments rig;
    CalibrationWindowHost host;
    std::unique_ptr<MainWindow> window;

private:
    std::filesystem::path before_;
};

TEST_F(CalibrationCommands, ARefusedClaimOpensNoDialogAndTouchesNothing) {
    rig.answers.norbReady = false;
    for (int command : {cmd::PotentialCalibration, cmd::CurrentCalibration}) {
        host.dialogsRun.clear();
        rig.ClearCalls();
        window->dispatch(Event::command(command));
        EXPECT_TRUE(host.dialogsRun.empty()) << command;
        EXPECT_EQ(rig.CountOf("DacOutputVolts"), 0u);
        EXPECT_EQ(rig.CountOf("AdcPrepare"), 0u);
        EXPECT_EQ(std::filesystem::current_path(), start.file("elsewhere"));
    }
}

TEST_F(CalibrationCommands, PotentialCalibrationRunsInTheStartDirectoryAndSavesThere) {
    host.dialogScript = [](ScriptedDialog& d, Dialog&) {
        d.answers = {IDYES};
        d.type(PotentialCalibrationDialog::idMeasured, "5");
        d.press(PotentialCalibrationDialog::idExecute);
        d.press(IDOK);
    };
    window->dispatch(Event::command(cmd::PotentialCalibration));
    ASSERT_TRUE(Claimed()) << "the command claims the modules first";
    EXPECT_EQ(host.dialogsRun, std::vector<std::string>{"CALIBR_POTENTIAL"});
    EXPECT_EQ(std::filesystem::current_path(), start.file("start"));  // and it stays so
    EXPECT_EQ(window->calibration.potentialZero[0], Real6::of(0.005));
    EXPECT_EQ(start.read("start/norb.cal"), BytesOf(window->calibration));
    // Released after the dialog: output to 0 V, potentiostat off, holders emptied.
    EXPECT_EQ(rig.answers.dacOwner, "");
    EXPECT_EQ(rig.calls.end()[-6], "DacOutputVolts 0");
}

TEST_F(CalibrationCommands, CurrentCalibrationPreparesTheInputFirst) {
    window->workingOptions.adcInput = 3;
    host.dialogScript = [](ScriptedDialog& d, Dialog&) { d.press(IDCANCEL); };
    window->dispatch(Event::command(cmd::CurrentCalibration));
    ASSERT_TRUE(Claimed()) << "the command claims the modules first";
    EXPECT_EQ(host.dialogsRun, std::vector<std::string>{"CALIBR_CURRENT"});
    const auto calls = rig.calls;
    const auto prepare = std::find(calls.begin(), calls.end(), "AdcPrepare");
    ASSERT_NE(prepare, calls.end());
    EXPECT_EQ(prepare[1], "AdcConfigure 3 2");
    EXPECT_EQ(window->calibration, DefaultCalibrationTable());
    EXPECT_EQ(std::filesystem::current_path(), start.file("start"));
}

TEST_F(CalibrationCommands, AStartDirectoryThatIsGoneIsShownAndNothingRuns) {
    window->startDirectory = start.file("removed");
    window->dispatch(Event::command(cmd::PotentialCalibration));
    ASSERT_TRUE(Claimed()) << "the command claims the modules first";
    EXPECT_TRUE(host.dialogsRun.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("could not be made current"), std::string::npos);
    EXPECT_EQ(host.messages[0].caption, "Velmora");
    EXPECT_EQ(std::filesystem::current_path(), start.file("elsewhere"));
    EXPECT_EQ(rig.answers.dacOwner, "");  // released again
}

} // namespace

#pragma once
// A scripted stand-in for the window system's side of the main window, for tests of
// MainWindow: it records the child controls with their rectangles and texts, keeps the menu
// built from the real menu resource, answers message boxes from a script, runs dialogs on a
// ScriptedDialog with a script chosen by template name, keeps the timers, the caption, the
// wait cursor and the help requests, and hands out drawing contexts the test may supply.
//
//   ScriptedWindowHost host;
//   host.answers = {IDCANCEL};                        // message boxes, in order
//   host.dialogScripts["ABOUT"] = [](ScriptedDialog& d) { d.press(IDOK); };
//   MainWindow window(host, instruments, dir.path());
//   host.attach(&window);
//   window.SetupWindow();
//   host.pressKey("R");                               // through MAIN_ACCEL, as a key would

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/accelerators.h"
#include "framework/window_host.h"
#include "support/scripted_dialog.h"

enum class ControlKind { Frame, Static, Button };

struct RecordedControl {
    ControlKind kind;
    int id; // -1 for a frame
    Rect rect;
    std::string text;
    std::string toolTip;
};

struct DialogRun {
    std::string templateName;
    int result;
    std::unique_ptr<ScriptedDialog> host; // what the dialog showed, after it ended
};

// A drawing context that records every call as one line ("lineTo 10 20") into a log.
class RecordingDrawContext : public DrawContext {
public:
    RecordingDrawContext(std::vector<std::string>& log, Size size) : log_(log), size_(size) {}

    Size deviceSize() const override { return size_; }
    int dpiX() const override { return 96; }
    int dpiY() const override { return 96; }
    void setPen(PenStyle style, int width, Color c) override;
    void setBrush(Color c) override;
    void setNullBrush() override { log_.push_back("setNullBrush"); }
    void setFont(const FontSpec& font) override;
    void setTextColor(Color c) override;
    void setBackgroundColor(Color c) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    Point penPosition() const override { return pen_; }
    void rectangle(const Rect& r) override;
    void fillRect(const Rect& r, Color c) override;
    void invertRect(const Rect& r) override;
    void textOut(int x, int y, const std::string& text) override;
    void opaqueTextBox(const Rect& box, const std::string& text, TextAlign align) override;
    // Eight pixels a character, sixteen high: enough for layout arithmetic in tests.
    Size textExtent(const std::string& text) const override {
        return {static_cast<int>(text.size()) * 8, 16};
    }
    void setClip(const Rect& r) override;
    void clearClip() override { log_.push_back("clearClip"); }

private:
    std::vector<std::string>& log_;
    Size size_;
    Point pen_;
};

class ScriptedWindowHost : public WindowHost {
public:
    // Builds the menu from resources/MENU_1.menu of the source tree.
    ScriptedWindowHost();

    // The window's side; events the test sends go to it.
    void attach(WindowClient* client) { client_ = client; }

    // ---- Operator actions ----
    // A menu command, as a click on its item: only an item that exists and is not greyed.
    // Gives false when there is no such item to click.
    bool chooseMenu(int command);
    // A plain key through the key table MAIN_ACCEL; false when the key issues nothing.
    bool pressKey(const std::string& key);
    void clickButton(int id);
    // One tick of a running window timer; false when the timer is not running.
    bool tickTimer(int id);
    void closeBox(); // the close box or the system menu's Close
    void send(const Event& event);

    // ---- Script and records ----
    std::deque<int> answers; // message box answers, in order; IDOK when none is left
    std::vector<ShownMessage> messages;
    // What the test looks at while a box stands, before it is answered (nobody at the bench).
    std::function<void(const ShownMessage&)> whileShown;
    std::vector<ShownMessage> notes; // the notices that wait for no one, in order
    std::map<std::string, std::function<void(ScriptedDialog&)>> dialogScripts;
    std::vector<DialogRun> dialogs; // every dialog run, in order
    std::vector<std::string> modelessOpened;
    std::vector<RecordedControl> controls; // in the order created
    std::map<int, int> timers;             // running window timers: id -> interval
    std::map<int, int> textWrites;         // how often each control's text was written
    std::string caption;
    bool waitCursor = false;
    int waitCursorChanges = 0;
    int pumps = 0;
    bool destroyed = false;
    std::vector<std::string> drawLog; // calls on the default drawing contexts
    Size size{800, 600};
    // Supplies the window's drawing contexts; the default records into drawLog.
    std::function<std::unique_ptr<DrawContext>()> makeWindowDC;
    ScriptedCommonDialogs common; // file, colour, font, print dialogs and help

    const RecordedControl* control(int id) const;
    std::vector<const RecordedControl*> frames() const;
    const std::vector<Accelerator>& accelerators() const { return accelerators_; }
    std::vector<std::string>& helpRequests() { return common.helpShown; }

    // ---- WindowHost ----
    void setCaption(const std::string& c) override { caption = c; }
    Size clientSize() const override { return size; }
    void createStatic(int id, const Rect& r, const std::string& text) override;
    void createFrame(const Rect& r) override;
    void createButton(int id, const Rect& r, const std::string& text) override;
    void setControlText(int id, const std::string& text) override;
    std::string controlText(int id) const override;
    void setControlToolTip(int id, const std::string& text) override {
        if (auto* c = findControl(id))
            c->toolTip = text;
    }
    Menu& menu() override { return menu_; }
    std::unique_ptr<DrawContext> windowDC() override;
    void setTimer(int id, int milliseconds) override { timers[id] = milliseconds; }
    void killTimer(int id) override { timers.erase(id); }
    int messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                   MessageButtons buttons) override;
    int detailedMessageBox(const std::string& text, const std::string& detail,
                           const std::string& caption, MessageIcon icon,
                           MessageButtons buttons) override {
        return RecordDetailedBox(*this, text, detail, caption, icon, buttons);
    }
    void showNote(const std::string& text, const std::string& caption_, MessageIcon icon) override {
        notes.push_back({text, caption_, icon, MessageButtons::Ok});
    }
    int runDialog(Dialog& dialog) override;
    std::unique_ptr<ModelessDialog> openModeless(Dialog& dialog) override;
    void setWaitCursor(bool waiting) override;
    void pumpMessages() override { ++pumps; }
    std::string loadResource(const std::string& name) override;
    void destroyWindow() override { destroyed = true; }

    // CommonDialogs, answered by `common`.
    std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& r) override {
        return common.openFileDialog(r);
    }
    std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& r) override {
        return common.saveFileDialog(r);
    }
    std::optional<Color> chooseColor(Color initial, std::array<Color, 16>& custom) override {
        return common.chooseColor(initial, custom);
    }
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override {
        return common.chooseFont(initial);
    }
    std::unique_ptr<PrintJob> printDialog(PrintRequest& request) override {
        return common.printDialog(request);
    }
    std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest& request) override {
        return common.defaultPrinter(request);
    }
    void showHelpIndex(const std::string& helpFile) override { common.showHelpIndex(helpFile); }
    void showHelpPage(const std::string& page) override { common.showHelpPage(page); }

private:
    RecordedControl* findControl(int id);

    WindowClient* client_ = nullptr;
    Menu menu_;
    std::vector<Accelerator> accelerators_;
};

#pragma once
// A scripted stand-in for the window system's side of a dialog, for tests of dialog logic:
// the test sets control texts, presses buttons and answers message boxes; the double records
// what the dialog showed.
//
//   ScriptedDialog d;
//   d.answers = {IDOK};                       // answers to the message boxes, in order
//   int result = d.run(dialog, [&] {
//       d.type(101, "5 min");
//       d.press(IDOK);
//   });

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/common_dialogs.h"
#include "framework/dialog.h"

struct ShownMessage {
    std::string text, caption;
    MessageIcon icon;
    MessageButtons buttons;
    std::string detail = {}; // the line under the text, empty for a box without one
};

// A box with a detail line, as the scripted hosts record it: the box, then its detail.
template <typename Host>
int RecordDetailedBox(Host& host, const std::string& text, const std::string& detail,
                      const std::string& caption, MessageIcon icon, MessageButtons buttons) {
    const int answer = host.messageBox(text, caption, icon, buttons);
    host.messages.back().detail = detail;
    return answer;
}

class ScriptedCommonDialogs : public CommonDialogs {
public:
    std::deque<std::optional<FileDialogResult>> fileAnswers; // open and save, in order
    std::deque<std::optional<Color>> colorAnswers;
    std::deque<std::optional<FontChoice>> fontAnswers;
    std::vector<FileDialogRequest> fileRequests;
    // What the colour and font dialogs were opened with, in order.
    struct ColorRequest {
        Color initial;
        std::array<Color, 16> customColors;
    };
    std::vector<ColorRequest> colorRequests;
    std::vector<FontChoice> fontRequests;
    std::vector<std::string> helpShown;
    // Print jobs: a factory the test sets (e.g. a PDF job); nullptr = cancelled.
    std::function<std::unique_ptr<PrintJob>(PrintRequest&)> printAnswer;

    std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& r) override;
    std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& r) override;
    std::optional<Color> chooseColor(Color initial, std::array<Color, 16>& custom) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    std::unique_ptr<PrintJob> printDialog(PrintRequest& request) override;
    std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest& request) override;
    void showHelpIndex(const std::string& helpFile) override { helpShown.push_back(helpFile); }
    // A dialog's page is recorded by its page name.
    void showHelpPage(const std::string& page) override { helpShown.push_back(page); }
};

class ScriptedDialog : public DialogHost {
public:
    // Runs the dialog: setup, then the script, as the operator would act while it is open.
    // Gives the result it ended with, or -1 when the script left it open.
    int run(Dialog& dialog, const std::function<void()>& script);

    // Operator actions (only while run() is in progress).
    void type(int id, const std::string& text); // sets the text and notifies Changed
    void press(int id);                         // a button: notifies Clicked
    void click(int id) { press(id); }           // a radio button or check box
    void select(int id, int index);             // a list: notifies SelectionChanged
    void escape() { press(IDCANCEL); }
    void tick(int timerId); // one tick of a dialog timer
    void editCell(int id, int row, int column, const std::string& text); // notifies Changed
    void selectRow(int id, int row); // a table: notifies SelectionChanged

    bool ended() const { return ended_; }
    int result() const { return result_; }

    // Answers to message boxes, in order; IDOK when none is left.
    std::deque<int> answers;
    std::vector<ShownMessage> messages;
    std::map<int, std::string> texts;
    std::map<int, bool> checked;
    std::map<int, std::vector<std::string>> lists;
    std::map<int, int> selections;
    std::map<int, bool> enabled;
    std::map<int, TableRows> tables;
    std::map<int, std::vector<std::string>> headings; // set by the logic
    std::map<int, int> tableRowSelections;
    std::string clipboard;
    std::map<int, int> timers; // running timers: id -> interval
    std::vector<int> repaints;
    ScriptedCommonDialogs commonDialogs;

    std::string caption; // set by the dialog's logic; empty when it kept the template's

    // DialogHost
    void setCaption(const std::string& c) override { caption = c; }
    std::string text(int id) const override;
    void setText(int id, const std::string& text) override { texts[id] = text; }
    bool isChecked(int id) const override;
    void setChecked(int id, bool c) override { checked[id] = c; }
    void enable(int id, bool e) override { enabled[id] = e; }
    void setFocus(int) override {}
    void clearList(int id) override {
        lists[id].clear();
        selections[id] = -1;
    }
    void addListItem(int id, const std::string& t) override { lists[id].push_back(t); }
    int listSelection(int id) const override;
    void setListSelection(int id, int index) override { selections[id] = index; }
    void setTableRows(int id, const TableRows& rows) override { tables[id] = rows; }
    void setTableColumns(int id, const std::vector<std::string>& h) override { headings[id] = h; }
    TableRows tableRows(int id) const override;
    int tableCurrentRow(int id) const override;
    void setTableCurrentRow(int id, int row) override { tableRowSelections[id] = row; }
    std::string clipboardText() const override { return clipboard; }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    int messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                   MessageButtons buttons) override;
    int detailedMessageBox(const std::string& text, const std::string& detail,
                           const std::string& caption, MessageIcon icon,
                           MessageButtons buttons) override {
        return RecordDetailedBox(*this, text, detail, caption, icon, buttons);
    }
    void setTimer(int id, int ms) override { timers[id] = ms; }
    void killTimer(int id) override { timers.erase(id); }
    void repaint(int id) override { repaints.push_back(id); }
    CommonDialogs& common() override { return commonDialogs; }
    void end(int result) override;

private:
    Dialog* dialog_ = nullptr;
    bool ended_ = false;
    int result_ = -1;
};

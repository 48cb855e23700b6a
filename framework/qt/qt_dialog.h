#pragma once
// A dialog built from its template (framework/qt/dialog_template.h) and driven by its logic
// (framework/dialog.h): the QDialog is the DialogHost the logic talks to.
//
// Notifications reach Dialog::command by control id: buttons, radios and check boxes send
// Clicked; edits send Changed when the operator edits them (not when the logic sets a text,
// as the scripted double in the tests does); lists and drop-down lists send SelectionChanged
// when the operator changes the selection, lists DoubleClicked too. Enter presses the
// default button, Escape and the close box send Clicked from IDCANCEL.

#include <QDialog>
#include <QPointer>
#include <map>
#include <memory>

#include "framework/dialog.h"
#include "framework/qt/dialog_template.h"
#include "framework/qt/timer_set.h"
#include "framework/window_host.h"

class ProgramSettings;
class QButtonGroup;
class QtCommonDialogs;

class QtDialog : public QDialog, public DialogHost {
public:
    // The property that marks a window whose template has "ownerKeys".
    static constexpr const char* ownerKeysProperty = "velmoraOwnerKeys";

    // `settings`: where a template's "remember" keeps the window's place (none: not kept).
    QtDialog(QWidget* owner, Dialog& logic, const DialogTemplate& layout,
             ProgramSettings* settings = nullptr);
    ~QtDialog() override;

    // Runs setup, then the dialog modally; gives the result it ended with.
    int run();
    // Runs setup and shows the dialog without waiting: where it was left, when the template
    // remembers its place, else beside its owner.
    void openModeless();

    // The widget of a control id, nullptr when there is none (tests look at it).
    QWidget* control(int id) const;
    bool ended() const { return ended_; }
    // The width a dialog needs for its title bar to show the whole caption.
    int CaptionWidth(const QString& caption) const;

    // DialogHost
    void setCaption(const std::string& caption) override;
    std::string text(int id) const override;
    void setText(int id, const std::string& text) override;
    bool isChecked(int id) const override;
    void setChecked(int id, bool checked) override;
    void enable(int id, bool enabled) override;
    void setFocus(int id) override;
    void clearList(int id) override;
    void addListItem(int id, const std::string& text) override;
    int listSelection(int id) const override;
    void setListSelection(int id, int index) override;
    void setTableRows(int id, const TableRows& rows) override;
    void setTableColumns(int id, const std::vector<std::string>& headings) override;
    TableRows tableRows(int id) const override;
    int tableCurrentRow(int id) const override;
    void setTableCurrentRow(int id, int row) override;
    std::string clipboardText() const override;
    void setClipboardText(const std::string& text) override;
    int messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                   MessageButtons buttons) override;
    int detailedMessageBox(const std::string& text, const std::string& detail,
                           const std::string& caption, MessageIcon icon,
                           MessageButtons buttons) override;
    void setTimer(int id, int milliseconds) override;
    void killTimer(int id) override;
    void repaint(int id) override;
    CommonDialogs& common() override;
    void end(int result) override;

    // Escape, the close box and Enter without a default button come through these.
    void reject() override;
    void accept() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build(const DialogTemplate& layout);
    void keepPlace();
    void notify(int id, Notification notification);

    Dialog& logic_;
    std::map<int, QWidget*> controls_;
    TimerSet timers_;
    std::unique_ptr<QtCommonDialogs> common_;
    bool ended_ = false;
    int result_ = IDCANCEL;
    // A resizable dialog's size in its template, and its stretching controls' geometry there.
    QSize templateSize_;
    std::vector<std::pair<QWidget*, QRect>> stretching_;
    ProgramSettings* settings_ = nullptr;
    std::string placeKey_; // "windows/NAME" of a template that remembers its place
};

// Builds the dialog of dialog.templateName() and runs it modally, owned by `owner`. Gives
// the result it ended with, or -1 (after a warning on standard error) when the template is
// missing or broken, as the old DialogBox did.
int RunTemplateDialog(QWidget* owner, Dialog& dialog);

// Opens it without waiting; nullptr when the template is missing or broken. Destroying
// the handle closes the dialog.
std::unique_ptr<ModelessDialog> OpenTemplateDialog(QWidget* owner, Dialog& dialog,
                                                   ProgramSettings* settings = nullptr);

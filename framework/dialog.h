#pragma once
// Modal dialogs: a dialog's logic knows its controls by their numeric ids and texts, reacts
// to notifications by id, and ends with a result (1 = OK, 2 = Cancel, or its own). It does
// not know Qt: the window layer builds the dialog from the template named by templateName()
// (resources/dialogs/NAME.json) and runs it; tests run the same logic on a scripted host.

#include <memory>
#include <string>
#include <vector>

#include "framework/draw_context.h"

// Button ids as the window system numbers them; message boxes answer with them too.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class MessageIcon { None, Exclamation, Stop, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

enum class Notification { Clicked, Changed, SelectionChanged, DoubleClicked };

class CommonDialogs;

// A running dialog, as its logic sees it.
class DialogHost {
public:
    virtual ~DialogHost() = default;

    // Replaces the caption the template gave (a dialog titled by what it shows).
    virtual void setCaption(const std::string& caption) = 0;

    virtual std::string text(int id) const = 0;
    virtual void setText(int id, const std::string& text) = 0;
    virtual bool isChecked(int id) const = 0; // radio buttons and check boxes
    virtual void setChecked(int id, bool checked) = 0;
    virtual void enable(int id, bool enabled) = 0;
    virtual void setFocus(int id) = 0;

    // List boxes and drop-down lists.
    virtual void clearList(int id) = 0;
    virtual void addListItem(int id, const std::string& text) = 0;
    virtual int listSelection(int id) const = 0; // -1 when nothing is selected
    virtual void setListSelection(int id, int index) = 0;

    // Tables: rows of cell texts (UTF-8) under the template's column headings. An editable
    // table sends Changed when the operator edits a cell, every table SelectionChanged when
    // the current row changes. Setting rows sends nothing.
    using TableRows = std::vector<std::vector<std::string>>;
    virtual void setTableRows(int id, const TableRows& rows) = 0;
    // New headings in place of the template's (a column's unit follows the data).
    virtual void setTableColumns(int id, const std::vector<std::string>& headings) = 0;
    virtual TableRows tableRows(int id) const = 0;
    virtual int tableCurrentRow(int id) const = 0; // -1 when none
    virtual void setTableCurrentRow(int id, int row) = 0;

    // The system's clipboard, as plain text (UTF-8).
    virtual std::string clipboardText() const = 0;
    virtual void setClipboardText(const std::string& text) = 0;

    // A message box owned by the dialog; gives the button pressed (IDOK, IDYES, ...).
    virtual int messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                           MessageButtons buttons) = 0;
    // The same with one line of detail under the text: what the program knows more (which
    // module, who holds it). The box's own text stays as it is; without a detail line of
    // its own a host shows the detail as the text's second line.
    virtual int detailedMessageBox(const std::string& text, const std::string& detail,
                                   const std::string& caption, MessageIcon icon,
                                   MessageButtons buttons) {
        return messageBox(detail.empty() ? text : text + "\n" + detail, caption, icon, buttons);
    }

    // Dialog timers by number; each tick calls Dialog::timer.
    virtual void setTimer(int id, int milliseconds) = 0;
    virtual void killTimer(int id) = 0;

    // Draws a custom-drawn control (a preview) now: calls Dialog::paint with its context.
    virtual void repaint(int id) = 0;

    // Colour, font, file, print dialogs and help, owned by this dialog.
    virtual CommonDialogs& common() = 0;

    // Ends the dialog; the run gives `result`.
    virtual void end(int result) = 0;
};

class Dialog {
public:
    virtual ~Dialog() = default;

    virtual std::string templateName() const = 0;

    // Fills the controls when the dialog opens.
    virtual void setup(DialogHost&) {}
    // A notification from control id. The default: OK (1) ends with 1 when ok() agrees,
    // Cancel (2, also the Escape key and the close box) ends with 2.
    virtual void command(DialogHost& host, int id, Notification notification);
    // Checks and stores on OK; gives false to keep the dialog open.
    virtual bool ok(DialogHost&) { return true; }
    virtual void timer(DialogHost&, int /*timerId*/) {}
    virtual void paint(DialogHost&, int /*controlId*/, DrawContext&) {}
};

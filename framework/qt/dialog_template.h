#pragma once
// Dialog templates: resources/dialogs/NAME.json, NAME being the template name a dialog's
// logic gives (Dialog::templateName). Positions and sizes are pixels of the dialog's client
// area; controls are created in the order listed, which is also their tab order.
//
//   {"name": "TIME_AXIS", "caption": "Time axis", "width": 240, "height": 130,
//    "controls": [ CONTROL, ... ]}
//
// Every control has "type" and "x", "y", "w", "h"; most have an "id" (the number its logic
// knows it by; 0 or absent for decorations) and a "text" (& marks the mnemonic). Types:
//
//   "label"    fixed text; a mnemonic in it moves the focus to the next control
//   "static"   a text the logic sets; "frame": true draws a black frame round it
//   "edit"     one-line entry; "maxLength": N limits it to N characters; "multiline": true
//              and "readOnly": true make a multi-line (read-only) text box.
//              Sends Changed when the operator edits it.
//   "group"    a group box with its title (decoration; its contents are listed separately)
//   "radio"    a radio button; "groupStart": true begins a new group, and the radios that
//              follow, up to the next group start, are one exclusive group. Sends Clicked.
//   "check"    a check box. Sends Clicked.
//   "list"     a list box. Sends SelectionChanged and DoubleClicked.
//   "combo"    a drop-down list. Sends SelectionChanged.
//   "icon"     an icon: "resource": "ICON_1"
//   "frame"    a black frame without text
//   "table"    a table of texts with "columns": ["Name", ...] as its headings; "readOnly":
//              true selects whole rows and takes no edits. Sends Changed when the operator
//              edits a cell, SelectionChanged when the current row changes.
//   "custom"   an area the logic draws (Dialog::paint), with "id"
//   "button"   a push button; "default": true makes it the default button (Enter).
//              Sends Clicked.
//
// "disabled": true creates any control greyed. Escape and the close box send Clicked from
// IDCANCEL (2) whether or not the template has such a button.
//
// A window that stays open beside the main window (a modeless dialog) may also have
//   "resizable": true       the operator may resize it; the controls with "stretch": true
//                           grow and shrink with it (their right and bottom margins kept)
//   "remember": "NAME"      its place and size are kept in velmora.ini ("windows/NAME"),
//                           and it opens there again; the first time, beside the main window
//   "ownerKeys": true       the main window's keys (but Escape, which closes it) work while
//                           it has the focus

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct ControlTemplate {
    QString type;
    int id = 0;
    QString text;
    int x = 0, y = 0, w = 0, h = 0;
    int maxLength = 0; // 0: no limit
    bool multiline = false, readOnly = false, frame = false, groupStart = false;
    bool isDefault = false, disabled = false, stretch = false;
    QString resource;
    QStringList columns; // a table's headings
};

struct DialogTemplate {
    QString name, caption;
    int width = 0, height = 0;
    bool resizable = false, ownerKeys = false;
    QString remember;
    std::vector<ControlTemplate> controls;
};

// The template of a JSON text, or nullopt with the reason in *error (names the control).
std::optional<DialogTemplate> ParseDialogTemplate(const QByteArray& json, QString* error = nullptr);

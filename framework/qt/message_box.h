#pragma once
// Message boxes as the program asks for them: caption, icon and buttons, answering with the
// window system's button numbers (IDOK, IDCANCEL, IDYES, IDNO, IDRETRY).

#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>

#include "framework/dialog.h"

// A box with one OK button that blocks nothing: it is shown and left to the operator to
// close, while the event loop (and whatever the window's timers drive) goes on.
void ShowNoteBox(QWidget* owner, const std::string& text, const std::string& caption,
                 MessageIcon icon);

int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                  MessageIcon icon, MessageButtons buttons, const std::string& detail = {});

// The text as the box shows it: every path in it ("/home/lab/Velmora/FIA report.pdf") on a line
// of its own, which the box makes as wide as the path, so that it never breaks a line inside
// it. The paths found are appended to *paths when given.
QString WithPathsKeptWhole(const QString& text, QStringList* paths = nullptr);

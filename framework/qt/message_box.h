#pragma once
// Message boxes as the program asks for them: caption, icon and buttons, answering with the
// window system's button numbers (IDOK, IDCANCEL, IDYES, IDNO, IDRETRY).

#include <QWidget>
#include <string>

#include "framework/dialog.h"

// A box with one OK button that blocks nothing: it is shown and left to the operator to
// close, while the event loop (and whatever the window's timers drive) goes on.
void ShowNoteBox(QWidget* owner, const std::string& text, const std::string& caption,
                 MessageIcon icon);

int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                  MessageIcon icon, MessageButtons buttons, const std::string& detail = {});

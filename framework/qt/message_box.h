#pragma once
// Message boxes as the program asks for them: caption, icon and buttons, answering with the
// window system's button numbers (IDOK, IDCANCEL, IDYES, IDNO, IDRETRY).

#include <QWidget>
#include <string>

#include "framework/dialog.h"

int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                  MessageIcon icon, MessageButtons buttons, const std::string& detail = {});

// The central message routine: the common errors of the commands and the unsaved-data
// question, every box with the program's caption and the main window as owner.
#include <array>

#include "app/main_window.h"
#include "settings/dialog_texts.h"

namespace {
struct MessageEntry {
    const char* text;
    MessageIcon icon;
    MessageButtons buttons;
    const char* detail = ""; // the line under the text unless the caller gives one
};

constexpr std::array<MessageEntry, 10> messageTable{{
    {"System not ready", MessageIcon::Exclamation, MessageButtons::Ok},
    {"System is used by other program", MessageIcon::Stop, MessageButtons::Ok},
    {"Data not saved. Save the file?", MessageIcon::Exclamation, MessageButtons::YesNoCancel},
    {"Cannot write. Full disk.", MessageIcon::Exclamation, MessageButtons::Ok},
    {"Invalid value of current", MessageIcon::Exclamation, MessageButtons::Ok},
    {"Invalid electrode number", MessageIcon::Exclamation, MessageButtons::Ok},
    {"Invalid value of time", MessageIcon::Exclamation, MessageButtons::Ok},
    {"Invalid value of period", MessageIcon::Exclamation, MessageButtons::Ok},
    {"Invalid value of potential", MessageIcon::Exclamation, MessageButtons::Ok,
     settings::potentialUnitHint},
    {"Invalid value of damping", MessageIcon::Exclamation, MessageButtons::Ok},
}};
} // namespace

int MainWindow::ShowMessage(int code, const std::string& detail) {
    if (code < 1 || code > static_cast<int>(messageTable.size()))
        return 0;
    const MessageEntry& m = messageTable[static_cast<std::size_t>(code - 1)];
    const std::string line = detail.empty() ? m.detail : detail;
    if (line.empty())
        return host_.messageBox(m.text, title, m.icon, m.buttons);
    return host_.detailedMessageBox(m.text, line, title, m.icon, m.buttons);
}

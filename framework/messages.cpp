// The message boxes of the program: the table of the central message routine.
#include <array>

#include "framework/messages.h"

namespace {
struct MessageEntry {
    const char* text;
    MessageIcon icon;
    MessageButtons buttons;
    const char* detail = ""; // the line under the text unless the caller gives one
};

// The order is the lookup: the entry for a code sits at index code - 1, so InvalidPotential (9) is
// at index 8. Moving or inserting a row shifts the messages of the codes after it, and a new code
// needs its row at the matching place.
constexpr std::array<MessageEntry, 10> messageTable{{
    {"System not ready", MessageIcon::Exclamation, MessageButtons::Ok},
    {"System is used by other program", MessageIcon::Stop, MessageButtons::Ok},
    {"Data not saved. Save the file?", MessageIcon::Exclamation, MessageButtons::YesNoCancel},
    {"Cannot write. Full disk.", MessageIcon::Exclamation, MessageButtons::Ok},
    {"Invalid value of current", MessageIcon::Exclamation, MessageButtons::Ok},
    {"Invalid electrode number", MessageIcon::Exclamation, MessageButtons::Ok},
    {"Invalid value of time", MessageIcon::Exclamation, MessageButtons::Ok},
    {"Invalid value of period", MessageIcon::Exclamation, MessageButtons::Ok},
    {"Invalid value of potential", MessageIcon::Exclamation, MessageButtons::Ok, potentialUnitHint},
    {"Invalid value of damping", MessageIcon::Exclamation, MessageButtons::Ok},
}};
} // namespace

int ShowMessage(WindowHost& host, int code, const std::string& detail) {
    // Tested before the subtraction below, so None (0) can't become a huge unsigned index.
    if (code < 1 || code > static_cast<int>(messageTable.size()))
        return 0;
    const MessageEntry& m = messageTable[static_cast<std::size_t>(code - 1)];
    // The caller's detail replaces the entry's own line rather than adding to it. Code 9 without a
    // detail shows the unit hint.
    const std::string line = detail.empty() ? m.detail : detail;
    if (line.empty())
        return host.messageBox(m.text, programTitle, m.icon, m.buttons);
    return host.detailedMessageBox(m.text, line, programTitle, m.icon, m.buttons);
}

// With OK as the only button there is no choice to pass on, so the result is dropped.
void ReportProblem(WindowHost& host, const std::string& message) {
    host.messageBox(message, programTitle, MessageIcon::Exclamation, MessageButtons::Ok);
}

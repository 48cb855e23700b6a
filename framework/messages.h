#pragma once
// The program's title and its central message routine: the common errors of the commands and
// the unsaved-data question, every box with the program's caption. Every part of the program
// that tells the operator something goes through here, so the boxes look alike.

#include <string>

#include "framework/window_host.h"

// The window caption, the message box caption, and the holder name written into the modules
// the program claims.
inline constexpr const char* programTitle = "Velmora";

// The messages of the central routine, by their codes. `None` is no message: what a check
// gives when it found nothing to say.
enum class MessageCode : int {
    None = 0,
    SystemNotReady = 1,
    SystemInUse = 2,
    DataNotSaved = 3,
    FullDisk = 4,
    InvalidCurrent = 5,
    InvalidElectrodes = 6,
    InvalidTime = 7,
    InvalidPeriod = 8,
    InvalidPotential = 9,
    InvalidDamping = 10,
};

// The box of the code and the button pressed, or 0 without any box for a code outside 1..10.
// `detail`: one line under the message's text, what the program knows more (which module,
// who holds it); a code with a line of its own (the potential's unit) shows that when none
// is given.
int ShowMessage(WindowHost& host, int code, const std::string& detail = {});
inline int ShowMessage(WindowHost& host, MessageCode message, const std::string& detail = {}) {
    return ShowMessage(host, static_cast<int>(message), detail);
}

// The line under "Invalid value of potential", wherever a potential is refused: the mistake
// made most, a number without its unit.
inline constexpr const char* potentialUnitHint = "A potential needs its unit, e.g. 200 mV.";

// A file or folder problem in the program's own words, with an OK button.
void ReportProblem(WindowHost& host, const std::string& message);

// What a part of the program calls after it changed anything the graph shows: the graph is
// drawn again on the window at once.
class Redrawer {
public:
    virtual void Redraw() = 0;

protected:
    ~Redrawer() = default;
};

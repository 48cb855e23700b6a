/*
 * Time exists here only as the `now` the caller passes in. A move is just a target and an arrival
 * time, completed when Receive or Report next calls Settle.
 */
#include "valve_device.h"

#include <cctype>

void EmulatedValve::Settle(double now) {
    // While stuck, target_ stays set, so an overdue move completes at the first Settle after the
    // fault is cleared.
    if (target_ && !faults.stuck && now >= arrival_) {
        position_ = *target_;
        target_.reset();
        ++moves_;
    }
}

void EmulatedValve::StartMove(char target, double now) {
    // Already there (or on the way there): ignored, as the manual has it.
    if ((target_ ? *target_ : position_) == target)
        return;
    // Reversing mid-move restarts the full time and drops the unfinished move from the count: GOB
    // at 0 s, then GOA at 0.1 s, arrives at 0.25 s as one move.
    target_ = target;
    arrival_ = now + moveSeconds;
}

std::vector<std::string> EmulatedValve::Receive(const std::string& received, double now) {
    if (faults.silent)
        return {};
    Settle(now);
    std::string command;
    // toupper is undefined for negative values, hence the unsigned char cast.
    for (char c : received)
        command += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string eq = longAnswers_ ? " = " : "";
    // Mid-move the toggle is taken from the target, so GO on the way to B heads back to A.
    const char other = (target_ ? *target_ : position_) == 'A' ? 'B' : 'A';
    if (command == "CP")
        return {"CP" + eq + std::string(1, position_) + "\r"};
    if (command == "AM")
        return {"AM" + eq + "1\r"};
    if (command == "CW" || command == "GOA")
        StartMove('A', now);
    else if (command == "CC" || command == "GOB")
        StartMove('B', now);
    else if (command == "GO" || command == "TO")
        StartMove(other, now);
    else if (command == "LG0" || command == "LG1")
        longAnswers_ = command == "LG1";
    else if (command == "DEL1" || command == "DEL2" || command == "DEL3")
        delimiter_ = command == "DEL1" ? "\r" : command == "DEL2" ? "\n" : "\r\n";
    return {};
}

std::string EmulatedValve::Report(double now) {
    Settle(now);
    std::string text = "valve ";
    if (!target_)
        text += std::string(1, position_);
    else if (faults.stuck)
        text += std::string("stuck between A and B");
    else
        text += std::string("moving to ") + *target_;
    return text + ", moves " + std::to_string(moves_);
}

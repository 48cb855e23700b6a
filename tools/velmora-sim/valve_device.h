#pragma once
// The emulated two-position injection valve behind `velmora-sim valve`: the actuator's side
// of the serial command set of the maker's universal electric actuator, as its user manual
// ("Universal Electric Actuator", section "Optional Serial Interface", pages 14 to 19, as
// published at azmanual.top/manuals/595651 and manualsdir.com/manuals/595651) gives it.
// Written from that manual, not from our driver. What the manual says, and where:
//
// - "CW  Sends the actuator to Position A", "CC  Sends the actuator to Position B" (p. 14);
//   "If the actuator is already in Position A, the command is ignored" (p. 16, CW; p. 15, CC
//   likewise for B).
// - "GOnn ... Sends the actuator to position n, where n is A or B" (p. 14); "GO  Toggles the
//   actuator to the other position", "GOB  Moves the actuator from position A to position B"
//   (p. 16). "TO  Toggles the actuator to the opposite position from its current position"
//   (p. 19).
// - "CP  Displays the current position"; two-position modes: "Returns: CPl [0x0D] (l =
//   current position)", l being 'A' or 'B' (p. 15).
// - "AM  Displays the current actuator mode", "Returns: AMn [0x0D]", "1 = two position with
//   stops (factory default)" (p. 15).
// - "DELn  Sets the command delimiter to [1] CR (default), [2] LF, or [3] CRLF" (p. 14).
// - "IFMn  Sets the interface response mode to [0] no response string when an action
//   command is sent, [1] basic response ..., or [2] extended response" (p. 14, p. 17). The
//   manual does not give the basic or extended strings, so this emulator answers action
//   commands with nothing in every mode, as IFM0 does; a driver must learn where the valve
//   is from CP.
// - "LGn  ... [0] no extra characters, or [1] longer response string"; "1 = response
//   includes ' = ', to emulate a VICI microelectric actuator" (p. 14, p. 17). Where the
//   " = " stands the manual does not show; this emulator puts it after the command's name
//   ("CP = A"), our reading.
// - "SB[nnnn] Sets the baud rate ... nnnn = 48, 96, 192, 384, 576, or 1152" (p. 17); the
//   maker's two-position microelectric actuator manual (azmanual.top/manuals/595646, p. 5)
//   names 9600 the default and says "The parity setting, number of data bits, and number of
//   stop bits cannot be changed". A pseudo-terminal has no baud rate: SB is answered with
//   nothing and changes nothing here.
// - A command the manual does not list is not answered (the manual gives no error reply).
//
// Ours, not the manual's: a move takes moveSeconds (0.15 s; the manual's switching-time
// table was not at hand), during which CP still answers the position the valve left; and
// the faults, for the tests:
//   silent   reads every command and answers none, moves not (a dead link or controller)
//   stuck    the rotor jams between positions: a move starts and never ends, CP keeps
//            answering the position the valve left (its last one reached)

#include <optional>
#include <string>
#include <vector>

struct ValveFaults {
    bool silent = false;
    bool stuck = false;
};

class EmulatedValve {
public:
    static constexpr double moveSeconds = 0.15;

    ValveFaults faults;

    // The command delimiter the valve takes now (DEL): "\r", "\n" or "\r\n".
    const std::string& delimiter() const { return delimiter_; }
    // The replies to one command (the delimiter taken off) received at `now` seconds, each
    // with its trailing CR.
    std::vector<std::string> Receive(const std::string& command, double now);
    // What the valve does now: "valve A", "valve B", "valve moving to B", "valve stuck
    // between A and B"; with the moves it has made ("moves 3").
    std::string Report(double now);

private:
    void Settle(double now);
    void StartMove(char target, double now);

    char position_ = 'A'; // the last position reached
    std::optional<char> target_;
    double arrival_ = 0;
    bool longAnswers_ = false; // LG1
    std::string delimiter_ = "\r";
    int moves_ = 0;
};

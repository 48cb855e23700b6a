#pragma once
// The commands of velmora-sim, the control of the simulated rig. Each takes the words
// after its name and gives the exit status: 0 done, 1 the state file could not be read or
// written, 2 bad input (one line on standard error, nothing changed).

#include <functional>
#include <string>
#include <vector>

using Words = std::vector<std::string>;

int StatusCommand(const Words& words);
int HoldCommand(const Words& words);
int ReleaseCommand(const Words& words);
int ReadyCommand(const Words& words);
int InjectCommand(const Words& words);
int ScheduleCommand(const Words& words);
int ResistorCommand(const Words& words);
int MatrixCommand(const Words& words);
int SensitivityCommand(const Words& words);
int SeedCommand(const Words& words);
int ReplayCommand(const Words& words);
int TrayCommand(const Words& words);

struct RigState;
// The replay line of "status"; its tray lines.
void PrintReplayStatus(const RigState& state);
void PrintTrayStatus(const RigState& state);

// Applies a change to the shared state under its lock; gives the exit status (1, with the
// reason on standard error, when the state could not be read or written).
int Apply(const std::function<void(RigState&)>& change);

// One line "velmora-sim: MESSAGE" on standard error; gives 2.
int UsageError(const std::string& message);

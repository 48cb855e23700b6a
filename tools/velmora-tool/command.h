#pragma once
// velmora-tool's commands register themselves here, one file per command family, so adding
// a command touches no shared file.
//
// The tool itself is standard C++ and links no Qt: a command that draws nothing starts and
// ends as fast as the file it reads allows. Commands that draw (render, print) live in the
// drawing module (draw/), which brings the GUI libraries and is loaded only for them
// (drawing_commands.cpp).
//
// Exit status: 0 on success; 1 when an input cannot be read or is not a valid file (one line
// on standard error naming the file and the reason); 2 for a usage error (the usage on
// standard error).

#include <functional>
#include <string>
#include <vector>

namespace tool {

constexpr int exitOk = 0;
constexpr int exitBadInput = 1;
constexpr int exitUsage = 2;

// The arguments after the command's name, as given (UTF-8 on this system).
using Args = std::vector<std::string>;

struct Command {
    const char* name;  // first word on the command line, e.g. "config"
    const char* usage; // one or more lines, e.g. "config show [FILE]\nconfig defaults OUT"
    std::function<int(const Args& args)> run;
    // What `velmora-tool NAME --help` prints after the usage: the options, one per line.
    const char* help = nullptr;
};

// Registers a command; use it from a static object in the command's file:
//   static const bool registered = tool::Register({"info", "info FILE.fia", &runInfo});
bool Register(Command command);

// Prints the whole usage to standard error and gives exitUsage.
int UsageError(const std::string& problem = {});

// One line on standard error, "velmora-tool: MESSAGE", and exitBadInput.
int InputError(const std::string& message);

// The command line after the program's name: the command and its arguments; gives the exit
// status.
int RunCommandLine(Args args);

} // namespace tool

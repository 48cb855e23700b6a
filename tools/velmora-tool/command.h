#pragma once
// velmora-tool's commands register themselves here, one file per command family, so adding
// a command touches no shared file.
//
// Exit status: 0 on success; 1 when an input cannot be read or is not a valid file (one line
// on standard error naming the file and the reason); 2 for a usage error (the usage on
// standard error).

#include <QStringList>
#include <functional>

namespace tool {

constexpr int exitOk = 0;
constexpr int exitBadInput = 1;
constexpr int exitUsage = 2;

struct Command {
    const char* name;   // first word on the command line, e.g. "config"
    const char* usage;  // one or more lines, e.g. "config show [FILE]\nconfig defaults OUT"
    std::function<int(const QStringList& args)> run;  // args after the name
};

// Registers a command; use it from a static object in the command's file:
//   static const bool registered = tool::Register({"info", "info FILE.fia", &runInfo});
bool Register(Command command);

// Prints the whole usage to standard error and gives exitUsage.
int UsageError(const QString& problem = {});

// One line on standard error, "velmora-tool: MESSAGE", and exitBadInput.
int InputError(const QString& message);

// The command line after the program's name: the command and its arguments; gives the exit
// status.
int RunCommandLine(QStringList args);

} // namespace tool

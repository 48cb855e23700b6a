#pragma once
// The optional FILE of the show commands: without it, the program's own file in the current
// directory, read as the program reads it at start-up (the defaults when it is absent); a
// FILE named on the command line must exist.
#include <optional>
#include <string>
#include <sys/stat.h>

#include "command.h"

namespace tool {

// The file to show, or the exit status when the arguments are wrong or the file is absent.
inline std::optional<int> ShowFileArgument(const Args& args, const char* programFile,
                                           const char* command, std::string& file) {
    if (args.size() > 1)
        return UsageError(std::string(command) + " takes at most one file");
    file = args.empty() ? std::string(programFile) : args[0];
    struct stat info;
    if (!args.empty() && stat(file.c_str(), &info) != 0)
        return InputError(file + ": No such file or directory");
    return std::nullopt;
}

} // namespace tool

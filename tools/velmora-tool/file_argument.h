#pragma once
// The optional FILE of the show commands: without it, the program's own file in the current
// directory, read as the program reads it at start-up (the defaults when it is absent); a
// FILE named on the command line must exist.
#include <QFileInfo>
#include <QStringList>
#include <optional>

#include "command.h"

namespace tool {

// The file to show, or the exit status when the arguments are wrong or the file is absent.
inline std::optional<int> ShowFileArgument(const QStringList& args, const char* programFile,
                                           const char* command, QString& file) {
    if (args.size() > 1)
        return UsageError(QString::fromLatin1(command) + " takes at most one file");
    file = args.isEmpty() ? QString::fromLatin1(programFile) : args[0];
    if (!args.isEmpty() && !QFileInfo::exists(file))
        return InputError(file + ": No such file or directory");
    return std::nullopt;
}

} // namespace tool

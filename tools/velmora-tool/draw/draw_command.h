#pragma once
// The drawing module's side of velmora-tool's command conventions: the commands that draw
// take Qt's strings, and report through the tool's usage and input-error lines (command.h).
#include <QString>
#include <QStringList>

#include "command.h"

namespace tool {

inline int UsageError(const char* problem) {
    return UsageError(std::string(problem));
}
inline int InputError(const char* message) {
    return InputError(std::string(message));
}
inline int UsageError(const QString& problem) {
    return UsageError(problem.toLocal8Bit().toStdString());
}
inline int InputError(const QString& message) {
    return InputError(message.toLocal8Bit().toStdString());
}

// The commands of the module, with the arguments after their names.
int RunRender(const QStringList& args);
int RunPrint(const QStringList& args);

} // namespace tool

// velmora-tool's command table, its usage and its two kinds of error line.
#include "command.h"

#include <cstdio>
#include <vector>

namespace tool {

static std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

bool Register(Command command) {
    commands().push_back(std::move(command));
    return true;
}

static void PrintUsage(std::FILE* out) {
    std::fputs("usage:\n", out);
    for (const auto& c : commands())
        for (const auto& line : QString::fromUtf8(c.usage).split('\n'))
            std::fprintf(out, "  velmora-tool %s\n", line.toLocal8Bit().constData());
}

int UsageError(const QString& problem) {
    if (!problem.isEmpty())
        std::fprintf(stderr, "velmora-tool: %s\n", problem.toLocal8Bit().constData());
    PrintUsage(stderr);
    return exitUsage;
}

int InputError(const QString& message) {
    std::fprintf(stderr, "velmora-tool: %s\n", message.toLocal8Bit().constData());
    return exitBadInput;
}

int RunCommandLine(QStringList args) {
    if (args.isEmpty())
        return UsageError();
    const QString name = args.takeFirst();
    if (name == "--help" || name == "-h" || name == "help") {
        // Asked for, the usage is the command's output.
        PrintUsage(stdout);
        return exitOk;
    }
    for (const auto& c : commands())
        if (name == QLatin1String(c.name))
            return c.run(args);
    return UsageError("unknown command '" + name + "'");
}

} // namespace tool

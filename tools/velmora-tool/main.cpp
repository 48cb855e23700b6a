// velmora-tool: the program's own code without a window. Reads, converts, analyses and
// renders data files, shows configuration and calibration files.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "command.h"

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

} // namespace tool

int main(int argc, char** argv) {
    // Rendering and printing need a GUI application; without a display the offscreen
    // platform serves.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt warns on standard error when there is no runtime directory; the tool's standard
    // error is for its own one-line messages.
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const QByteArray dir = QByteArray("/tmp/runtime-") + QByteArray::number(getuid());
        mkdir(dir.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return tool::UsageError();
    const QString name = args.takeFirst();
    if (name == "--help" || name == "-h" || name == "help") {
        // Asked for, the usage is the command's output.
        tool::PrintUsage(stdout);
        return tool::exitOk;
    }
    for (const auto& c : tool::commands())
        if (name == QLatin1String(c.name))
            return c.run(args);
    return tool::UsageError("unknown command '" + name + "'");
}

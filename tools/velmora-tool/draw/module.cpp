// The drawing module's entry point: a GUI application on the offscreen platform (drawing
// into an image or a PDF needs fonts, never a display), then the command.
#include <QGuiApplication>
#include <sys/stat.h>
#include <unistd.h>

#include "draw_command.h"
#include "draw_module.h"

namespace {
const ToolDrawServices* services = nullptr;
}

namespace tool {

int UsageError(const std::string& problem) {
    return services->usageError(problem.c_str());
}
int InputError(const std::string& message) {
    return services->inputError(message.c_str());
}

} // namespace tool

extern "C" __attribute__((visibility("default"))) int
VelmoraToolDraw(const char* command, int argc, const char* const* argv,
                const ToolDrawServices* toolServices) {
    services = toolServices;
    // Offscreen even with a display set: the tool draws into files, and a connection to the
    // display would only cost time.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt warns on standard error when there is no runtime directory; the tool's standard
    // error is for its own one-line messages.
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const QByteArray dir = QByteArray("/tmp/runtime-") + QByteArray::number(getuid());
        mkdir(dir.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    // The application lives until the process ends (the tool leaves without tearing it
    // down); Qt keeps references to its argument count and vector.
    static int appArgc = 1;
    static char appName[] = "velmora-tool";
    static char* appArgv[] = {appName, nullptr};
    new QGuiApplication(appArgc, appArgv);

    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString name = QString::fromLatin1(command);
    if (name == "render")
        return tool::RunRender(args);
    if (name == "print")
        return tool::RunPrint(args);
    return tool::UsageError("unknown command '" + name + "'");
}

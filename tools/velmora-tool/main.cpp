// velmora-tool: the program's own code without a window. Reads, converts, analyses and
// renders data files, shows configuration and calibration files.
#include <QCoreApplication>
#include <QGuiApplication>
#include <sys/stat.h>
#include <unistd.h>

#include "command.h"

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
    return tool::RunCommandLine(app.arguments().mid(1));
}

#pragma once
// velmora-tool run as the built program, in a folder, with neither a display nor a platform
// named (quantify needs neither): its exit code, standard output and standard error.

#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace fixture {

struct ToolOutcome {
    int exitCode = -1;
    QByteArray out, err;
};

inline ToolOutcome RunVelmoraTool(const std::string& folder, const QStringList& args) {
    const char* tools = std::getenv("VELMORA_TOOLS_DIR");
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(folder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    p.setProcessEnvironment(env);
    p.start(QString(tools ? tools : VELMORA_BINARY_DIR "/tools") + "/velmora-tool", args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace fixture

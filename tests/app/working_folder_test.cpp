// The program's working folder: the command line that names it, and the installed desktop
// entry's command, run as the real program, which works in ~/Velmora wherever it starts.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/working_folder.h"
#include "support/temp_dir.h"

namespace {

TEST(WorkingFolder, FromTheCommandLine) {
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> folder;
        bool refused;
    } cases[] = {
        {{}, std::nullopt, false}, // the current directory, as before
        {{"--working-folder", "~/Velmora"}, "/home/kim/Velmora", false},
        {{"--working-folder", "~"}, "/home/kim", false},
        {{"--working-folder", "/data/runs"}, "/data/runs", false},
        {{"--working-folder", "runs/~x"}, "runs/~x", false}, // "~" only at the start
        {{"--working-folder"}, std::nullopt, true},
        {{"--working-folder", ""}, std::nullopt, true},
        {{"first.fia"}, std::nullopt, true},
    };
    for (const auto& c : cases) {
        const WorkingFolderChoice choice = WorkingFolderFromArguments(c.args, "/home/kim");
        const std::string given = c.args.empty() ? "" : c.args.back();
        EXPECT_EQ(choice.folder, c.folder) << given;
        EXPECT_EQ(!choice.error.empty(), c.refused) << given << ": " << choice.error;
    }
    EXPECT_FALSE(WorkingFolderFromArguments({"--working-folder", "~/Velmora"}, "").error.empty());
}

// The Exec line of the desktop entry, its program replaced by the one just built.
QStringList DesktopEntryCommand() {
    QFile entry(VELMORA_SOURCE_DIR "/packaging/velmora.desktop");
    EXPECT_TRUE(entry.open(QIODevice::ReadOnly));
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5)).split(' ', Qt::SkipEmptyParts);
    ADD_FAILURE() << "the desktop entry has no Exec line";
    return {};
}

TEST(WorkingFolder, TheDesktopEntryStartsTheProgramInVelmoraOfTheHomeFolder) {
    TempDir home;
    const std::string startedIn = home.file("Desktop");
    std::filesystem::create_directories(startedIn);
    QStringList command = DesktopEntryCommand();
    ASSERT_FALSE(command.isEmpty());
    ASSERT_EQ(command.takeFirst(), "velmora");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.path()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELMORA_SIM_DIR", QString::fromStdString(home.file("rig")));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home.path()));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(startedIn));
    program.start(VELMORA_BINARY_DIR "/velmora", command);
    ASSERT_TRUE(program.waitForStarted(10000));
    // The program's own current directory, as the system shows it, once it has got there.
    const QString cwd = "/proc/" + QString::number(program.processId()) + "/cwd";
    const QString expected =
        QFileInfo(QString::fromStdString(home.path())).canonicalFilePath() + "/Velmora";
    QString seen;
    for (int waited = 0; waited < 20000 && seen != expected; waited += 50) {
        QTest::qWait(50);
        seen = QFileInfo(cwd).canonicalFilePath();
    }
    EXPECT_EQ(seen.toStdString(), expected.toStdString());
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace

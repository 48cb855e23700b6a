/*
 * Builds the program's objects around the current directory, drives them through real Qt events,
 * and runs the command line tools beside them. The directory is read while the objects are built,
 * so a test must enter its folder with InDirectory before it makes a RealProgram. Key, mouse and
 * menu calls run their handlers before returning, so answers to modal dialogs have to be arranged
 * beforehand. Setup and lookup failures are recorded as test failures and do not throw.
 */
#include "real_program.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "core/file_io.h"
#include "framework/command_ids.h"
#include "instrument/program_drivers.h"
#include "instrument/program_injectors.h"

namespace {
QString Plain(QString text) {
    return text.remove('&').simplified();
}
} // namespace

// Members are built in the header's declaration order, which this list follows: selection_.Start()
// fills notice_ once the settings and drivers exist and before the application does.
RealProgram::RealProgram()
    : host_(MainWindow::title), settings_(CurrentDirectory()), drivers_(ProgramDrivers()),
      selection_(drivers_, instruments_, settings_), notice_(selection_.Start()),
      history_(CurrentDirectory()), injectors_(MakeProgramInjector, settings_),
      application_(host_, instruments_, CurrentDirectory()) {
    // An injector problem goes on its own line after an instrument notice, or stands alone if
    // there was none.
    if (const std::string problem = injectors_.Start(); !problem.empty())
        notice_ += (notice_.empty() ? "" : "\n") + problem;
    application_.Start();
    application_.mainWindow().setInstrumentSelection(&selection_);
    application_.mainWindow().setInjectorSelection(&injectors_);
    application_.mainWindow().setHistory(&history_);
    host_.setProgramSettings(&settings_);
    host_.attach(&application_.mainWindow());
    host_.show();
    if (!QTest::qWaitForWindowExposed(&host_))
        ADD_FAILURE() << "the main window was not shown";
    QApplication::processEvents();
}

RealProgram::~RealProgram() {
    // A run still going gives its modules back, as closing the window would.
    window().Stop();
    // host_ is declared first and so destroyed last; detaching keeps it from pointing to a main
    // window that is already gone.
    host_.attach(nullptr);
}

void RealProgram::key(Qt::Key key) {
    QTest::keyClick(host_.clientArea(), key);
}

void RealProgram::button(int command) {
    QTest::mouseClick(host_.control(command), Qt::LeftButton);
}

void RealProgram::menu(const QString& popup, const QString& item) {
    for (QAction* top : host_.menuBar()->actions()) {
        if (Plain(top->text()) != popup || !top->menu())
            continue;
        for (QAction* a : top->menu()->actions())
            if (!a->isSeparator() && Plain(a->text()).startsWith(item)) {
                // The item is matched as a prefix and the first match wins, so "Save" would also
                // take "Save as..." if that stood higher.
                a->trigger();
                return;
            }
    }
    ADD_FAILURE_AT(__FILE__, __LINE__);
}

std::vector<std::string> RealProgram::methodItems() {
    std::vector<std::string> labels;
    // Counts upwards from LastMethod, which must therefore be the smaller id; otherwise the list
    // comes out empty.
    for (int k = cmd::LastMethod; k <= cmd::FirstMethod; ++k) {
        const std::string text = host_.menu().text(k);
        if (!text.empty())
            labels.push_back(text);
    }
    return labels;
}

InDirectory::InDirectory(const std::string& path) : previous_(CurrentDirectory()) {
    if (::chdir(path.c_str()) != 0)
        ADD_FAILURE() << "cannot enter " << path;
}

InDirectory::~InDirectory() {
    (void)!::chdir(previous_.c_str());
}

QString ToolPath(const QString& tool) {
    const QByteArray dir = qgetenv("VELMORA_TOOLS_DIR");
    return (dir.isEmpty() ? QStringLiteral(VELMORA_BINARY_DIR "/tools") : QString(dir)) + "/" +
           tool;
}

QString RunProbePath() {
    const QByteArray probe = qgetenv("VELMORA_RUN_PROBE");
    return probe.isEmpty() ? QString(VELMORA_BINARY_DIR "/tests/velmora-run-probe")
                           : QString::fromLocal8Bit(probe);
}

int VelmoraSim(const QStringList& arguments) {
    QProcess sim;
    sim.start(ToolPath("velmora-sim"), arguments);
    // A tool that cannot start, runs past 10 s or crashes gives -1, distinct from its own exit
    // codes.
    if (!sim.waitForFinished(10000))
        return -1;
    return sim.exitStatus() == QProcess::NormalExit ? sim.exitCode() : -1;
}

QString VelmoraSimOutput(const QStringList& arguments) {
    QProcess sim;
    sim.start(ToolPath("velmora-sim"), arguments);
    sim.waitForFinished(10000);
    return QString::fromLocal8Bit(sim.readAllStandardOutput());
}

std::vector<AnalysedPeak> PeaksOf(const std::string& table) {
    std::vector<AnalysedPeak> peaks;
    std::istringstream lines(table);
    std::string line;
    // Passes over three heading lines; a shorter text simply yields no peaks.
    for (int skip = 0; skip < 3 && std::getline(lines, line); ++skip) {
    }
    while (std::getline(lines, line)) {
        std::istringstream row(line);
        int number = 0;
        AnalysedPeak p{};
        // A row "1 20.1 0.5 0.9" gives time 20.1 and height 0.5; further columns are ignored, and
        // lines without three leading numbers are dropped.
        if (row >> number >> p.time >> p.height)
            peaks.push_back(p);
    }
    return peaks;
}

#pragma once
// The real program in the test process, wired exactly as main() wires it: the Qt window
// layer, velmora.ini of the current directory with the instrument chosen there (the
// simulated rig, its shared state in $VELMORA_SIM_DIR, unless another is chosen) and the
// application object started in the current directory, shown on the offscreen platform. A person's
// keys, tool buttons and menu commands reach it through its widgets.
#include <QString>
#include <QStringList>
#include <Qt>

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "framework/qt/qt_program_settings.h"
#include "framework/qt/qt_window_host.h"
#include "history/window/windowed_history.h"
#include "modules/injector_selection.h"
#include "modules/instrument_selection.h"

class RealProgram {
public:
    RealProgram();
    ~RealProgram();

    MainWindow& window() { return application_.mainWindow(); }
    QtWindowHost& host() { return host_; }
    // What main() would show in a box at start: which instrument was used instead of the
    // chosen one; empty when the choice was used.
    const std::string& notice() const { return notice_; }
    InstrumentSelection& selection() { return selection_; }
    // The run history of the current directory, as main() makes it.
    history::WindowedHistory& history() { return history_; }
    // The injector of velmora.ini, Manual unless chosen there.
    InjectorSelection& injectors() { return injectors_; }

    // A plain key on the main window, as typed with the graph focused.
    void key(Qt::Key key);
    // A tool button by the command it stands for.
    void button(int command);
    // A menu command by its menu and item texts without '&' and padding ("File", "Save as...").
    void menu(const QString& popup, const QString& item);
    std::string status(int field) const { return host_.controlText(field); }
    // The labels of the Methods menu's method items, top to bottom.
    std::vector<std::string> methodItems();

private:
    QtWindowHost host_;
    QtProgramSettings settings_;
    DriverRegistry drivers_;
    SwitchableInstruments instruments_{nullptr};
    InstrumentSelection selection_;
    std::string notice_;
    history::WindowedHistory history_;
    InjectorSelection injectors_;
    Application application_;
};

// Directory changes for one test: into a fresh folder, and back to where it was.
class InDirectory {
public:
    explicit InDirectory(const std::string& path);
    ~InDirectory();

private:
    std::string previous_;
};

// Runs velmora-sim with the arguments (the rig of $VELMORA_SIM_DIR); gives its exit status.
int VelmoraSim(const QStringList& arguments);
// What velmora-sim prints on standard output for the arguments.
QString VelmoraSimOutput(const QStringList& arguments);
QString ToolPath(const QString& tool);

struct AnalysedPeak {
    double time, height;
};
// The rows of the peak table `velmora-tool analyse` prints.
std::vector<AnalysedPeak> PeaksOf(const std::string& table);
// velmora-run-probe (tests/probe/run_probe.cpp): $VELMORA_RUN_PROBE, else the build's.
QString RunProbePath();

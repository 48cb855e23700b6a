// "Scroll time axis" on the real main window, the scripted host and the simulated rig with a
// fast (manual) clock: kept in velmora.ini and nowhere else; a 30-minute run on a 100 s axis
// shows the last 100 s at every moment and its saved file holds every point; a run that
// stops at the axis end says so; a double click afterwards gives the operator's axis back.
#include <gtest/gtest.h>

#include <QSettings>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/main_window.h"
#include "datafile/data_file.h"
#include "framework/command_ids.h"
#include "framework/qt/qt_program_settings.h"
#include "instrument/simulated/simulated_instruments.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

namespace {

class ScrollOnTheRig : public testing::Test {
protected:
    void Start(QtProgramSettings* programSettings) {
        SimulatedRigOptions options;
        options.stateDirectory = rigDir.path();
        options.clock = clock;
        options.seed = 3;
        rig = std::make_unique<SimulatedRig>(options);
        window = std::make_unique<MainWindow>(host, *rig, startDir.path());
        host.attach(window.get());
        window->SetupWindow();
        Event size = Event::message(Message::Size);
        size.x = host.size.width;
        size.y = host.size.height;
        host.send(size);
        window->setProgramSettings(programSettings);
        window->settings.SetPeriod(Real6::of(period));
    }
    // One tick at the next period of the run's clock.
    void Tick() {
        ++ticks;
        clock->WaitUntil(window->acquisition.runStartTime().value() + ticks * period);
        ASSERT_TRUE(host.tickTimer(0));
    }
    bool LabelDrawn(const std::string& text) const {
        return std::any_of(host.drawLog.begin(), host.drawLog.end(), [&](const std::string& call) {
            return call.rfind("opaqueTextBox", 0) == 0 && call.find(text) != std::string::npos;
        });
    }

    static constexpr double period = 0.2;
    TempDir rigDir, startDir;
    std::shared_ptr<ManualRigClock> clock = std::make_shared<ManualRigClock>();
    std::unique_ptr<SimulatedRig> rig;
    ScriptedWindowHost host;
    std::unique_ptr<MainWindow> window;
    int ticks = 0;
};

TEST_F(ScrollOnTheRig, TheOptionIsKeptInVelmoraIniAloneAndIsOffUntilChosen) {
    QtProgramSettings programSettings(startDir.path());
    Start(&programSettings);
    EXPECT_FALSE(host.menu().isChecked(cmd::ScrollTimeAxis));
    EXPECT_FALSE(window->graph.options().scrollTimeAxis);
    ASSERT_TRUE(host.chooseMenu(cmd::ScrollTimeAxis));
    EXPECT_TRUE(host.menu().isChecked(cmd::ScrollTimeAxis));
    EXPECT_FALSE(std::filesystem::exists(startDir.file("quentaro.ini")));
    QSettings ini(QString::fromStdString(startDir.file("velmora.ini")), QSettings::IniFormat);
    EXPECT_EQ(ini.value("graph/scrollTimeAxis").toString(), "1");
    EXPECT_EQ(ini.value("graph/peakMarkers").toString(), "0");

    // The next start finds it on.
    host.attach(nullptr);
    window.reset();
    ScriptedWindowHost secondHost;
    MainWindow second(secondHost, *rig, startDir.path());
    secondHost.attach(&second);
    second.SetupWindow();
    QtProgramSettings reread(startDir.path());
    second.setProgramSettings(&reread);
    EXPECT_TRUE(second.graph.options().scrollTimeAxis);
    EXPECT_TRUE(secondHost.menu().isChecked(cmd::ScrollTimeAxis));
}

TEST_F(ScrollOnTheRig, AHalfHourRunShowsTheLastHundredSecondsAndKeepsEveryPoint) {
    Start(nullptr);
    ASSERT_TRUE(host.chooseMenu(cmd::ScrollTimeAxis));
    ASSERT_TRUE(host.chooseMenu(cmd::StopAtMaxTime)); // on by default: now off
    ASSERT_EQ(window->settings.options().stopAtMaxTime, 0);
    host.clickButton(cmd::Run);

    const int steps = static_cast<int>(30 * 60 / period);
    int scrolls = 0;
    double lower = 0;
    for (int k = 0; k < steps; ++k) {
        host.drawLog.clear();
        Tick();
        const double t = window->document.points().lastPoint().time.value();
        const AxisRange& axis = window->settings.timeAxis();
        ASSERT_LE(axis.min.value(), t) << "step " << k;
        ASSERT_LT(t, axis.max.value()) << "step " << k;
        ASSERT_NEAR(axis.max.value() - axis.min.value(), 100.0, 1e-9) << "step " << k;
        // The newest sample is on the plot, not beyond its right edge (within the last half
        // pixel of a window it falls on the border column, which the graph never draws on).
        const PlotRect& plot = window->graph.plotRect();
        ASSERT_LE(graph::MapX(t, graph::ToRect(plot), axis,
                              {window->graph.xScale().value(), window->graph.yScale().value()}),
                  plot.right)
            << "step " << k;
        if (axis.min.value() != lower) {
            // A new window of time: the frame and its labels drawn for it, the trace of the
            // points in it.
            ++scrolls;
            lower = axis.min.value();
            EXPECT_TRUE(LabelDrawn(window->settings.parameters().timeAxisUpper.str()))
                << window->settings.parameters().timeAxisUpper.str();
        }
    }
    EXPECT_EQ(scrolls, 17);
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "1700");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "1800 s");
    EXPECT_EQ(window->acquisition.state(), RunState::Running);
    host.clickButton(cmd::Stop);
    ASSERT_EQ(window->document.points().pointCount(), static_cast<std::size_t>(steps));

    // Saved through Save as, the file holds every point.
    const std::string path = startDir.file("halfhour.fia");
    host.common.fileAnswers.push_back(FileDialogResult{path, startDir.path(), "halfhour.fia", 1});
    host.chooseMenu(cmd::SaveAs);
    const DataFileLoad load = LoadDataFile(path);
    ASSERT_TRUE(load.ok()) << load.error.message();
    ASSERT_EQ(load.contents->points.pointCount(), static_cast<std::size_t>(steps));
    EXPECT_EQ(load.contents->points.lastPoint().time, window->document.points().lastPoint().time);

    // A double click on the plot after the run: the operator's axis again.
    Event click = Event::message(Message::LeftButtonDoubleClick);
    click.x = 300;
    click.y = 300;
    host.send(click);
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "0");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "100 s");
}

TEST_F(ScrollOnTheRig, AStopAtTheAxisEndIsToldWithTheOptionAndSilentWithout) {
    for (const bool scroll : {false, true}) {
        SCOPED_TRACE(scroll ? "scrolling on" : "scrolling off");
        Start(nullptr);
        ticks = 0;
        if (scroll) {
            ASSERT_TRUE(host.chooseMenu(cmd::ScrollTimeAxis));
        }
        ASSERT_EQ(window->settings.options().stopAtMaxTime, 1);
        host.clickButton(cmd::Run);
        while (window->acquisition.state() == RunState::Running && ticks < 1000)
            Tick();
        EXPECT_EQ(window->acquisition.state(), RunState::Idle);
        EXPECT_GE(window->document.points().lastPoint().time.value(), 100.0);
        EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "100 s");
        EXPECT_EQ(host.controlText(status::Activity), scroll ? "  End of time axis" : "");
        window->document.MarkSaved();
        host.attach(nullptr);
        window.reset();
    }
}

} // namespace

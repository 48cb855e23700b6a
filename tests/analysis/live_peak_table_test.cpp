// The live peak table on the real main window, on the scripted host and the simulated rig,
// the rig replaying a recorded run through "velmora-sim replay": each peak is listed within
// a second after its trailing edge passes the cut-off, and the table is, row for row, what
// velmora-tool analyse prints for the saved result.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "analysis/peak_analysis.h"
#include "app/main_window.h"
#include "datafile/data_file.h"
#include "framework/command_ids.h"
#include "instrument/simulated/simulated_instruments.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

namespace {

struct ToolOutput {
    int exitCode = -1;
    std::string out;
};

ToolOutput RunTool(const char* tool, const QStringList& arguments, const std::string& rigDir) {
    const char* dir = std::getenv("VELMORA_TOOLS_DIR");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMORA_SIM_DIR", QString::fromStdString(rigDir));
    process.setProcessEnvironment(env);
    process.start(QString(dir ? dir : VELMORA_BINARY_DIR "/tools") + "/" + tool, arguments);
    ToolOutput run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << tool << " did not finish";
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    if (run.exitCode != 0)
        ADD_FAILURE() << tool << ": " << process.readAllStandardError().toStdString();
    return run;
}

// A laboratory run as it was stored: injections 20 s apart at 0.1 s sampling, of different
// heights in uA, each rising fast and tailing off, on a small baseline.
void WriteRecordedRun(const std::string& path) {
    const double heights[] = {0.7, 0.2, 0.9, 0.35, 0.5};
    PointCollection points;
    for (int i = 1; i <= 1150; ++i) {
        const double t = 0.1 * i;
        double y = 0.03e-6;
        for (int k = 0; k < 5; ++k) {
            const double s = t - (8.0 + 20.0 * k);
            if (s > 0)
                y += heights[k] * 1e-6 * (1 - std::exp(-s / 0.4)) * std::exp(-s / 3.0) / 0.72;
        }
        points.append(DataPoint{Real6::of(t), Real6::of(y)});
    }
    ASSERT_FALSE(WriteDataFile(path, points, ParameterRecord{}).has_value());
}

std::vector<std::string> Rows(const std::string& table) {
    std::vector<std::string> rows;
    std::size_t at = 0;
    for (int header = 0; header < 3 && at != std::string::npos; ++header)
        at = table.find("\r\n", at) + 2;
    while (at < table.size()) {
        const std::size_t end = table.find("\r\n", at);
        rows.push_back(table.substr(at, end - at));
        at = end + 2;
    }
    return rows;
}

TEST(LivePeakTableOnTheRig, ListsEachReplayedPeakWithinASecondAndEndsAsTheAnalysis) {
    TempDir rigDir, startDir;
    const std::string recorded = startDir.file("recorded.fia");
    WriteRecordedRun(recorded);

    auto clock = std::make_shared<ManualRigClock>();
    SimulatedRigOptions options;
    options.stateDirectory = rigDir.path();
    options.clock = clock;
    options.seed = 5;
    SimulatedRig rig(options);
    ScriptedWindowHost host;
    MainWindow window(host, rig, startDir.path());
    host.attach(&window);
    window.SetupWindow();

    ASSERT_EQ(RunTool("velmora-sim", {"replay", QString::fromStdString(recorded)}, rigDir.path())
                  .exitCode,
              0);
    const ToolOutput status = RunTool("velmora-sim", {"status"}, rigDir.path());
    EXPECT_NE(
        status.out.find("replay: " + recorded + ", 1150 samples over 115 s, at speed 1, once"),
        std::string::npos)
        << status.out;
    rig.SyncSharedState();
    ASSERT_TRUE(rig.replay().has_value());

    // The Work menu opens the table, modeless; the run goes on beside it.
    ASSERT_TRUE(host.pressKey("T"));
    ASSERT_EQ(host.modelessOpened, std::vector<std::string>{"PEAK_TABLE"});
    ASSERT_TRUE(window.peakTable.isOpen());

    const double period = 0.1;
    window.settings.SetPeriod(Real6::of(period));
    window.settings.SetStopAtMaxTime(0);
    host.clickButton(cmd::Run);
    ASSERT_EQ(window.acquisition.state(), RunState::Running);
    const double zero = window.acquisition.runStartTime().value();

    // Each tick one sample; the moment each row first shows is noted by the sample's time.
    std::vector<double> shownAt;
    std::string lastLive;
    for (int k = 1; k <= 1140; ++k) {
        clock->WaitUntil(zero + k * period);
        ASSERT_TRUE(host.tickTimer(0));
        lastLive = window.peakTable.shownText();
        const double now = window.document.points().lastPoint().time.value();
        for (std::size_t r = shownAt.size(); r < Rows(lastLive).size(); ++r)
            shownAt.push_back(now);
    }
    host.clickButton(cmd::Stop);
    const std::string afterStop = window.peakTable.shownText();

    const std::string saved = startDir.file("replayed.fia");
    ASSERT_FALSE(window.document.WriteDataFile(saved, window.settings.parameters()).has_value());
    const ToolOutput analyse =
        RunTool("velmora-tool", {"analyse", QString::fromStdString(saved)}, rigDir.path());
    ASSERT_EQ(analyse.exitCode, 0);
    ASSERT_EQ(Rows(analyse.out).size(), 5u) << analyse.out;

    // The same peaks, row for row, during the run and after it.
    EXPECT_EQ(lastLive, analyse.out);
    EXPECT_EQ(afterStop, analyse.out);

    // Where each trailing edge passed the cut-off, in the saved run.
    const DataFileLoad load = LoadDataFile(saved);
    ASSERT_TRUE(load.ok());
    analysis::PeakInputs in;
    in.points = load.contents->points.points();
    in.timeRange = window.settings.timeAxis();
    in.currentRange = window.settings.currentAxis();
    in.peakWidth = window.settings.options().peakWidth;
    in.cutOffLevel = window.settings.options().cutOffLevel;
    analysis::PeakScanner scanner(in);
    analysis::Peak peak;
    ASSERT_EQ(shownAt.size(), 5u);
    for (std::size_t r = 0; r < 5; ++r) {
        ASSERT_EQ(scanner.Next(peak), analysis::PeakScanner::Step::peak);
        ASSERT_TRUE(peak.closed);
        const double edge = in.points[scanner.position()].time.value();
        EXPECT_GE(shownAt[r], edge) << "row " << r + 1;
        EXPECT_LE(shownAt[r], edge + 1.0) << "row " << r + 1;
    }
}

} // namespace

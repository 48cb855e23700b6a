// The live peak table with a sample list, on the real main window, the scripted host and the
// simulated rig injecting a series of known concentrations: each peak gets its row's name
// and concentration once the standards give a curve, and before that the table is the
// report's alone. After Stop the names and concentrations are the Quantification window's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/peak_analysis.h"
#include "analysis/working_peak_inputs.h"
#include "app/main_window.h"
#include "core/number_text.h"
#include "framework/command_ids.h"
#include "instrument/simulated/simulated_instruments.h"
#include "quantification/injection_run.h"
#include "quantification/quantification_dialog.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

namespace {

using namespace quantification;

std::vector<std::string> Split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find(by, at);
        parts.push_back(text.substr(at, end == std::string::npos ? end : end - at));
        if (end == std::string::npos)
            return parts;
        at = end + by.size();
    }
}

// The peak lines of a table (after its three header lines), each split at its tabs.
std::vector<std::vector<std::string>> Lines(const std::string& table) {
    std::vector<std::vector<std::string>> lines;
    const std::vector<std::string> all = Split(table, "\r\n");
    for (std::size_t i = 3; i < all.size(); ++i)
        if (!all[i].empty())
            lines.push_back(Split(all[i], "\t"));
    return lines;
}

// The table without its last two columns.
std::string WithoutLastTwoColumns(const std::string& table) {
    std::string out;
    for (const std::string& line : Split(table, "\r\n")) {
        if (line.empty())
            continue;
        std::vector<std::string> cells = Split(line, "\t");
        cells.resize(cells.size() - 2);
        for (std::size_t i = 0; i < cells.size(); ++i)
            out += (i ? "\t" : "") + cells[i];
        out += "\r\n";
    }
    return out;
}

TEST(LivePeakTableWithSampleList, NamesEachPeakWithTheQuantificationWindowsConcentration) {
    constexpr double period = 30, firstInjection = 5;
    // Four standards, two samples, and one injection more than the list has rows.
    const std::vector<double> injected{2, 4, 6, 8, 3, 5, 4};
    const SampleList list = fixture::FourStandardsTwoSamplesList();

    TempDir startDir, rigDir;
    auto clock = std::make_shared<ManualRigClock>();
    SimulatedRigOptions options;
    options.stateDirectory = rigDir.path();
    options.clock = clock;
    options.seed = 19;
    SimulatedRig rig(options);
    ScriptedWindowHost host;
    MainWindow window(host, rig, startDir.path());
    host.attach(&window);
    window.SetupWindow();
    window.quantification.sampleList = list;

    ASSERT_TRUE(host.pressKey("T"));
    ASSERT_TRUE(window.peakTable.isOpen());
    ASSERT_TRUE(host.chooseMenu(cmd::StopAtMaxTime)); // the series outlasts the time axis
    ASSERT_TRUE(host.chooseMenu(cmd::Run));
    ASSERT_EQ(window.acquisition.state(), RunState::Running);
    const double start = clock->Seconds();
    RigStateFile(rigDir.path()).Update([&](RigState& s) {
        s.scheduleSeconds = period;
        s.series = injected;
        s.seriesStart = start + firstInjection;
    });
    rig.SyncSharedState();

    // Sample by sample; the table as it was when it first showed one and two peaks.
    const double seconds = firstInjection + period * injected.size() + 5;
    const double step = window.settings.parameters().period.value();
    std::string withOnePeak, withTwoPeaks, lastLive;
    for (int k = 1; k * step <= seconds; ++k) {
        clock->WaitUntil(start + k * step);
        ASSERT_TRUE(host.tickTimer(0));
        lastLive = window.peakTable.shownText();
        const std::size_t shown = Lines(lastLive).size();
        if (shown == 1 && withOnePeak.empty())
            withOnePeak = lastLive;
        if (shown == 2 && withTwoPeaks.empty())
            withTwoPeaks = lastLive;
    }
    ASSERT_TRUE(host.chooseMenu(cmd::Stop));
    const std::string afterStop = window.peakTable.shownText();

    // One standard makes no curve: the report's columns alone, as without a list.
    ASSERT_FALSE(withOnePeak.empty());
    EXPECT_EQ(withOnePeak.substr(0, withOnePeak.find("\r\n")), "Peak\tTime\tHeight\tArea");
    EXPECT_EQ(Lines(withOnePeak)[0].size(), 4u) << withOnePeak;
    // Two standards do: the name and concentration after them.
    ASSERT_FALSE(withTwoPeaks.empty());
    const std::vector<std::string> header = Split(withTwoPeaks, "\r\n");
    EXPECT_EQ(header[0], "Peak\tTime\tHeight\tArea\tSample\tConcentration");
    EXPECT_EQ(header[1].substr(header[1].rfind("\tname")), "\tname\t[umol/L]");
    EXPECT_EQ(header[2], "---------\t---------\t---------\t---------\t---------\t---------");
    EXPECT_EQ(Lines(withTwoPeaks)[0][4], "S2");
    EXPECT_EQ(Lines(withTwoPeaks)[0][5], "2.000");
    EXPECT_EQ(Lines(withTwoPeaks)[1][4], "S4");

    // The last live table is the one after Stop, in the report's columns; its rows are the
    // quantification's peaks, not the report's (whose heights stand on zero current).
    EXPECT_EQ(lastLive, afterStop);
    const std::string report =
        analysis::AnalysePeaks(analysis::WorkingPeakInputs(window.settings, window.document));
    EXPECT_EQ(report.substr(0, report.find("\r\n")), "Peak\tTime\tHeight\tArea");
    EXPECT_NE(WithoutLastTwoColumns(afterStop), report);

    // The Quantification window's injection table: name, known, found and flag.
    DialogHost::TableRows injections;
    host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
        injections = d.tables[window::injectionTable];
        d.press(window::closeButton);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    ASSERT_EQ(injections.size(), injected.size());
    EXPECT_EQ(window.peakTable.shownText(), afterStop); // the window changed nothing

    const auto lines = Lines(afterStop);
    ASSERT_EQ(lines.size(), injected.size()) << afterStop;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 6u) << "peak " << i + 1;
        // Number, time, height and area: the window's, above the baseline under each peak.
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_EQ(lines[i][c], injections[i][c]) << "peak " << i + 1 << ", column " << c;
        EXPECT_EQ(lines[i][4], injections[i][4]) << "peak " << i + 1;
        const std::string& known = injections[i][6];
        const std::string& found = injections[i][7];
        const std::string& flag = injections[i][9];
        if (i < 4) {
            EXPECT_EQ(lines[i][5], known) << "standard " << i + 1;
        } else if (i < 6) {
            ASSERT_FALSE(found.empty()) << "sample " << i + 1;
            EXPECT_EQ(lines[i][5], flag.empty() ? found : found + " (" + flag + ")");
        } else {
            EXPECT_EQ(lines[i][4], "");
            EXPECT_EQ(flag, "no row");
            EXPECT_EQ(lines[i][5], "no row");
        }
    }
    // The samples come back near what was injected (the rig's errors are a few percent).
    // Read with a decimal point whatever the desktop's language, as the table writes it.
    const auto a = ReadPointNumber(lines[4][5].substr(0, lines[4][5].find(' ')));
    const auto b = ReadPointNumber(lines[5][5].substr(0, lines[5][5].find(' ')));
    ASSERT_TRUE(a && b) << lines[4][5] << " / " << lines[5][5];
    EXPECT_NEAR(*a, 3.0, 0.3);
    EXPECT_NEAR(*b, 5.0, 0.3);
}

} // namespace

// velmora-tool analyse and print --report take the report settings the window would use:
// the options given, else those of quentaro.ini in the folder the tool runs in (or of
// --config FILE), else the program's defaults; standard error names each setting's source.
#include <QProcess>
#include <QStringList>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "analysis/peak_analysis.h"
#include "datafile/data_file.h"
#include "settings/config_file.h"
#include "support/temp_dir.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

ToolRun RunTool(const QStringList& args, const std::string& workDir) {
    QString dir = qEnvironmentVariable("VELMORA_TOOLS_DIR");
    if (dir.isEmpty())
        dir = VELMORA_BINARY_DIR "/tools";
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(workDir));
    p.start(dir + "/velmora-tool", args);
    ToolRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

// Three injections of 0.5 uA and a small one of 0.15 uA (15 % of the axis's 1 uA end: found at
// a cut-off of 10 %, not at 20 %), wide enough that the peak width changes the areas.
void WriteRun(const std::string& path) {
    PointCollection points;
    for (int i = 0; i <= 480; ++i) {
        const double t = i * 0.25;
        double y = 0;
        for (const auto& [centre, height] :
             {std::pair{20.0, 0.5e-6}, {50.0, 0.5e-6}, {80.0, 0.15e-6}, {105.0, 0.5e-6}})
            y += height * std::exp(-std::pow((t - centre) / 3.0, 2));
        points.append(DataPoint{Real6::of(t), Real6::of(y)});
    }
    ASSERT_FALSE(WriteDataFile(path, points, DefaultParameterRecord()).has_value());
}

// A quentaro.ini whose report settings are 4 s, 20 % and the calculated height.
void WriteSettings(const std::string& path) {
    ConfigRecord config = DefaultConfigRecord();
    config.options.peakWidth = Real6::of(4);
    config.options.cutOffLevel = Real6::of(20);
    config.options.peakHeightMethod.set(static_cast<std::int16_t>(analysis::calculatedMethod));
    ASSERT_FALSE(WriteConfigPath(path, config).has_value());
}

TEST(ToolReportSettings, ComeFromTheOptionsThenQuentaroIniThenTheDefaults) {
    TempDir withFile, without, other;
    const std::string run = withFile.file("run.fia");
    WriteRun(run);
    WriteSettings(withFile.file("quentaro.ini"));
    std::filesystem::create_directory(other.file("lab"));
    WriteSettings(other.file("lab/quentaro.ini"));
    const QString data = QString::fromStdString(run);
    const QStringList all = {"--width", "4", "--cutoff", "20", "--method", "calculated"};
    const ToolRun explicitly = RunTool(QStringList{"analyse", data} + all, without.path());
    const ToolRun defaults = RunTool({"analyse", data}, without.path());
    ASSERT_EQ(explicitly.exitCode, 0) << explicitly.err;
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err;
    ASSERT_NE(explicitly.out, defaults.out) << "the fixture tells the settings apart";

    const struct {
        const char* what;
        std::string folder;
        QStringList args;
        QStringList sameAs; // the options that give the same table in a folder without a file
        std::vector<std::string> said;
    } cases[] = {
        {"quentaro.ini here",
         withFile.path(),
         {},
         all,
         {"peak width 4 s (quentaro.ini)", "cut-off level 20 % (quentaro.ini)",
          "height calculated (quentaro.ini)"}},
        {"an option over quentaro.ini",
         withFile.path(),
         {"--cutoff", "10"},
         {"--width", "4", "--cutoff", "10", "--method", "calculated"},
         {"peak width 4 s (quentaro.ini)", "cut-off level 10 % (--cutoff)",
          "height calculated (quentaro.ini)"}},
        {"--config",
         without.path(),
         {"--config", QString::fromStdString(other.file("lab/quentaro.ini"))},
         all,
         {"peak width 4 s (" + other.file("lab/quentaro.ini") + ")"}},
        {"no file",
         without.path(),
         {},
         {},
         {"peak width 10 s (the program's default)", "cut-off level 10 % (the program's default)",
          "height maximum value (the program's default)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = RunTool(QStringList{"analyse", data} + c.args, c.folder);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const ToolRun same = RunTool(QStringList{"analyse", data} + c.sameAs, without.path());
        EXPECT_EQ(r.out, same.out);
        for (const std::string& s : c.said)
            EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
        // The CSV of the same settings has the same peaks.
        const ToolRun csv =
            RunTool(QStringList{"analyse", data, "--format", "csv"} + c.args, c.folder);
        const ToolRun sameCsv =
            RunTool(QStringList{"analyse", data, "--format", "csv"} + c.sameAs, without.path());
        EXPECT_EQ(csv.out, sameCsv.out);
    }
    // The printed report takes them the same way.
    const ToolRun printed = RunTool({"print", data, "report.pdf", "--report"}, withFile.path());
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_NE(printed.err.find("cut-off level 20 % (quentaro.ini)"), std::string::npos)
        << printed.err;
    EXPECT_TRUE(std::filesystem::exists(withFile.file("report.pdf")));
}

TEST(ToolReportSettings, AConfigurationThatCannotBeReadIsRefusedByName) {
    TempDir dir;
    WriteRun(dir.file("run.fia"));
    std::ofstream(dir.file("quentaro.ini")) << "not a configuration";
    const struct {
        QStringList args;
        std::string named;
    } cases[] = {
        {{"analyse", "run.fia"}, "quentaro.ini"},
        {{"print", "run.fia", "r.pdf", "--report"}, "quentaro.ini"},
        {{"analyse", "run.fia", "--config", "missing.ini"}, "missing.ini: No such file"},
        {{"analyse", "run.fia", "--config"}, "--config takes the configuration file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun r = RunTool(c.args, dir.path());
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.out.empty()) << "no table from settings that could not be read";
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

} // namespace

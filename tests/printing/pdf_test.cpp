// The printout as PDF, end to end: a run of the simulated rig's flow cell written as a data
// file, printed by velmora-tool through the program's printout and PDF job, rendered to an
// image by pdftoppm and looked at: frame, title band, middle and zero-current lines where
// the centimetres put them, the texts in their block, the curve inside the graph area only.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "datafile/data_file.h"
#include "framework/qt/qt_print_job.h"
#include "instrument/simulated/flow_cell.h"
#include "print_fixture.h"
#include "settings/config_file.h"
#include "support/temp_dir.h"

namespace {

constexpr int renderDpi = 75;
// The default page setup in pixels at 75 dpi (centimetres / 2.54 x 75).
constexpr double frameLeft = 2 / 2.54 * renderDpi;    // 59.1
constexpr double frameRight = 18 / 2.54 * renderDpi;  // 531.5
constexpr double frameTop = 1 / 2.54 * renderDpi;     // 29.5
constexpr double frameBottom = 25 / 2.54 * renderDpi; // 738.2
constexpr double titleLine = frameTop + (frameBottom - frameTop) / 12;
constexpr double middleLine = (frameTop + frameBottom) / 2;

struct ToolRun {
    int exitCode = -1;
    QByteArray err;
};

class PrintedPdf : public testing::Test {
protected:
    void SetUp() override {
        const char* tools = std::getenv("VELMORA_TOOLS_DIR");
        tool =
            QString::fromLocal8Bit(tools ? tools : VELMORA_BINARY_DIR "/tools") + "/velmora-tool";
        tool = QFileInfo(tool).absoluteFilePath(); // the tool runs in the test's directory
        ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
        pdftoppm = QStandardPaths::findExecutable("pdftoppm");
        ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed";
    }

    // 100 s of the flow cell at 100 mV every 0.1 s, injections every 20 s, with a little
    // converter noise; then 20 s past the time axis, which the clip must cut off.
    void WriteRun(const std::string& path, const char* currentUpper = "1 uA") {
        FlowCell flowCell(7);
        flowCell.SetSchedule(20);
        PointCollection points;
        for (int i = 0; i < 1200; ++i) {
            const double t = i * 0.1;
            const double noise = 3e-9 * std::sin(i * 12.9898) * std::cos(i * 78.233);
            points.append({Real6::of(t), Real6::of(flowCell.Current(t, 0.1) + noise)});
        }
        ParameterRecord p = DefaultParameterRecord();
        p.nameText.set("Ascorbic acid standards");
        p.operatorText.set("Ann");
        p.dateText.set("2026.12.22");
        p.timeText.set("9:05:30");
        p.currentAxisUpper.set(currentUpper);
        ASSERT_FALSE(WriteDataFile(path, points, p).has_value());
    }

    ToolRun RunTool(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(dir.path())); // no quentaro.ini there
        p.start(tool, args);
        ToolRun r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = p.readAllStandardError();
        return r;
    }

    // The PDF's only page as a grey image at 75 dpi, without smoothing, so a hairline of
    // the printer's resolution shows as one black pixel.
    QImage Render(const std::string& pdf) {
        QProcess p;
        const QString base = QString::fromStdString(dir.file("page"));
        p.start(pdftoppm, {"-r", QString::number(renderDpi), "-gray", "-aa", "no", "-aaVector",
                           "no", "-singlefile", "-png", QString::fromStdString(pdf), base});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QImage image(base + ".png");
        EXPECT_FALSE(image.isNull());
        return image.convertToFormat(QImage::Format_Grayscale8);
    }

    static bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

    static int DarkInRow(const QImage& image, int y, int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += Dark(image, x, y);
        return n;
    }
    static int DarkInColumn(const QImage& image, int x, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            n += Dark(image, x, y);
        return n;
    }
    static int DarkIn(const QImage& image, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            n += DarkInRow(image, y, x0, x1);
        return n;
    }
    // Rows (or columns) crossed by a dark line more than `length` pixels long.
    static std::vector<int> LongRows(const QImage& image, int length) {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            if (DarkInRow(image, y, 0, image.width()) > length)
                rows.push_back(y);
        return rows;
    }
    static std::vector<int> LongColumns(const QImage& image, int length) {
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x)
            if (DarkInColumn(image, x, 0, image.height()) > length)
                columns.push_back(x);
        return columns;
    }

    static void ExpectNear(const std::vector<int>& found, const std::vector<double>& expected) {
        ASSERT_EQ(found.size(), expected.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], expected[i], 1.0) << i;
    }

    TempDir dir;
    QString tool, pdftoppm;
};

TEST_F(PrintedPdf, FrameTitleTextsAndCurveAreWhereTheyBelong) {
    WriteRun(dir.file("run.fia"));
    const ToolRun r = RunTool({"print", "run.fia", "run.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    const QImage page = Render(dir.file("run.pdf"));
    ASSERT_EQ(page.width(), 620); // A4 at 75 dpi

    // The frame's sides, title line, middle line and the zero-current line halfway up the
    // graph area are the only long lines on the page.
    const double zeroLine = (middleLine + frameBottom) / 2;
    ExpectNear(LongRows(page, 300), {frameTop, titleLine, middleLine, zeroLine, frameBottom});
    ExpectNear(LongColumns(page, 600), {frameLeft, frameRight});

    const int l = static_cast<int>(frameLeft), r_ = static_cast<int>(frameRight);
    const int mid = static_cast<int>(middleLine), bottom = static_cast<int>(frameBottom);
    // "Velmora" in the middle of the title band.
    EXPECT_GT(
        DarkIn(page, 260, static_cast<int>(frameTop) + 2, 360, static_cast<int>(titleLine) - 1),
        20);
    EXPECT_EQ(
        DarkIn(page, l + 2, static_cast<int>(frameTop) + 2, 250, static_cast<int>(titleLine) - 1),
        0);
    // The description block from 426 to 1412 printer dots (106 to 353 pixels) and a line
    // high, at the left of the frame; its right part stays empty.
    EXPECT_GT(DarkIn(page, l + 10, 104, l + 160, 362), 500);
    EXPECT_EQ(DarkIn(page, 350, static_cast<int>(titleLine) + 2, r_ - 2, mid - 1), 0);

    // The curve: in almost every column of the graph area, above the zero-current line
    // (the cell's current is positive), and the peaks reach well up.
    int columnsWithCurve = 0, highest = bottom;
    for (int x = l + 2; x < r_ - 1; ++x) {
        for (int y = mid + 4; y < static_cast<int>(zeroLine) - 1; ++y)
            if (Dark(page, x, y)) {
                ++columnsWithCurve;
                highest = std::min(highest, y);
                break;
            }
    }
    EXPECT_GT(columnsWithCurve, (r_ - l) * 9 / 10);
    EXPECT_LT(highest, static_cast<int>(zeroLine) - 100); // standard 10: about 0.79 uA
    // The 20 s past the time axis are cut off at the frame's right side.
    EXPECT_EQ(DarkIn(page, r_ + 2, 0, page.width(), page.height()), 0);
    EXPECT_EQ(DarkIn(page, 0, bottom + 2, page.width(), page.height()), 0);
}

TEST_F(PrintedPdf, CurveAboveTheAxisIsCutAtTheMiddleLine) {
    // A current axis to 0.2 uA: every peak leaves the graph area at its top.
    WriteRun(dir.file("high.fia"), "0.2 uA");
    ASSERT_EQ(RunTool({"print", "high.fia", "high.pdf"}).exitCode, 0);
    const QImage page = Render(dir.file("high.pdf"));
    const int l = static_cast<int>(frameLeft), r_ = static_cast<int>(frameRight);
    const int mid = static_cast<int>(middleLine);
    // Between the last text line and the middle line nothing is drawn.
    EXPECT_EQ(DarkIn(page, l + 2, 366, r_ - 1, mid - 1), 0);
    // Below the middle line the cut peaks stand as columns of ink.
    EXPECT_GT(DarkIn(page, l + 2, mid + 4, r_ - 1, mid + 20), 20);
}

TEST_F(PrintedPdf, SelectionRangePrintsTheCurveAloneInTheLowerHalf) {
    WriteRun(dir.file("run.fia"));
    DataFileLoad load = LoadDataFile(dir.file("run.fia"));
    ASSERT_TRUE(load.ok());
    printing::GraphPrintout g = DefaultPrintout();
    g.points = load.contents->points.points();
    g.parameters = load.contents->parameters;
    const auto job = QtPrintJob::pdf(dir.file("alone.pdf"));
    ASSERT_TRUE(printing::PrintGraphJob(*job, g, true)) << job->errorText();
    const QImage page = Render(dir.file("alone.pdf"));

    EXPECT_TRUE(LongRows(page, 300).empty());
    EXPECT_TRUE(LongColumns(page, 300).empty());
    const int mid = static_cast<int>(middleLine);
    EXPECT_EQ(DarkIn(page, 0, 0, page.width(), mid), 0); // no title, no texts
    EXPECT_GT(DarkIn(page, static_cast<int>(frameLeft), mid, static_cast<int>(frameRight),
                     static_cast<int>(frameBottom)),
              400);
}

TEST_F(PrintedPdf, ToolSaysWhatIsWrong) {
    WriteRun(dir.file("run.fia"));
    ToolRun r = RunTool({"print", "run.fia"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("print FILE.fia OUT.pdf [--report]"));
    r = RunTool({"print", "run.fia", "out.pdf", "--landscape"});
    EXPECT_EQ(r.exitCode, 2);
    r = RunTool({"print", "missing.fia", "out.pdf"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("velmora-tool: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("missing.fia"));
    EXPECT_EQ(r.err.count('\n'), 1);
    // No PDF is left behind by a print that did not happen.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.pdf")));
    r = RunTool({"print", "run.fia", "no-such-folder/out.pdf"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("out.pdf")) << r.err.toStdString();
}

TEST_F(PrintedPdf, ReportHalfPrintsTheReport) {
    WriteRun(dir.file("run.fia"));
    const ToolRun r = RunTool({"print", "run.fia", "report.pdf", "--report"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(std::filesystem::exists(dir.file("report.pdf")));
}

TEST_F(PrintedPdf, PageSetupOfTheConfigurationFileMovesTheFrame) {
    WriteRun(dir.file("run.fia"));
    ConfigRecord config = DefaultConfigRecord();
    config.options.marginLeft = Real6::of(3);
    config.options.frameWidth = Real6::of(10);
    ASSERT_FALSE(WriteConfigPath(dir.file("quentaro.ini"), config).has_value());
    ASSERT_EQ(RunTool({"print", "run.fia", "run.pdf"}).exitCode, 0);
    ExpectNear(LongColumns(Render(dir.file("run.pdf")), 600),
               {3 / 2.54 * renderDpi, 13 / 2.54 * renderDpi});
}

} // namespace

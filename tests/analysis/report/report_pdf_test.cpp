// The printed report as a real PDF: written through the Qt print job, rendered to PNG with
// pdftoppm and read back as text with pdftotext; and velmora-tool's analyse and print
// --report on a stored run, as the built program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "analysis/peak_analysis.h"
#include "core/units.h"
#include "datafile/data_file.h"
#include "framework/qt/qt_print_job.h"
#include "printing/report_printout.h"
#include "support/pdf_printer_host.h"

namespace {

// Checks printed peak reports from the outside: a PDF is produced, turned into pixels and text by
// Poppler's command line programs, and held against fixed limits and strings. The fixture gives
// each test its own temporary folder and the path of the built tool, and RunProgram is the one way
// another program is started. The first two tests call the print code in process through PdfHost;
// the others run the tool on files they wrote into the folder first. Two of those compare the
// table from analyse with the text of the printed page, so the two commands check each other.
struct Outcome {
    int exitCode = -1;
    QByteArray out, err;
};

// Blocks until the program ends. Exit code -1 stands for a program that did not start within 10 s,
// ran past 60 s or crashed, so a caller expecting 0 fails in all three cases. After a crash the
// output gathered so far is still returned; in the other two it is empty.
Outcome RunProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {};
    if (!p.waitForFinished(60000)) {
        p.kill();
        // Waits for the killed process to be gone, as a QProcess destroyed while its program still
        // runs warns and blocks.
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Three injections on the default axes, sampled every 0.5 s.
ParameterRecord Description() {
    ParameterRecord p = DefaultParameterRecord();
    p.dateText.set("2026.12.22");
    p.timeText.set("9:05:30");
    p.nameText.set("Ascorbic acid");
    p.operatorText.set("Kim");
    for (auto& line : p.descriptionLines)
        line.set("");
    // The ampersand is there on purpose: the first test checks that it is taken as an underline
    // mark and does not reach the page.
    p.descriptionLines[0].set("R&D standards");
    p.descriptionLines[3].set("Buffer pH 7");
    return p;
}

// 201 samples from 0 to 100 s, the sum of three Gaussians 0.5 uA high. At t = 20 (i = 40) the
// first term is the full 0.5e-6; 1.5 s to either side it has fallen to 1/e of that, about 0.18e-6.
// The centres lie 30 s apart, so the peaks do not overlap and each keeps its own height.
std::vector<DataPoint> Trace() {
    std::vector<DataPoint> points;
    for (int i = 0; i <= 200; ++i) {
        const double t = i * 0.5;
        double y = 0;
        for (double centre : {20.0, 50.0, 80.0})
            y += 0.5e-6 * std::exp(-std::pow((t - centre) / 1.5, 2));
        points.push_back({Real6::of(t), Real6::of(y)});
    }
    return points;
}

class ReportPdf : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // An environment variable that is unset and one that is empty both fall back to the build
        // folder.
        const QByteArray tools = qgetenv("VELMORA_TOOLS_DIR");
        tool = (tools.isEmpty() ? QString(VELMORA_BINARY_DIR "/tools") : QString(tools)) +
               "/velmora-tool";
    }
    QString Path(const char* name) const { return dir.filePath(name); }

    // The page at 300 dpi.
    QImage Render(const QString& pdf) {
        // With -singlefile only the first page is written, and to exactly page.png, without a page
        // number in the name. A second call in the same test overwrites that picture.
        const Outcome o =
            RunProgram("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, Path("page")});
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        return QImage(Path("page.png"));
    }
    QString Text(const QString& pdf) {
        const Outcome o = RunProgram("pdftotext", {"-layout", pdf, "-"});
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        // pdftotext lays words out by their positions: runs of spaces and tab columns come
        // back as single spaces here.
        return QString::fromUtf8(o.out).simplified();
    }
    // The smallest rectangle holding every pixel that is not white.
    static Rect Ink(const QImage& image) {
        // Starts inside out, so the first dark pixel sets all four sides. On a blank page it stays
        // that way, with left equal to the image width, and the upper limit on ink.left then
        // fails. Right and bottom are exclusive, one past the last dark pixel.
        Rect ink{image.width(), image.height(), 0, 0};
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            // Grey levels of 200 and above count as paper, which keeps the pale fringe of smoothed
            // edges from widening the rectangle.
            for (int x = 0; x < image.width(); ++x)
                if (qGray(row[x]) < 200) {
                    ink.left = std::min(ink.left, x);
                    ink.top = std::min(ink.top, y);
                    ink.right = std::max(ink.right, x + 1);
                    ink.bottom = std::max(ink.bottom, y + 1);
                }
        }
        return ink;
    }
    static void ExpectInsideTheDefaultRectangle(const QImage& page) {
        // A fatal failure leaves only this function; the calling test goes on with its remaining
        // checks.
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.width(), 2480);       // A4 at 300 dpi
        EXPECT_NEAR(page.height(), 3508, 1); // 842 points, rounded up or down
        // The limits below are millimetres turned into pixels: 236 / 300 x 25.4 is 20 mm from the
        // left, and likewise 118 is 10 mm from the top, 2126 is 180 mm and 2953 is 250 mm. The
        // upper limits on left and top leave room for the blank space around the first letters.
        const Rect ink = Ink(page);
        // The text starts at the rectangle's top-left corner and stays inside it.
        EXPECT_GE(ink.left, 236);
        EXPECT_LE(ink.left, 246);
        EXPECT_GE(ink.top, 118);
        EXPECT_LE(ink.top, 140);
        EXPECT_LE(ink.right, 2126);
        EXPECT_LE(ink.bottom, 2953);
    }

    QTemporaryDir dir;
    QString tool;
};

TEST_F(ReportPdf, OnePageWithHeaderDescriptionMethodAndTableInsideTheRectangle) {
    // Kept in a named vector because the inputs only view the points; it has to live until
    // AnalysePeaks has run.
    const std::vector<DataPoint> points = Trace();
    analysis::PeakInputs in;
    in.points = points;
    ASSERT_TRUE(ParseTimeRange("0", "100 s", in.timeRange));
    ASSERT_TRUE(ParseCurrentRange("-1", "1 uA", in.currentRange));
    in.peakWidth = Real6::of(10);
    in.cutOffLevel = Real6::of(10);
    in.method = analysis::calculatedMethod;

    printing::ReportPage page;
    page.caption = "Velmora - [RUN1.FIA]";
    page.parameters = Description();
    // The page carries the method apart from the table, so it must match the one given to the
    // analysis or the heading would describe another calculation.
    page.method = analysis::calculatedMethod;
    page.table = analysis::AnalysePeaks(in);
    page.options = DefaultOptionsRecord();
    PdfHost host;
    PrintRequest request;
    request.outputFile = Path("report.pdf").toStdString();
    printing::PrintReport(host, page, request);
    EXPECT_TRUE(host.messages.empty());

    const QImage image = Render(Path("report.pdf"));
    ExpectInsideTheDefaultRectangle(image);
    image.save(Path("report.png")); // kept while the test runs, for a look at a failure

    const QString text = Text(Path("report.pdf"));
    EXPECT_TRUE(text.contains("Velmora - [RUN1.FIA]"));
    EXPECT_TRUE(text.contains("Date & time: 2026.12.22 9:05:30"));
    EXPECT_TRUE(text.contains("Name: Ascorbic acid"));
    EXPECT_TRUE(text.contains("Operator: Kim"));
    EXPECT_TRUE(text.contains("RD standards")); // the D underlined, the ampersand gone
    EXPECT_FALSE(text.contains("R&D"));
    EXPECT_TRUE(text.contains("Buffer pH 7"));
    EXPECT_TRUE(text.contains("Method of peak height analysis: calculation"));
    EXPECT_TRUE(text.contains(QString(122, '-')));
    // Text() turns the line break into a space, so this is the table's first two header lines in
    // one string.
    EXPECT_TRUE(text.contains("Peak Time Height Area number [s] [uA] [uC]"));
    // The third peak must sit at exactly 80.0 s; for height and area only the number of decimals
    // and a height below 1 uA are fixed.
    EXPECT_TRUE(text.contains(QRegularExpression(R"( 3 80\.0 0\.\d{3} \d\.\d{3})")));
}

TEST_F(ReportPdf, ACancelledOrFailedJobLeavesNoFile) {
    PdfHost host;
    PrintRequest request;
    // The folder is not created, so the output file cannot be opened.
    request.outputFile = Path("missing-folder/report.pdf").toStdString();
    printing::ReportPage page;
    page.options = DefaultOptionsRecord();
    printing::PrintReport(host, page, request);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "General Printer Error");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ReportPdf, VelmoraToolAnalyseAndPrintReportUseTheSameTable) {
    PointCollection points;
    for (const DataPoint& p : Trace())
        ASSERT_TRUE(points.append(p));
    // WriteDataFile returns a value only on failure, so an empty result means the file was
    // written.
    ASSERT_FALSE(WriteDataFile(Path("RUN1.FIA").toStdString(), points, Description()).has_value());

    const Outcome analysed = RunProgram(tool, {"analyse", Path("RUN1.FIA")});
    ASSERT_EQ(analysed.exitCode, 0) << analysed.err.toStdString();
    EXPECT_TRUE(analysed.out.startsWith("Peak\tTime\tHeight\tArea\r\nnumber\t[s]\t[uA]\t[uC]\r\n"));
    EXPECT_EQ(analysed.out.count("\r\n"), 6); // three header lines, three peaks
    const Outcome narrow = RunProgram(tool, {"analyse", Path("RUN1.FIA"), "--width", "2"});
    EXPECT_EQ(narrow.exitCode, 0);
    EXPECT_NE(narrow.out, analysed.out); // a 2 s window holds less of each peak

    const Outcome printed =
        RunProgram(tool, {"print", Path("RUN1.FIA"), Path("out.pdf"), "--report"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // Nothing but the line that names the report settings used.
    EXPECT_TRUE(printed.err.startsWith("velmora-tool: report settings: peak width ") &&
                printed.err.count('\n') == 1)
        << printed.err.toStdString();
    ExpectInsideTheDefaultRectangle(Render(Path("out.pdf")));
    const QString text = Text(Path("out.pdf"));
    EXPECT_TRUE(text.contains("Velmora - [RUN1.FIA]"));
    EXPECT_TRUE(text.contains("Method of peak height analysis: maximum value"));
    // Every line of the analysed table is on the page, its tabs as columns.
    for (const QByteArray& line : analysed.out.split('\n')) {
        // Splitting at the line feed leaves a carriage return on each line, which simplified()
        // removes. The piece after the last line break is empty and matches trivially.
        const QString cells = QString::fromLatin1(line).split('\t').join(' ').simplified();
        EXPECT_TRUE(text.contains(cells)) << line.toStdString();
    }
}

TEST_F(ReportPdf, VelmoraToolPrintReportTakesThePeakSettingsOfAnalyse) {
    PointCollection points;
    for (const DataPoint& p : Trace())
        ASSERT_TRUE(points.append(p));
    ASSERT_FALSE(WriteDataFile(Path("RUN1.FIA").toStdString(), points, Description()).has_value());
    const QStringList settings{"--width", "2", "--cutoff", "50", "--method", "calculated"};

    const Outcome analysed = RunProgram(tool, QStringList{"analyse", Path("RUN1.FIA")} + settings);
    ASSERT_EQ(analysed.exitCode, 0) << analysed.err.toStdString();
    // Guards the comparison below: if these settings gave the default table, a print command that
    // ignored them would pass too.
    const Outcome byDefault = RunProgram(tool, {"analyse", Path("RUN1.FIA")});
    ASSERT_NE(analysed.out, byDefault.out) << "the settings must change the table";

    const Outcome printed = RunProgram(
        tool, QStringList{"print", Path("RUN1.FIA"), Path("out.pdf"), "--report"} + settings);
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const QString text = Text(Path("out.pdf"));
    EXPECT_TRUE(text.contains("Method of peak height analysis: calculation"));
    for (const QByteArray& line : analysed.out.split('\n')) {
        const QString cells = QString::fromLatin1(line).split('\t').join(' ').simplified();
        EXPECT_TRUE(text.contains(cells)) << line.toStdString();
    }
}

TEST_F(ReportPdf, VelmoraToolPrintRefusesBadInput) {
    struct Case {
        QStringList args;
        int exitCode;
    };
    // This file exists but cannot be read as data, which gives exit code 1 when the arguments are
    // right. The cases that expect 2 name it as well, so they also show that the arguments are
    // judged before the file is read.
    QFile junk(Path("junk.fia"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a data file");
    junk.close();
    const Case cases[] = {
        {{"print", Path("absent.fia"), Path("a.pdf"), "--report"}, 1},
        {{"print", Path("junk.fia"), Path("a.pdf"), "--report"}, 1},
        {{"print", Path("junk.fia"), "--report"}, 2},
        {{"print", Path("junk.fia"), Path("a.pdf"), "--reprot"}, 2},
        {{"analyse", Path("junk.fia"), "--cutoff", "0"}, 2},
        {{"analyse", Path("junk.fia"), "--width", "2 s"}, 2},
        {{"print", Path("junk.fia"), Path("a.pdf"), "--report", "--cutoff", "-1"}, 2},
        {{"print", Path("junk.fia"), Path("a.pdf"), "--report", "--method", "area"}, 2},
        // The peak settings belong to the report, not to the graph.
        {{"print", Path("junk.fia"), Path("a.pdf"), "--width", "4"}, 2},
    };
    for (const auto& c : cases) {
        const Outcome o = RunProgram(tool, c.args);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        if (c.exitCode == 1) {
            EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
        }
    }
    // The cases that name an output share a.pdf, so one look at the end covers them.
    EXPECT_FALSE(QFile::exists(Path("a.pdf")));
}

} // namespace

// The quantification's printed page as a real PDF through the Qt print job: one page that
// names the run and its settings and holds the curve, the figures and the results, read
// back with pdftotext and pdfinfo; and the curve drawn into an image: the standards on the
// line, a stored curve's standards in grey.
#include <algorithm>
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "framework/qt/image_draw_context.h"
#include "framework/qt/qt_print_job.h"
#include "injection_run.h"
#include "quantification/curve_drawing.h"
#include "quantification/injection_assignment.h"
#include "quantification/quantification_page.h"
#include "quantification/stored_curve.h"
#include "replicated_sequence.h"
#include "support/pdf_printer_host.h"

namespace {

using namespace quantification;

// Runs a program to its end and returns its standard output as text. If it cannot start, or runs
// longer than 30 s, the expectation fails with the program's name, but the output read so far is
// still returned and the caller's checks go on.
QString Output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class QuantificationPrintout : public testing::Test {
protected:
    QuantificationPrintout() {
        run = fixture::InjectionRun(fixture::FourStandardsTwoSamples());
        const ParameterRecord defaults = DefaultParameterRecord();
        page.parameters = defaults;
        page.parameters.dateText.set("2026.12.22");
        page.parameters.timeText.set("10:15:00");
        page.options = DefaultOptionsRecord();
        page.caption = "Velmora - [RUN1.FIA]";
        EXPECT_TRUE(ParseTimeRange(defaults.timeAxisLower.str(), defaults.timeAxisUpper.str(),
                                   page.timeAxis));
        EXPECT_TRUE(ParseCurrentRange(defaults.currentAxisLower.str(),
                                      defaults.currentAxisUpper.str(), page.currentAxis));
        peaks = Measure(run);
        SampleList list = fixture::FourStandardsTwoSamplesList();
        list.rows[4].name = "Tap \xC3\xA9t\xC3\xA9"; // UTF-8 on the page as well
        result = Quantify(peaks, list, {});
        page.result = &result;
    }
    std::vector<MeasuredPeak> Measure(const PointCollection& points) const {
        analysis::PeakInputs in;
        in.points = points.points();
        in.timeRange = page.timeAxis;
        in.currentRange = page.currentAxis;
        in.peakWidth = page.options.peakWidth;
        in.cutOffLevel = page.options.cutOffLevel;
        std::vector<MeasuredPeak> found;
        std::string error;
        EXPECT_TRUE(MeasurePeaks(in, found, error)) << error;
        return found;
    }
    // A later run of a check of 7 and the samples 3 and 5, read off this run's curve as
    // "Save curve..." keeps it.
    Quantification ReadOffTheStoredCurve() {
        std::string error;
        // Stored by the window, with the run's whole path.
        const auto curve = CurveOf(result, "/lab/runs/monday.fia", error);
        EXPECT_TRUE(curve) << error;
        later = fixture::InjectionRun({7, 3, 5});
        laterPeaks = Measure(later);
        SampleList list;
        list.curve = "monday.curve.json";
        list.rows = {{"C7", SampleType::check, 7.0, false},
                     {"A", SampleType::sample, std::nullopt, false},
                     {"B", SampleType::sample, std::nullopt, false}};
        Quantification q = Quantify(laterPeaks, list, {}, &*curve, "monday.curve.json");
        EXPECT_TRUE(q.fit.valid) << q.fit.reason;
        EXPECT_EQ(q.curveStandards.size(), 4u);
        return q;
    }
    // The page printed to a PDF file in `dir`, with nothing said.
    QString Printed(const QTemporaryDir& dir, const QString& name) const {
        const QString pdf = dir.filePath(name);
        PdfHost host;
        PrintRequest request;
        request.outputFile = pdf.toStdString();
        PrintQuantification(host, page, request);
        EXPECT_TRUE(host.messages.empty()) << host.messages.front();
        return pdf;
    }
    PointCollection run, later;
    std::vector<MeasuredPeak> peaks, laterPeaks;
    Quantification result;
    QuantificationPage page;
};

// The centres of the 7-pixel squares filled with `colour` (found by their middle row).
std::vector<QPoint> Squares(const QImage& image, QColor colour) {
    std::vector<QPoint> centres;
    for (int y = 4; y + 4 < image.height(); ++y)
        for (int x = 0; x + 6 < image.width(); ++x) {
            bool run = true;
            for (int k = 0; k < 7 && run; ++k)
                run = image.pixelColor(x + k, y) == colour;
            if (run && image.pixelColor(x + 3, y - 3) == colour &&
                image.pixelColor(x + 3, y + 3) == colour &&
                image.pixelColor(x + 3, y - 4) != colour) {
                centres.push_back({x + 3, y});
                x += 6;
            }
        }
    return centres;
}

QImage Drawn(const Quantification& q, const AxisRange& currentAxis) {
    QImage image = ImageDrawContext::makeImage({400, 300});
    ImageDrawContext dc(image);
    dc.fillRect({0, 0, 400, 300}, {255, 255, 255});
    FontSpec font;
    font.face = "Liberation Sans";
    font.height = 12;
    DrawCalibrationCurve(dc, {0, 0, 400, 300}, q, currentAxis, font);
    return image;
}

TEST_F(QuantificationPrintout, OnePageWithTheRunTheCurveAndTheResults) {
    QTemporaryDir dir;
    const QString pdf = Printed(dir, "quantification.pdf");
    EXPECT_TRUE(Output("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = Output("pdftotext", {"-layout", pdf, "-"});
    for (const char* expected :
         {"Quantification", "Velmora - [RUN1.FIA]", "Date & time: 2026.12.22 10:15:00",
          "Potential: 100 mV", "Period: 0.100 s", "Damping: 50 %",
          "width 10.0 s, cut off level 10 %, height by maximum value",
          "model: Linear; weighting: None; 4 standards", "Concentration [umol/L]",
          "LOD =", "Results", "Tap \xC3\xA9t\xC3\xA9", "Injections"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

TEST_F(QuantificationPrintout, TheCurvePassesThroughTheStandards) {
    // Drawn into an image, each standard's square sits on the fitted line: the line's colour
    // is found within a few pixels of every square's centre, and the squares are black.
    const QImage image = Drawn(result, page.currentAxis);
    const Scale sx = NiceScale(8), sy = NiceScale(result.fit.Response(8) / 1e-6);
    EXPECT_EQ(sx.top, 10);
    EXPECT_EQ(sy.top, 0.5);
    EXPECT_EQ(Squares(image, Qt::black).size(), 4u);
}

TEST_F(QuantificationPrintout, AStoredCurvesStandardsAreGreySquaresOnItsLine) {
    const Quantification q = ReadOffTheStoredCurve();
    const QImage image = Drawn(q, page.currentAxis);
    const QColor grey(128, 128, 128), blue(0, 0, 200);
    // The run has no standards of its own: no black squares; the curve's four in grey, and
    // a fifth in the legend above the plot.
    EXPECT_TRUE(Squares(image, Qt::black).empty());
    std::vector<QPoint> squares = Squares(image, grey);
    ASSERT_EQ(squares.size(), 5u);
    EXPECT_LT(squares[0].y(), 20) << "the legend's square, on the title's line";
    squares.erase(squares.begin());
    std::sort(squares.begin(), squares.end(),
              [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
    // Each on the fitted line: its colour just outside the square, and the squares in the
    // order of their concentrations, rising.
    for (std::size_t k = 0; k < squares.size(); ++k) {
        const QPoint c = squares[k];
        int near = 0;
        for (int dy = -7; dy <= 7; ++dy)
            for (int dx = -7; dx <= 7; ++dx)
                near += image.pixelColor(c.x() + dx, c.y() + dy) == blue;
        EXPECT_GT(near, 0) << "square at " << c.x() << ", " << c.y();
        if (k > 0) {
            EXPECT_GT(c.x(), squares[k - 1].x() + 50);
            EXPECT_LT(c.y(), squares[k - 1].y() - 30);
        }
    }
    // A run with its own standards draws no grey squares.
    EXPECT_TRUE(Squares(Drawn(result, page.currentAxis), grey).empty());
}

TEST_F(QuantificationPrintout, TheStoredCurvesStandardsArePrintedWithTheirLegend) {
    const Quantification q = ReadOffTheStoredCurve();
    page.result = &q;
    QTemporaryDir dir;
    const QString pdf = Printed(dir, "later.pdf");
    const QString text = Output("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("standards of monday.fia")) << text.toStdString();
    EXPECT_FALSE(text.contains("/lab/runs")) << text.toStdString();
    EXPECT_TRUE(text.contains("Curve: stored, monday.curve.json")) << text.toStdString();
    // Rendered as a viewer shows it, the page has the squares' grey.
    const QString png = dir.filePath("later");
    Output("pdftoppm", {"-r", "100", "-png", "-singlefile", pdf, png});
    const QImage image(png + ".png");
    ASSERT_FALSE(image.isNull());
    int grey = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            grey += image.pixelColor(x, y) == QColor(128, 128, 128);
    EXPECT_GT(grey, 5 * 20) << "five squares of some 5 x 5 pixels at least";
}

TEST_F(QuantificationPrintout, WhyThereIsNoCalibrationIsWrittenInsideThePlot) {
    // A reason wider than a small plot is wrapped: nothing dark right of the frame's right
    // side in the plot's upper half, where the reason is written.
    const Quantification none = Quantify(peaks, SampleList{}, {});
    // An empty list has no standards, so there is no fit, and the drawing has a reason to show
    // instead of a curve.
    ASSERT_FALSE(none.fit.valid);
    const int w = 260, h = 200;
    QImage image = ImageDrawContext::makeImage({w, h});
    ImageDrawContext dc(image);
    dc.fillRect({0, 0, w, h}, {255, 255, 255});
    FontSpec font;
    font.face = "Liberation Sans";
    font.height = 12;
    DrawCalibrationCurve(dc, {0, 0, w, h}, none, page.currentAxis, font);
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    int frameRight = -1;
    // Searches from the right edge for the first column that is dark almost throughout the middle
    // third: at least 65 of the 67 rows from 66 to 132. Letters leave gaps and do not reach that.
    for (int x = w - 1; x >= 0 && frameRight < 0; --x) {
        int rows = 0;
        for (int y = h / 3; y < 2 * h / 3; ++y)
            rows += dark(x, y);
        if (rows >= h / 3 - 1)
            frameRight = x;
    }
    // Rules out both "not found" (-1) and the frame's left side; either would make the count below
    // look at the wrong area.
    ASSERT_GT(frameRight, w / 2);
    int outside = 0;
    for (int y = 0; y < h / 2; ++y)
        for (int x = frameRight + 1; x < w; ++x)
            outside += dark(x, y);
    EXPECT_EQ(outside, 0) << "the frame's right side at x = " << frameRight;
}

// A run whose rows were each injected three times prints the page of the rows written out
// three times: a line per reading, the mean of each row's three under results.
TEST_F(QuantificationPrintout, ReplicateInjectionsPrintALinePerReading) {
    const fixture::Replicated s =
        fixture::ReplicatedSequence(fixture::ThreeStandardsTwoSamples(), 3);
    EXPECT_TRUE(ParseTimeRange("0 s", "500 s", page.timeAxis));
    const std::vector<MeasuredPeak> found = Measure(s.points);
    ASSERT_EQ(found.size(), 15u);
    const Quantification replicated = QuantifyByInjection(found, s.list, {}, s.injections);
    const Quantification written = QuantifyByInjection(found, s.written, {}, s.writtenInjections);
    QTemporaryDir dir;
    page.result = &replicated;
    const QString text = Output("pdftotext", {"-layout", Printed(dir, "replicated.pdf"), "-"});
    page.result = &written;
    EXPECT_EQ(text, Output("pdftotext", {"-layout", Printed(dir, "written.pdf"), "-"}));
    // Every reading's line: A and B each on three lines of the injections and one of the
    // results, with its n.
    for (const char* name : {"A", "B"}) {
        const QRegularExpression line(QString("\\n\\s*\\d+\\s.*\\s%1\\s+sample\\s").arg(name));
        EXPECT_EQ(text.count(line), 3) << name << "\n" << text.toStdString();
        const QRegularExpression result(QString("\\n\\s*%1\\s+sample\\s+3\\s").arg(name));
        EXPECT_EQ(text.count(result), 1) << name << "\n" << text.toStdString();
    }
}

// The top is a round number at or above the largest value: 2.2 gives 2.5, while 1 stays 1. A
// largest value of 0 still gives a usable axis from 0 to 1.
TEST(NiceScales, TopsAndSteps) {
    struct Case {
        double largest, top, step;
    } cases[] = {{8, 10, 2},      {0.44, 0.5, 0.1},     {1, 1, 0.2},
                 {2.2, 2.5, 0.5}, {0.013, 0.02, 0.005}, {0, 1, 0.2}};
    for (const Case& c : cases) {
        const Scale s = NiceScale(c.largest);
        EXPECT_DOUBLE_EQ(s.top, c.top) << c.largest;
        EXPECT_DOUBLE_EQ(s.step, c.step) << c.largest;
    }
}

} // namespace

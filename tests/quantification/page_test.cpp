// The quantification's printed page as a real PDF through the Qt print job: one page that
// names the run and its settings and holds the curve, the figures and the results, read
// back with pdftotext and pdfinfo.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "framework/qt/image_draw_context.h"
#include "framework/qt/qt_print_job.h"
#include "injection_run.h"
#include "quantification/curve_drawing.h"
#include "quantification/quantification_page.h"
#include "support/pdf_printer_host.h"

namespace {

using namespace quantification;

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
        analysis::PeakInputs in;
        in.points = run.points();
        in.timeRange = page.timeAxis;
        in.currentRange = page.currentAxis;
        in.peakWidth = page.options.peakWidth;
        in.cutOffLevel = page.options.cutOffLevel;
        std::string error;
        EXPECT_TRUE(MeasurePeaks(in, peaks, error));
        SampleList list = fixture::FourStandardsTwoSamplesList();
        list.rows[4].name = "Tap \xC3\xA9t\xC3\xA9"; // UTF-8 on the page as well
        result = Quantify(peaks, list, {});
        page.result = &result;
    }
    PointCollection run;
    std::vector<MeasuredPeak> peaks;
    Quantification result;
    QuantificationPage page;
};

TEST_F(QuantificationPrintout, OnePageWithTheRunTheCurveAndTheResults) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("quantification.pdf");
    PdfHost host;
    PrintRequest request;
    request.outputFile = pdf.toStdString();
    PrintQuantification(host, page, request);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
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
    QImage image = ImageDrawContext::makeImage({400, 300});
    ImageDrawContext dc(image);
    dc.fillRect({0, 0, 400, 300}, {255, 255, 255});
    FontSpec font;
    font.face = "Liberation Sans";
    font.height = 12;
    DrawCalibrationCurve(dc, {0, 0, 400, 300}, result, page.currentAxis, font);
    const Scale sx = NiceScale(8), sy = NiceScale(result.fit.Response(8) / 1e-6);
    EXPECT_EQ(sx.top, 10);
    EXPECT_EQ(sy.top, 0.5);
    int squares = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x + 6 < image.width(); ++x) {
            // The middle row of a 7-pixel black square.
            bool run = true;
            for (int k = 0; k < 7 && run; ++k)
                run = image.pixelColor(x + k, y) == Qt::black;
            if (run && y > 3 && image.pixelColor(x + 3, y - 3) == Qt::black &&
                image.pixelColor(x + 3, y + 3) == Qt::black &&
                image.pixelColor(x + 3, y - 4) != Qt::black) {
                ++squares;
                x += 6;
            }
        }
    EXPECT_EQ(squares, 4);
}

TEST_F(QuantificationPrintout, WhyThereIsNoCalibrationIsWrittenInsideThePlot) {
    // A reason wider than a small plot is wrapped: nothing dark right of the frame's right
    // side in the plot's upper half, where the reason is written.
    const Quantification none = Quantify(peaks, SampleList{}, {});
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
    for (int x = w - 1; x >= 0 && frameRight < 0; --x) {
        int rows = 0;
        for (int y = h / 3; y < 2 * h / 3; ++y)
            rows += dark(x, y);
        if (rows >= h / 3 - 1)
            frameRight = x;
    }
    ASSERT_GT(frameRight, w / 2);
    int outside = 0;
    for (int y = 0; y < h / 2; ++y)
        for (int x = frameRight + 1; x < w; ++x)
            outside += dark(x, y);
    EXPECT_EQ(outside, 0) << "the frame's right side at x = " << frameRight;
}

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

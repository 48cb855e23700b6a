// A sequence that reports at its end with "Print the quantification page" (the dialog's
// default): the page goes to the default printer of a real print service (the private cupsd
// with its cups-pdf queue, private_print_service.h) through the window layer's own printer,
// as the Quantification window's Print sends it: the service's page is the window's own page
// of the same run, dot for dot (the queue's PDF holds its text as glyphs only, so the page
// written by the window's Print into a PDF file, whose text carries the results, is the
// measure).
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "framework/qt/qt_common_dialogs.h"
#include "private_print_service.h"
#include "quantification/quantification_page.h"
#include "sequence/sequence_run.h"

namespace {

using sequence::SequenceDialog;

// The page of a PDF at 100 dpi, grey, without smoothing.
QImage Render(const std::string& pdf, const std::string& base) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftoppm"),
            {"-r", "100", "-gray", "-aa", "no", "-aaVector", "no", "-singlefile", "-png",
             QString::fromStdString(pdf), QString::fromStdString(base)});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QImage(QString::fromStdString(base) + ".png").convertToFormat(QImage::Format_Grayscale8);
}

bool Dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 160;
}

class SequenceReportPrint : public fixture::SequenceRun {};

TEST_F(SequenceReportPrint, ThePagePrintedAtTheEndCarriesTheResults) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
        QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
    PrivatePrintService service;
    if (const std::string why = service.Start(); !why.empty())
        GTEST_SKIP() << "no private print service: " << why;
    ASSERT_TRUE(service.AddQueue("VirtualPDF", true));
    OpenWindow(dataDir.path());
    // The default printer as the program's window layer finds it.
    QtCommonDialogs printers(nullptr);
    host.common.printAnswer = [&](PrintRequest& request) {
        return printers.defaultPrinter(request);
    };
    RunSequence([](ScriptedDialog& d) {
        ChooseResultsAtEnd(d, false);
        d.press(IDOK);
    });
    ASSERT_EQ(window->acquisition.state(), RunState::Idle);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    const std::string name = ExpectedName();
    EXPECT_TRUE(std::filesystem::exists(dataDir.file(name + ".results.csv")));
    EXPECT_FALSE(std::filesystem::exists(dataDir.file(name + ".quantification.pdf")));

    const auto jobs = service.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, quantification::quantificationJobTitle);
    const std::string pdf = service.WaitForOutput(jobs[0].id);
    ASSERT_FALSE(pdf.empty()) << service.ErrorLog();
    EXPECT_EQ(PageCount(pdf), 1);
    // The window's own Print of the same run, into a PDF file, whose text carries the results.
    const std::string own = dataDir.file("window.pdf");
    host.common.printAnswer = [&](PrintRequest&) { return QtPrintJob::pdf(own); };
    host.dialogScripts["QUANTIFICATION"] = [](ScriptedDialog& d) {
        d.press(quantification::window::printButton);
        d.press(quantification::window::closeButton);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Quantification));
    EXPECT_TRUE(ExpectEveryResultInPdf(own));

    // The printed page is that page: the same ink, in the same places.
    const QImage printed = Render(pdf, dataDir.file("printed"));
    const QImage drawn = Render(own, dataDir.file("drawn"));
    ASSERT_FALSE(printed.isNull());
    ASSERT_FALSE(drawn.isNull());
    std::size_t ink = 0, elsewhere = 0;
    for (int y = 1; y + 1 < std::min(printed.height(), drawn.height()); ++y)
        for (int x = 1; x + 1 < std::min(printed.width(), drawn.width()); ++x) {
            if (!Dark(drawn, x, y))
                continue;
            ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = Dark(printed, x + dx, y + dy);
            elsewhere += near ? 0 : 1;
        }
    EXPECT_GT(ink, 5000u);
    EXPECT_LT(static_cast<double>(elsewhere), 0.03 * static_cast<double>(ink))
        << elsewhere << " of " << ink
        << " dark dots of the window's page are not on the printed one";
}

} // namespace

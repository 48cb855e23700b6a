// Printing through a real print service: a private cupsd with a cups-pdf queue "VirtualPDF"
// (private_print_service.h). The report goes to the default printer and the graph through
// the print dialog, as the operator prints them; the service's own job list and the PDF the
// queue writes show what came out. A queue that refuses jobs, a stopped queue and a service
// that goes away are each said, and never taken for a printed page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <functional>

#include "framework/qt/qt_common_dialogs.h"
#include "framework/qt/qt_print_job.h"
#include "printing/graph_printout.h"
#include "printing/print_fixture.h" // tests/printing: the default axes
#include "printing/report_printout.h"
#include "private_print_service.h"
#include "settings/records.h"

namespace {

constexpr int dpi = 300;
// The default frame at 300 dpi: 2 cm and 1 cm margins, 16 x 24 cm.
constexpr int frameLeft = 236, frameTop = 118, frameRight = 2126, frameBottom = 2953;
constexpr int jobCompleted = 9, jobPending = 3;

// The report's printer object on the real default printer, without windows: what it says
// and asks is recorded, and questions get the answer the test gives.
class RecordingPrinterHost : public printing::PrinterHost {
public:
    std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest& request) override {
        return dialogs.defaultPrinter(request);
    }
    std::unique_ptr<ModelessDialog> openModeless(Dialog&) override { return nullptr; }
    void pumpMessages() override {}
    void messageBox(const std::string& text, const std::string& caption, MessageIcon) override {
        messages.push_back(text);
        captions.push_back(caption);
    }
    bool question(const std::string& text, const std::string&) override {
        questions.push_back(text);
        return answerYes;
    }
    QtCommonDialogs dialogs{nullptr};
    std::vector<std::string> messages, captions, questions;
    bool answerYes = true;
};

// Answers the modal windows of the print dialog path as they come up: accepts the print
// dialog, and answers a message box with Yes or No, keeping its text.
class ModalAnswers {
public:
    explicit ModalAnswers(bool yes) : yes_(yes) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
                print->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxTexts.push_back(box->text().toStdString());
                box->button(yes_ ? QMessageBox::Yes : QMessageBox::No)->click();
            }
        });
        timer_.start(20);
    }
    std::vector<std::string> boxTexts;

private:
    bool yes_;
    QTimer timer_;
};

// The page of a PDF at 300 dpi, grey, without smoothing, so that a hairline of the printer's
// resolution is a line of dark pixels.
QImage Render(const std::string& pdf, int page, const std::string& base) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftoppm"),
            {"-r", QString::number(dpi), "-gray", "-aa", "no", "-aaVector", "no", "-f",
             QString::number(page), "-l", QString::number(page), "-singlefile", "-png",
             QString::fromStdString(pdf), QString::fromStdString(base)});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QImage(QString::fromStdString(base) + ".png").convertToFormat(QImage::Format_Grayscale8);
}

bool Dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 160;
}

// Where the ink of a page lies: its first and last dark column and row.
struct InkBox {
    int left = -1, top = -1, right = -1, bottom = -1;
};
InkBox Ink(const QImage& image) {
    InkBox box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image, x, y)) {
                if (box.top < 0)
                    box.top = y;
                box.bottom = y;
                box.left = box.left < 0 ? x : std::min(box.left, x);
                box.right = std::max(box.right, x);
            }
    return box;
}

void ExpectSameDot(const InkBox& a, const InkBox& b) {
    EXPECT_NEAR(a.left, b.left, 1);
    EXPECT_NEAR(a.top, b.top, 1);
    EXPECT_NEAR(a.right, b.right, 1);
    EXPECT_NEAR(a.bottom, b.bottom, 1);
}

class PrintService : public testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
        const std::string why = service.Start();
        if (!why.empty())
            GTEST_SKIP() << "no private print service: " << why;
        ASSERT_TRUE(service.AddQueue("VirtualPDF", true)) << service.ErrorLog();
        previousDir = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(work.path())); // the report's fallback PDF
    }
    void TearDown() override {
        if (!previousDir.isEmpty())
            QDir::setCurrent(previousDir);
        service.Stop();
    }

    // A run of three peaks on the default axes, with a page description.
    printing::GraphPrintout Graph() {
        for (int i = 0; i <= 400; ++i) {
            const double t = i * 0.25;
            double y = 0;
            for (double centre : {20.0, 50.0, 80.0})
                y += 0.5e-6 * std::exp(-std::pow((t - centre) / 1.5, 2));
            points.push_back({Real6::of(t), Real6::of(y)});
        }
        printing::GraphPrintout g;
        g.points = points;
        g.parameters = DefaultParameterRecord();
        g.parameters.nameText.set("Ascorbic acid");
        g.timeAxis = TimeAxis("0", "100 s");
        g.currentAxis = CurrentAxis("0", "1 uA");
        g.pageSetup = DefaultOptionsRecord();
        return g;
    }
    printing::ReportPage Report() {
        printing::ReportPage page;
        page.caption = "Velmora - [standards.fia]";
        page.parameters = DefaultParameterRecord();
        page.parameters.nameText.set("Ascorbic acid");
        page.table = "No data for analysis";
        page.options = DefaultOptionsRecord();
        return page;
    }

    // The graph through the print dialog, as F5 prints it; false with the job's text.
    bool PrintGraphThroughTheDialog(PrintRequest& request, bool answerYes, std::string& error,
                                    std::vector<std::string>* boxTexts = nullptr) {
        ModalAnswers answers(answerYes);
        QtCommonDialogs dialogs(nullptr);
        std::unique_ptr<PrintJob> job = dialogs.printDialog(request);
        if (boxTexts)
            *boxTexts = answers.boxTexts;
        if (!job) {
            error = "(kept back)";
            return false;
        }
        const bool printed = printing::PrintGraphJob(*job, Graph(), request.selectionRange);
        error = job->errorText();
        return printed;
    }

    // The service's jobs as a line, for a failure's message.
    std::string JobsText() {
        std::string text;
        for (const auto& job : service.Jobs())
            text += " [" + std::to_string(job.id) + " state " + std::to_string(job.state) +
                    " copies " + std::to_string(job.copies) + " \"" + job.name + "\"]";
        return text.empty() ? " none" : text;
    }

    // The one job the service has, which must be completed with its PDF of `pages` pages.
    std::string OnlyCompletedJob(const std::string& name, int copies, int pages) {
        const auto jobs = service.Jobs();
        EXPECT_EQ(jobs.size(), 1u) << "jobs:" << JobsText();
        if (jobs.size() != 1)
            return {};
        EXPECT_EQ(jobs[0].name, name);
        EXPECT_EQ(jobs[0].copies, copies);
        const std::string pdf = service.WaitForOutput(jobs[0].id);
        EXPECT_FALSE(pdf.empty()) << "jobs:" << JobsText() << "\n" << service.ErrorLog();
        if (!pdf.empty()) {
            EXPECT_EQ(service.Jobs()[0].state, jobCompleted);
            EXPECT_EQ(PageCount(pdf), pages);
        }
        return pdf;
    }

    PrivatePrintService service;
    TempDir work;
    QString previousDir;
    std::vector<DataPoint> points;
};

TEST_F(PrintService, ReportPrintsOnePageOnTheDefaultQueueWhereThePdfPutsIt) {
    RecordingPrinterHost host;
    printing::PrintReport(host, Report());
    EXPECT_TRUE(host.messages.empty()) << host.messages[0];
    EXPECT_TRUE(host.questions.empty());
    const std::string pdf = OnlyCompletedJob("FIA report", 1, 1);
    ASSERT_FALSE(pdf.empty());

    // The same report into a PDF file: its text starts on the same dot, at the rectangle's
    // corner (a letter's ink a little inside it).
    PrintRequest toFile;
    toFile.outputFile = work.file("report.pdf");
    RecordingPrinterHost fileHost;
    printing::PrintReport(fileHost, Report(), toFile);
    const InkBox onQueue = Ink(Render(pdf, 1, work.file("queue")));
    const InkBox inFile = Ink(Render(toFile.outputFile, 1, work.file("file")));
    ExpectSameDot(onQueue, inFile);
    EXPECT_NEAR(onQueue.left, frameLeft, 4);
    EXPECT_GE(onQueue.top, frameTop);
    EXPECT_LT(onQueue.top, frameTop + 20);
}

TEST_F(PrintService, GraphThroughThePrintDialogPutsTheFrameOnThePdfsDotsInTheCopiesAsked) {
    PrintRequest request;
    request.copies = 2;
    std::string error;
    ASSERT_TRUE(PrintGraphThroughTheDialog(request, true, error)) << error;
    // Both copies reach the service, each a page of its own.
    const std::string pdf = OnlyCompletedJob("Velmora", 2, 2);
    ASSERT_FALSE(pdf.empty());

    PrintRequest toFile;
    toFile.outputFile = work.file("graph.pdf");
    ASSERT_TRUE(PrintGraphThroughTheDialog(toFile, true, error)) << error;
    const InkBox onQueue = Ink(Render(pdf, 1, work.file("queue")));
    const InkBox inFile = Ink(Render(toFile.outputFile, 1, work.file("file")));
    // The frame is the outermost ink.
    EXPECT_EQ(onQueue.left, frameLeft);
    EXPECT_EQ(onQueue.top, frameTop);
    EXPECT_NEAR(onQueue.right, frameRight, 1);
    EXPECT_NEAR(onQueue.bottom, frameBottom, 1);
    ExpectSameDot(onQueue, inFile);
    // The second copy is the same page.
    ExpectSameDot(Ink(Render(pdf, 2, work.file("copy"))), onQueue);
}

TEST_F(PrintService, ARejectingQueueIsSaidBeforeAndItsRefusalAfter) {
    ASSERT_TRUE(service.Admin("cupsreject", {"-r", "paper jam drill", "VirtualPDF"}));

    // The report: asked first; kept back, nothing is sent and nothing more said.
    RecordingPrinterHost keep;
    keep.answerYes = false;
    printing::PrintReport(keep, Report());
    ASSERT_EQ(keep.questions.size(), 1u);
    EXPECT_EQ(keep.questions[0],
              "The printer VirtualPDF does not accept jobs (paper jam drill); it will refuse "
              "this one.\n\nPrint anyway?");
    EXPECT_TRUE(keep.messages.empty());

    // Printed anyway: the refusal, with the spooler's message and the service's words.
    RecordingPrinterHost anyway;
    printing::PrintReport(anyway, Report());
    ASSERT_EQ(anyway.messages.size(), 1u);
    EXPECT_EQ(anyway.captions[0], "Error");
    EXPECT_EQ(anyway.messages[0], "General Printer Error\n\nThe printer VirtualPDF refused the "
                                  "job: Destination \"VirtualPDF\" is not accepting jobs.");

    // The graph: the print dialog's path asks the same, and fails with the refusal.
    PrintRequest request;
    std::string error;
    std::vector<std::string> asked;
    EXPECT_FALSE(PrintGraphThroughTheDialog(request, true, error, &asked));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], keep.questions[0]);
    EXPECT_EQ(error, "The printer VirtualPDF refused the job: Destination \"VirtualPDF\" is not "
                     "accepting jobs.");
    EXPECT_FALSE(PrintGraphThroughTheDialog(request, false, error));
    EXPECT_EQ(error, "(kept back)");

    EXPECT_TRUE(service.Jobs().empty());
    EXPECT_TRUE(service.OutputFiles().empty());
}

TEST_F(PrintService, AStoppedQueueIsSaidAndTheJobWaitsInIt) {
    ASSERT_TRUE(service.Admin("cupsdisable", {"-r", "out of toner", "VirtualPDF"}));
    RecordingPrinterHost host;
    printing::PrintReport(host, Report());
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0],
              "The printer VirtualPDF is stopped (out of toner); the job waits in its queue "
              "until the printer is started again.\n\nPrint anyway?");
    // The job was taken: no message, and it waits.
    EXPECT_TRUE(host.messages.empty()) << host.messages[0];
    auto jobs = service.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, jobPending);
    // Started again, the queue prints it.
    ASSERT_TRUE(service.Admin("cupsenable", {"VirtualPDF"}));
    OnlyCompletedJob("FIA report", 1, 1);
}

TEST_F(PrintService, AServiceThatGoesAwayDuringTheJobIsSaidForBothPrintouts) {
    // The report: the printer found and the job begun, then the service stops.
    RecordingPrinterHost host;
    {
        printing::ReportPrinter printer(host);
        printer.StartJob("FIA report");
        ASSERT_NE(printer.printDC(), nullptr);
        service.Stop();
        printer.EndPage();
        printer.EndJob();
    }
    // Nothing of it reached the service: the finished report goes into its PDF file.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.captions[0], "Error");
    EXPECT_EQ(host.messages[0], "General Printer Error\n\nThe print service does not answer: the "
                                "report was written to the file " +
                                    work.file("FIA report.pdf") + ".");
    EXPECT_EQ(PageCount(work.file("FIA report.pdf")), 1);
}

TEST_F(PrintService, TheGraphsJobIsLostWhenTheServiceStopsWhileTheDialogIsOpen) {
    ModalAnswers answers(true);
    QtCommonDialogs dialogs(nullptr);
    PrintRequest request;
    std::unique_ptr<PrintJob> job = dialogs.printDialog(request);
    ASSERT_TRUE(job);
    service.Stop();
    EXPECT_FALSE(printing::PrintGraphJob(*job, Graph(), false));
    EXPECT_EQ(job->errorText().rfind("The print service does not answer: the job for the "
                                     "printer VirtualPDF was lost (",
                                     0),
              0u)
        << job->errorText();
}

TEST_F(PrintService, WithoutADefaultPrinterTheReportSaysWhyAndWhereThePdfWent) {
    struct Case {
        const char* situation;
        std::function<bool(PrivatePrintService&)> make;
        const char* reason;
        const char* said; // what comes before the reason: a service that does not answer
                          // is the spooler's failure
    };
    const Case cases[] = {
        {"a queue, none the default",
         [](PrivatePrintService& s) {
             return s.Admin("lpadmin", {"-x", "VirtualPDF"}) && s.AddQueue("VirtualPDF", false);
         },
         "No default printer is set", ""},
        {"no queue at all",
         [](PrivatePrintService& s) {
             return s.Admin("lpadmin", {"-x", "VirtualPDF"});
         },
         "There is no printer", ""},
        {"the service stopped",
         [](PrivatePrintService& s) {
             s.Stop();
             return true;
         },
         "The print service does not answer", "General Printer Error\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ASSERT_TRUE(c.make(service));
        std::filesystem::remove(work.file("FIA report.pdf"));
        RecordingPrinterHost host;
        printing::PrintReport(host, Report());
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], std::string(c.said) + c.reason +
                                        ": the report was written to the file " +
                                        work.file("FIA report.pdf") + ".");
        EXPECT_EQ(PageCount(work.file("FIA report.pdf")), 1);
    }
}

} // namespace

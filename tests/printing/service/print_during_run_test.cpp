// A print service that hangs holds up neither the window nor a run, whenever it stops. The
// program measures on the simulated rig at its default period; the private print service is
// stopped (SIGSTOP: it takes connections and answers nothing) at one moment of a report's
// print each time: before the print, once the printer is chosen (its queue's state and job
// list still to be asked), and at the hand-over of the finished page. Each time the report
// goes into its PDF file, that is said as the spooler's failure in a note beside the window
// (no modal box while the run measures), and no two consecutive points of the run lie more
// than two periods apart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "framework/qt/qt_window_host.h"
#include "instrument/simulated/simulated_instruments.h"
#include "printing/report_printer.h"
#include "printing/report_printout.h"
#include "private_print_service.h"
#include "settings/records.h"
#include "support/temp_dir.h"

namespace {

// Keeps the event loop going until `done` or the time limit.
bool WaitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QTest::qWait(20);
    return done();
}

// The moments of a report's print at which the service stops.
enum class StopAt { BeforeThePrint, OnceThePrinterIsChosen, AtTheHandOver };

TEST(PrintDuringARun, AServiceThatHangsHoldsUpNeitherTheWindowNorTheRun) {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    PrivatePrintService service;
    if (const std::string why = service.Start(); !why.empty())
        GTEST_SKIP() << "no private print service: " << why;
    ASSERT_TRUE(service.AddQueue("VirtualPDF", true));
    const int cupsd = service.ProcessId();
    ASSERT_GT(cupsd, 0);

    TempDir rig, work;
    const std::filesystem::path before = std::filesystem::current_path();
    SimulatedRigOptions options;
    options.stateDirectory = rig.path();
    options.seed = 5;
    SimulatedRig instruments(options);
    QtWindowHost host(MainWindow::title);
    Application application(host, instruments, work.path());
    application.Start();
    MainWindow& window = application.mainWindow();
    host.attach(&window);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    std::vector<double> times;
    window.acquisition.AddSampleListener(
        [&times](const DataPoint& point) { times.push_back(point.time.value()); });
    QTest::keyClick(host.clientArea(), Qt::Key_R);
    ASSERT_TRUE(WaitFor([&] { return times.size() >= 5; }, 30000)) << "the run measures";
    ASSERT_TRUE(window.Measuring());

    // A modal box would stop the run: one that shows up is noted and answered.
    QString modal;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&modal] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            modal += box->text();
            box->accept();
        }
    });
    answer.start(50);
    printing::ReportPage page;
    page.caption = "Velmora";
    page.parameters = window.settings.parameters();
    page.table = "1  10.0  1.0e-7\r\n";
    page.options = window.settings.options();
    printing::WindowPrinterHost printers(host, [&window] { return window.Measuring(); });

    struct Case {
        const char* moment;
        StopAt stop;
        std::string folder; // where the report goes without a printer
    };
    std::vector<Case> cases = {
        {"before the print", StopAt::BeforeThePrint, work.file("a")},
        {"once the printer is chosen", StopAt::OnceThePrinterIsChosen, work.file("b")},
        {"at the hand-over", StopAt::AtTheHandOver, work.file("c")}};
    std::vector<QString> notes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        std::filesystem::create_directory(c.folder);
        std::filesystem::current_path(c.folder);
        for (auto* box : host.findChildren<QMessageBox*>())
            delete box; // the notes of the case before
        QElapsedTimer printing;
        printing.start();
        {
            if (c.stop == StopAt::BeforeThePrint) {
                ASSERT_EQ(::kill(cupsd, SIGSTOP), 0);
            }
            printing::ReportPrinter printer(printers);
            EXPECT_EQ(printer.deviceName().empty(), c.stop == StopAt::BeforeThePrint);
            if (c.stop == StopAt::OnceThePrinterIsChosen) {
                ASSERT_EQ(::kill(cupsd, SIGSTOP), 0);
            }
            printer.StartJob("FIA report");
            if (DrawContext* dc = printer.printDC()) // the page as PrintReport draws it
                printing::DrawReportText(
                    *dc, printing::ComposeReportText(page),
                    printing::PrinterFont(page.options.printFont, dc->dpiY()),
                    printing::ReportTextRect(page.options, dc->dpiX(), dc->dpiY()));
            printer.EndPage();
            if (c.stop == StopAt::AtTheHandOver) {
                ASSERT_EQ(::kill(cupsd, SIGSTOP), 0);
            }
            printer.EndJob();
        }
        const qint64 printMs = printing.elapsed();
        ::kill(cupsd, SIGCONT);
        EXPECT_LT(printMs, 20000) << "the print waited on the service without a bound";
        QString note;
        for (auto* box : host.findChildren<QMessageBox*>())
            if (box->isVisible() && box->windowModality() == Qt::NonModal)
                note += box->text();
        notes.push_back(note);
        // The service catches up before the next case.
        const std::size_t after = times.size();
        EXPECT_TRUE(WaitFor([&] { return times.size() >= after + 5; }, 30000))
            << "the run measures on after the print";
    }
    // The graph (F5) to a service that hangs: not printed (it has no file of its own to go
    // to), said the same way.
    for (auto* box : host.findChildren<QMessageBox*>())
        delete box;
    ASSERT_EQ(::kill(cupsd, SIGSTOP), 0);
    window.printing.PrintGraph();
    ::kill(cupsd, SIGCONT);
    QString graphNote;
    for (auto* box : host.findChildren<QMessageBox*>())
        if (box->isVisible() && box->windowModality() == Qt::NonModal)
            graphNote += box->text();
    const std::size_t afterGraph = times.size();
    EXPECT_TRUE(WaitFor([&] { return times.size() >= afterGraph + 5; }, 30000));
    answer.stop();
    window.Stop();
    host.attach(nullptr);
    std::filesystem::current_path(before);

    EXPECT_TRUE(modal.isEmpty()) << "a modal box during the run: " << modal.toStdString();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].moment);
        const std::string file = cases[k].folder + "/FIA report.pdf";
        // The spooler's failure first, then the reason and the file on a line of its own.
        EXPECT_TRUE(notes[k].startsWith("General Printer Error\n\nThe print service does not "
                                        "answer: the report was written to the file"))
            << notes[k].toStdString();
        EXPECT_TRUE(notes[k].contains(QString::fromStdString(file))) << notes[k].toStdString();
        EXPECT_EQ(PageCount(file), 1);
    }
    EXPECT_EQ(graphNote.toStdString(),
              "General Printer Error\n\nThe print service does not answer: the graph was not "
              "printed.");
    const double period = DefaultParameterRecord().period.value();
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_LE(times[i] - times[i - 1], 2 * period) << "a gap after point " << i;
}

} // namespace

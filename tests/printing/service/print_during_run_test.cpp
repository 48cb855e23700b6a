// A print service that hangs holds up neither the window nor a run. The program measures on
// the simulated rig at its default period; the private print service is stopped (SIGSTOP:
// it takes connections and answers nothing), and the report is printed as the report
// dialog's Print prints it. The report goes where it goes without a printer, that is said,
// and no two consecutive points of the run lie more than two periods apart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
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

TEST(PrintDuringARun, AServiceThatHangsHoldsUpNeitherTheWindowNorTheRun) {
    PrivatePrintService service;
    if (const std::string why = service.Start(); !why.empty())
        GTEST_SKIP() << "no private print service: " << why;
    ASSERT_TRUE(service.AddQueue("VirtualPDF", true));
    const int cupsd = service.ProcessId();
    ASSERT_GT(cupsd, 0);

    TempDir rig, work;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work.path()); // where the report goes without a printer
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

    ASSERT_EQ(::kill(cupsd, SIGSTOP), 0);
    // The box that says where the report went is read and answered as the operator would.
    QString said;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&said] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->accept();
        }
    });
    answer.start(50);
    printing::ReportPage page;
    page.caption = "Velmora";
    page.parameters = window.settings.workingParameters;
    page.table = "1  10.0  1.0e-7\r\n";
    page.options = window.settings.workingOptions;
    printing::WindowPrinterHost printers(host);
    QElapsedTimer printing;
    printing.start();
    printing::PrintReport(printers, page);
    const qint64 printMs = printing.elapsed();
    answer.stop();
    ::kill(cupsd, SIGCONT);
    const std::size_t after = times.size();
    EXPECT_TRUE(WaitFor([&] { return times.size() >= after + 5; }, 30000))
        << "the run measures on after the print";
    window.Stop();
    host.attach(nullptr);
    std::filesystem::current_path(before);

    EXPECT_LT(printMs, 20000) << "the print waited on the service without a bound";
    EXPECT_TRUE(said.startsWith("The print service does not answer")) << said.toStdString();
    EXPECT_TRUE(said.contains("FIA report.pdf")) << said.toStdString();
    EXPECT_TRUE(std::filesystem::exists(work.file("FIA report.pdf")));
    const double period = DefaultParameterRecord().period.value();
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_LE(times[i] - times[i - 1], 2 * period) << "a gap after point " << i;
}

} // namespace

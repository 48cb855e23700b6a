// velmora-run-probe: the program as main() wires it when the simulated rig is the instrument, in
// the current directory, which starts a run at once (key R on its window, as an operator types it)
// and says "points N" on standard output after every sample, until it is killed. The journal tests
// kill it at a chosen moment and start the program again where it ran.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/application.h"
#include "core/file_io.h"
#include "framework/qt/qt_window_host.h"
#include "instrument/simulated/simulated_instruments.h"

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    QtWindowHost window(MainWindow::title);
    auto instruments = MakeSimulatedInstruments();
    Application application(window, *instruments, CurrentDirectory());
    application.Start();
    window.attach(&application.mainWindow());
    window.show();
    MainWindow& program = application.mainWindow();
    program.acquisition.AddSampleListener([&program](const DataPoint&) {
        std::printf("points %zu\n", program.document.points.pointCount());
        std::fflush(stdout);
    });
    QTimer::singleShot(0, [&window] { QTest::keyClick(window.clientArea(), Qt::Key_R); });
    return qtApplication.exec();
}

// velmora-run-probe: the program as main() wires it when the simulated rig is the instrument, in
// the current directory, which starts a run at once (key R on its window, as an operator types it)
// and says "points N" on standard output after every sample, until it is killed. The journal tests
// kill it at a chosen moment and start the program again where it ran. With
// VELMORA_RUN_PROBE_SAVE_AT=N it pauses after N points, saves them as "saved.fia" (says "saved N")
// and runs on, as an operator saving in a pause does.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    const char* saveAt = std::getenv("VELMORA_RUN_PROBE_SAVE_AT");
    std::size_t savePoints = 0;
    if (saveAt)
        std::from_chars(saveAt, saveAt + std::strlen(saveAt), savePoints);
    program.acquisition.AddSampleListener([&program, savePoints](const DataPoint&) {
        const std::size_t points = program.document.points.pointCount();
        std::printf("points %zu\n", points);
        std::fflush(stdout);
        if (points == savePoints)
            QTimer::singleShot(0, [&program] {
                program.Pause();
                program.document.documentName.set("saved.fia");
                program.document.noFileName = false;
                program.fileCommands.SaveData();
                std::printf("saved %zu\n", program.document.points.pointCount());
                std::fflush(stdout);
                program.Run();
            });
    });
    QTimer::singleShot(0, [&window] { QTest::keyClick(window.clientArea(), Qt::Key_R); });
    return qtApplication.exec();
}

// Velmora: the program's entry point and its whole wiring. The window layer over Qt, the
// simulated flow-injection rig as the four modules, the application object with its main
// window, and the message loop, which runs until the main window is destroyed.
#include <QApplication>
#include <cstdio>

// clang-format off
#if __has_include("framework/qt/qt_window_host.h") && \
    __has_include("instrument/simulated/simulated_instruments.h")
// clang-format on
#define VELMORA_WIRED 1
#include "app/application.h"
#include "core/file_io.h"
#include "framework/qt/qt_window_host.h"
#include "instrument/simulated/simulated_instruments.h"
#endif

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
#ifdef VELMORA_WIRED
    QtWindowHost window(MainWindow::title);
    auto instruments = MakeSimulatedInstruments();
    // quentaro.ini and norb.cal are addressed in the directory the program starts in.
    Application application(window, *instruments, CurrentDirectory());
    application.Start();
    window.attach(&application.mainWindow());
    window.show();
    return qtApplication.exec();
#else
    // Until the window layer over Qt and the simulated rig are part of this build.
    std::fputs("Velmora: the window layer or the simulated rig is not part of this build.\n",
               stderr);
    return 1;
#endif
}

// Velmora: the program's entry point and its whole wiring. The window layer over Qt, the
// simulated flow-injection rig as the four modules, the application object with its main
// window, and the message loop, which runs until the main window is destroyed.
#include <QApplication>

#include "app/application.h"
#include "core/file_io.h"
#include "framework/qt/qt_program_settings.h"
#include "framework/qt/qt_window_host.h"
#include "instrument/simulated/simulated_instruments.h"

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    QtWindowHost window(MainWindow::title);
    auto instruments = MakeSimulatedInstruments();
    // quentaro.ini, norb.cal and velmora.ini are addressed in the directory the program
    // starts in.
    const std::string startDirectory = CurrentDirectory();
    QtProgramSettings programSettings(startDirectory);
    Application application(window, *instruments, startDirectory);
    application.Start();
    application.mainWindow().setProgramSettings(&programSettings);
    window.attach(&application.mainWindow());
    window.show();
    return qtApplication.exec();
}

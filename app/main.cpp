// Velmora: the program's entry point and its whole wiring. The window layer over Qt, the
// program's own settings (velmora.ini beside quentaro.ini), the instrument drivers with the
// one chosen there (the simulated rig unless another is chosen and answers), the
// application object with its main window, and the message loop, which runs until the main
// window is destroyed.
#include <QApplication>

#include "app/application.h"
#include "core/file_io.h"
#include "framework/qt/qt_program_settings.h"
#include "framework/qt/qt_window_host.h"
#include "instrument/usb_potentiostat/usb_driver.h"
#include "modules/instrument_selection.h"

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    QtWindowHost window(MainWindow::title);
    // quentaro.ini, norb.cal and velmora.ini are addressed in the directory the program
    // starts in.
    const std::string startDirectory = CurrentDirectory();
    QtProgramSettings settings(startDirectory);
    const DriverRegistry drivers = ProgramDrivers();
    SwitchableInstruments instruments(nullptr);
    InstrumentSelection selection(drivers, instruments, settings);
    const std::string notice = selection.Start();
    Application application(window, instruments, startDirectory);
    application.Start();
    application.mainWindow().setInstrumentSelection(&selection);
    window.attach(&application.mainWindow());
    window.show();
    if (!notice.empty())
        window.messageBox(notice, MainWindow::title, MessageIcon::Information, MessageButtons::Ok);
    return qtApplication.exec();
}

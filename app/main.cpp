// Velmora: the program's entry point and its whole wiring. The window layer over Qt, the
// program's own settings (velmora.ini beside quentaro.ini), the instrument drivers with the
// one chosen there (the simulated rig unless another is chosen and answers), the
// application object with its main window, and the message loop, which runs until the main
// window is destroyed.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>
#include <string_view>

#include "app/application.h"
#include "app/working_folder.h"
#include "core/file_io.h"
#include "framework/qt/qt_program_settings.h"
#include "framework/qt/qt_window_host.h"
#include "history/window/windowed_history.h"
#include "instrument/program_drivers.h"
#include "instrument/program_injectors.h"
#include "modules/injector_selection.h"
#include "modules/instrument_selection.h"

namespace {

// Asked before the window system is: the usage needs no display.
bool AskedForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h")
            return true;
    return false;
}

constexpr const char* usage =
    "usage:\n"
    "  velmora                           the main window, working in the current folder\n"
    "  velmora --working-folder FOLDER   working in FOLDER (made when missing; ~ is home)\n"
    "\n"
    "quentaro.ini, norb.cal and velmora.ini are read and written in the working folder.\n"
    "Qt's own options (-platform NAME, ...) are taken as well.\n";

} // namespace

int main(int argc, char** argv) {
    if (AskedForHelp(argc, argv)) {
        std::fputs(usage, stdout);
        return 0;
    }
    QApplication qtApplication(argc, argv);
    std::vector<std::string> args;
    for (const QString& a : qtApplication.arguments().mid(1))
        args.push_back(QFile::encodeName(a).toStdString());
    const WorkingFolderChoice folder =
        WorkingFolderFromArguments(args, QFile::encodeName(QDir::homePath()).toStdString());
    if (!folder.error.empty()) {
        std::fprintf(stderr, "velmora: %s\n", folder.error.c_str());
        return 2;
    }
    if (folder.folder) {
        if (const auto error = EnterWorkingFolder(*folder.folder)) {
            // Started from a desktop menu there is no terminal to read standard error.
            const QString text = QFile::decodeName(error->message().c_str()) + ".";
            std::fprintf(stderr, "velmora: %s\n", text.toLocal8Bit().constData());
            QMessageBox::critical(nullptr, MainWindow::title, text);
            return 1;
        }
    }
    QtWindowHost window(MainWindow::title);
    // quentaro.ini, norb.cal and velmora.ini are addressed in the directory the program
    // starts in (or the working folder it was given).
    const std::string startDirectory = CurrentDirectory();
    QtProgramSettings settings(startDirectory);
    const DriverRegistry drivers = ProgramDrivers();
    SwitchableInstruments instruments(nullptr);
    InstrumentSelection selection(drivers, instruments, settings);
    std::string notice = selection.Start();
    InjectorSelection injectors(MakeProgramInjector, settings);
    if (const std::string problem = injectors.Start(); !problem.empty())
        notice += (notice.empty() ? "" : "\n") + problem;
    // The run history, on by default: velmora-history.sqlite here, and the laboratory's
    // server when velmora.ini names one. Made before the window, gone after it, so that the
    // records the window handed over are written before the program ends.
    history::WindowedHistory history(startDirectory);
    Application application(window, instruments, startDirectory);
    application.Start();
    application.mainWindow().setInstrumentSelection(&selection);
    application.mainWindow().setInjectorSelection(&injectors);
    application.mainWindow().setProgramSettings(&settings);
    application.mainWindow().setHistory(&history);
    window.setProgramSettings(&settings);
    window.attach(&application.mainWindow());
    window.show();
    if (!notice.empty())
        window.messageBox(notice, MainWindow::title, MessageIcon::Information, MessageButtons::Ok);
    return qtApplication.exec();
}

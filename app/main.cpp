// Velmora: the program's entry point and its whole wiring. The window layer over Qt, the
// simulated flow-injection rig as the four modules, the application object with its main
// window, and the message loop, which runs until the main window is destroyed.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>

#include "app/application.h"
#include "app/working_folder.h"
#include "core/file_io.h"
#include "framework/qt/qt_window_host.h"
#include "instrument/simulated/simulated_instruments.h"

int main(int argc, char** argv) {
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
    auto instruments = MakeSimulatedInstruments();
    // quentaro.ini and norb.cal are addressed in the directory the program starts in (or the
    // working folder it was given).
    Application application(window, *instruments, CurrentDirectory());
    application.Start();
    window.attach(&application.mainWindow());
    window.show();
    return qtApplication.exec();
}

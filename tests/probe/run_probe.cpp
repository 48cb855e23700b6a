// velmora-run-probe: the program as main() wires it (velmora.ini of the current directory with
// the instrument chosen there, the simulated rig unless another is chosen), in the current
// directory, which starts a run at once (key R on its window, as an operator types it) and
// says "points N T" on standard output after every sample (the count and the sample's time in
// seconds), until it is killed. Every box the program shows is said as it appears: "note: TEXT"
// for one that waits for no one, "modal: TEXT" for one that holds the program until answered
// (it is left open). The journal tests kill it at a chosen moment and start the program again
// where it ran; others hold back its journal's writes and look at the times. With
// VELMORA_RUN_PROBE_SAVE_AT=N it pauses after N points, saves them as "saved.fia" (says
// "saved N") and runs on, as an operator saving in a pause does. With
// VELMORA_RUN_PROBE_SAMPLES=LIST.csv it loads that sample list before the run as the Sample
// list dialog's "Load CSV..." does, and with VELMORA_RUN_PROBE_QUANTIFICATION=FILE.json it
// takes the quantification settings of that file (the sidecar's form) as the operator's
// choices in the Quantification window; either refused says "refused: TEXT" and ends it.
//
// With --when-told it says "ready" once its window is shown and presses R only when a line
// comes on standard input, so that a test can start many programs and let them all press R
// in the same instant. After the key it says "running", or "refused: TEXT" with the text of
// the box the Run was refused with (the box is answered, as an operator would).
//
// With VELMORA_RUN_PROBE_SEQUENCE="INTERVAL DELAY" (and without --when-told, which always
// presses R) it runs a sequence in place of pressing R: the injector of velmora.ini (as
// Setup > Injector... keeps it), Work > Sequence... chosen, the interval and the start delay
// typed into the dialog, OK. It then says "injection ROW NAME T" after each injection
// (sequence_mode.h), "ended" when the run has ended by itself, and "saved FILE N" when the
// program has saved it by itself (results at the end, ticked in the dialog), else "unsaved N".
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/application.h"
#include "core/file_io.h"
#include "core/number_text.h"
#include "framework/command_ids.h"
#include "framework/qt/qt_program_settings.h"
#include "framework/qt/qt_window_host.h"
#include "instrument/program_drivers.h"
#include "instrument/program_injectors.h"
#include "modules/injector_selection.h"
#include "modules/instrument_selection.h"
#include "quantification/quantification_sidecar.h"
#include "quantification/sample_list.h"
#include "sequence_mode.h"

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    const bool whenTold = argc > 1 && std::strcmp(argv[1], "--when-told") == 0;
    QtWindowHost window(MainWindow::title);
    const std::string startDirectory = CurrentDirectory();
    QtProgramSettings settings(startDirectory);
    const DriverRegistry drivers = ProgramDrivers();
    SwitchableInstruments instruments(nullptr);
    InstrumentSelection selection(drivers, instruments, settings);
    if (const std::string notice = selection.Start(); !notice.empty())
        std::fprintf(stderr, "velmora-run-probe: %s\n", notice.c_str());
    InjectorSelection injectors(MakeProgramInjector, settings);
    if (const std::string problem = injectors.Start(); !problem.empty())
        std::fprintf(stderr, "velmora-run-probe: %s\n", problem.c_str());
    Application application(window, instruments, startDirectory);
    application.Start();
    application.mainWindow().setInstrumentSelection(&selection);
    application.mainWindow().setInjectorSelection(&injectors);
    application.mainWindow().setProgramSettings(&settings);
    window.attach(&application.mainWindow());
    window.show();
    MainWindow& program = application.mainWindow();
    if (const char* list = std::getenv("VELMORA_RUN_PROBE_SAMPLES")) {
        quantification::SampleListLoad load = quantification::LoadSampleList(list);
        if (!load.list) {
            std::printf("refused: %s\n", load.error.c_str());
            return 1;
        }
        program.quantification.sampleList = std::move(*load.list);
    }
    if (const char* file = std::getenv("VELMORA_RUN_PROBE_QUANTIFICATION")) {
        quantification::SettingsLoad load =
            quantification::LoadSettings(file, program.quantification.quantifySettings);
        if (!load.settings) {
            std::printf("refused: %s\n", load.error.c_str());
            return 1;
        }
        program.quantification.quantifySettings = *load.settings;
    }
    SequenceModeFigures sequence;
    const char* sequenceText = std::getenv("VELMORA_RUN_PROBE_SEQUENCE");
    if (sequenceText && !ReadSequenceModeFigures(sequenceText, sequence)) {
        std::printf("refused: VELMORA_RUN_PROBE_SEQUENCE is \"INTERVAL DELAY\", not \"%s\"\n",
                    sequenceText);
        return 1;
    }
    if (sequenceText)
        FollowSequenceMode(program);
    const char* saveAt = std::getenv("VELMORA_RUN_PROBE_SAVE_AT");
    std::size_t savePoints = 0;
    if (saveAt)
        std::from_chars(saveAt, saveAt + std::strlen(saveAt), savePoints);
    program.acquisition.AddSampleListener([&program, savePoints](const DataPoint& point) {
        const std::size_t points = program.document.points().pointCount();
        std::printf("points %zu %s\n", points, PointGeneral(point.time.value(), 9).c_str());
        std::fflush(stdout);
        if (points == savePoints)
            QTimer::singleShot(0, [&program] {
                program.dispatch(Event::command(cmd::Pause));
                // As a save under that name earlier in the run left it: Save writes there.
                program.document.Rename("saved.fia");
                program.document.MarkSaved();
                program.fileCommands.SaveData();
                std::printf("saved %zu\n", program.document.points().pointCount());
                std::fflush(stdout);
                program.dispatch(Event::command(cmd::Run));
            });
    });
    // Each box once, as it appears.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->property("said").toBool())
                continue;
            box->setProperty("said", true);
            // One line a box: a path the box keeps on a line of its own joins the text again.
            std::printf("%s: %s\n", box->isModal() ? "modal" : "note",
                        box->text().replace('\n', ' ').toLocal8Bit().constData());
            std::fflush(stdout);
        }
    });
    boxes.start(20);
    if (!whenTold && sequenceText) {
        QTimer::singleShot(0, [&] { StartSequence(window, program, sequence); });
        return qtApplication.exec();
    }
    if (!whenTold) {
        QTimer::singleShot(0, [&window] { QTest::keyClick(window.clientArea(), Qt::Key_R); });
        return qtApplication.exec();
    }

    QApplication::processEvents();
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    if (!std::getline(std::cin, go))
        return 1;
    // A box the Run raises is read and answered from the event loop it runs.
    QString refusal;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&refusal] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            refusal = box->text();
            box->accept();
        }
    });
    answer.start(5);
    QTest::keyClick(window.clientArea(), Qt::Key_R);
    answer.stop();
    if (program.acquisition.state() == RunState::Running)
        std::printf("running\n");
    else
        std::printf("refused: %s\n", refusal.toLocal8Bit().constData());
    std::fflush(stdout);
    return qtApplication.exec();
}

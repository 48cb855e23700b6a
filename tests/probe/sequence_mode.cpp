#include "sequence_mode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <sstream>

#include "app/main_window.h"
#include "core/number_text.h"
#include "framework/qt/qt_dialog.h"
#include "framework/qt/qt_window_host.h"

namespace {

QString Plain(QString text) {
    return text.remove('&').simplified();
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void TypeInto(QWidget* edit, const std::string& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

// Clicks a check box or radio button of the dialog that is not yet on; none is fine.
void TurnOn(QtDialog& dialog, int id) {
    if (auto* button = qobject_cast<QAbstractButton*>(dialog.control(id)))
        if (!button->isChecked())
            QTest::mouseClick(button, Qt::LeftButton);
}

bool ChooseMenu(QtWindowHost& window, const QString& popup, const QString& item) {
    for (QAction* top : window.menuBar()->actions()) {
        if (Plain(top->text()) != popup || !top->menu())
            continue;
        for (QAction* a : top->menu()->actions())
            if (!a->isSeparator() && Plain(a->text()).startsWith(item)) {
                a->trigger();
                return true;
            }
    }
    return false;
}

} // namespace

bool ReadSequenceModeFigures(const std::string& text, SequenceModeFigures& figures) {
    std::istringstream words(text);
    std::string rest;
    return static_cast<bool>(words >> figures.interval >> figures.startDelay) && !(words >> rest);
}

void FollowSequenceMode(MainWindow& program) {
    auto said = std::make_shared<std::size_t>(0);
    // Each injection once, as the sample that made it is heard (the window hears it first).
    const auto sayInjections = [&program, said] {
        const auto* engine = program.sequenceEngine();
        if (!engine)
            return;
        const auto& made = engine->injections();
        for (; *said < made.size(); ++*said)
            Say("injection " + std::to_string(made[*said].row + 1) + " " + made[*said].name + " " +
                PointGeneral(made[*said].time, 17));
    };
    // The program's work at the run's end (saved, quantified, reported when chosen) is done
    // in its own hearing of the sample that ended the sequence; this one comes after it.
    auto ended = std::make_shared<bool>(false);
    auto told = std::make_shared<bool>(false);
    program.acquisition.AddSampleListener([&program, sayInjections, ended, told](const DataPoint&) {
        sayInjections();
        if (!*ended || *told)
            return;
        *told = true;
        const std::string points = std::to_string(program.document.points().pointCount());
        if (program.document.noFileName() || program.document.dataNotSaved())
            Say("unsaved " + points);
        else
            Say("saved " + program.document.documentName().str() + " " + points);
    });
    program.acquisition.AddRunListener([sayInjections, ended](Acquisition::RunEvent event) {
        if (event != Acquisition::RunEvent::Stopped)
            return;
        sayInjections();
        Say("ended");
        *ended = true;
    });
}

void StartSequence(QtWindowHost& window, MainWindow& program, const SequenceModeFigures& figures) {
    // The dialog and any box are answered from the event loop their exec() runs.
    QString refusal;
    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            refusal = box->text();
            box->accept();
        } else if (auto* dialog = dynamic_cast<QtDialog*>(modal); dialog && answered) {
            // Still open after OK: a figure was refused (its box said why); given up.
            dialog->reject();
        } else if (dialog) {
            QWidget* interval = dialog->control(101);
            QWidget* delay = dialog->control(104);
            QWidget* ok = dialog->control(1);
            if (!interval || !delay || !ok)
                return;
            answered = true;
            TypeInto(interval, figures.interval);
            TypeInto(delay, figures.startDelay);
            TurnOn(*dialog, 107);
            TurnOn(*dialog, 110);
            QTest::mouseClick(ok, Qt::LeftButton);
        }
    });
    answer.start(20);
    if (!ChooseMenu(window, "Work", "Sequence...")) {
        Say("refused: no Work > Sequence... in the menu bar");
        return;
    }
    answer.stop();
    if (program.acquisition.state() == RunState::Running)
        Say("running");
    else
        Say("refused: " + refusal.toStdString());
}

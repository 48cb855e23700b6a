/*
 * Polls for the active modal widget and hands each new one to the handler at the front of the
 * queue. A widget stays on the handled list while it exists, so later polls neither give it a
 * second handler nor report it twice. The free functions below are what handlers use to read, fill
 * in and answer a dialog. Expectations must be queued before the action that opens the dialog,
 * because a modal widget found with an empty queue is recorded as a problem.
 */
#include "modal_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "framework/qt/qt_dialog.h"

namespace {
// A dialog left open this long after its handler ran is taken for one that waits for a
// person: the script closes it so the test ends.
constexpr qint64 outstayMs = 20000;

qint64 NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

ModalScript::ModalScript() {
    poll_.setInterval(20);
    connect(&poll_, &QTimer::timeout, this, &ModalScript::look);
    poll_.start();
}

void ModalScript::expect(std::string what, Handler handler) {
    expected_.push_back({std::move(what), std::move(handler)});
}

// Expectations still queued at the time of the call count as problems, so ask only after the
// actions that should open the dialogs.
std::vector<std::string> ModalScript::problems() const {
    std::vector<std::string> all = problems_;
    for (const Expected& e : expected_)
        all.push_back("never came up: " + e.what);
    return all;
}

void ModalScript::look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // An entry goes when its widget is destroyed, not when it is hidden.
    std::erase_if(handled_, [](const Handled& h) { return h.widget.isNull(); });
    for (const Handled& h : handled_) {
        if (h.widget != modal)
            continue;
        // A dialog that is active again is waiting for its next answer; one that stays
        // unanswered this long waits for a person.
        if (NowMs() - h.atMs > outstayMs) {
            problems_.push_back("still open long after its answer: " + h.what);
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            else
                modal->close();
        }
        return;
    }
    if (expected_.empty()) {
        const std::string what = "unexpected " + modal->windowTitle().toStdString() + " \"" +
                                 MessageText(modal).toStdString() + "\"";
        problems_.push_back(what);
        // Recorded as handled so that the next poll, 20 ms later, does not report it again. A
        // modal widget that is no QDialog stays open until the outstay check above closes it.
        handled_.push_back({modal, what, NowMs()});
        if (auto* d = qobject_cast<QDialog*>(modal))
            Later([d = QPointer<QDialog>(d)] {
                if (d)
                    d->reject();
            });
        return;
    }
    // The expectation leaves the queue and the widget is marked before the handler runs, so the
    // handler may queue further expectations.
    Expected next = std::move(expected_.front());
    expected_.pop_front();
    handled_.push_back({modal, next.what, NowMs()});
    next.handler(modal);
}

void Later(std::function<void()> action, int delayMs) {
    QTimer::singleShot(delayMs, qApp, std::move(action));
}

void ClickButton(QWidget* button) {
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

void TypeInto(QWidget* edit, const QString& text) {
    if (!edit)
        return;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Deleting first means that an empty text leaves the field empty.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Null for any other kind of widget; ClickButton and TypeInto ignore a null control.
QWidget* ControlOf(QWidget* modal, int id) {
    auto* dialog = dynamic_cast<QtDialog*>(modal);
    return dialog ? dialog->control(id) : nullptr;
}

QString MessageText(QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    return box ? box->text() : QString();
}

void AnswerMessage(QWidget* modal, int standardButton) {
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        ClickButton(box->button(static_cast<QMessageBox::StandardButton>(standardButton)));
}

void ChooseFile(QWidget* modal, const QString& pattern, const QString& name) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog)
        return;
    // There is no break: if several filters contain the pattern, the last one stays selected.
    for (const QString& filter : dialog->nameFilters())
        if (filter.contains(pattern))
            dialog->selectNameFilter(filter);
    // This is the object name inside Qt's own file dialog; without that child nothing is typed.
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!edit)
        return;
    TypeInto(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

std::string ScreenshotFolder() {
    const QString folder = QStringLiteral(VELMORA_BINARY_DIR "/e2e-screenshots");
    QDir().mkpath(folder);
    return folder.toStdString();
}

void SaveScreenshot(QWidget* widget, const std::string& name) {
    if (widget)
        widget->grab().save(QString::fromStdString(ScreenshotFolder() + "/" + name + ".png"));
}

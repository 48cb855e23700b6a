#pragma once
// Answers the modal dialogs of the real program as they come up, in the order a test expects
// them, so that no dialog ever waits for a person. A timer looks for the active modal widget
// while each dialog's own exec() runs; the next expected handler gets it, and its actions go
// to the event loop (Later), where they act like a person's clicks and keys. A modal widget
// nobody expected, or one still open long after its handler ran, is closed and reported.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QtDialog;

class ModalScript : public QObject {
public:
    using Handler = std::function<void(QWidget* modal)>;

    ModalScript();
    // The next modal widget that comes up goes to the handler; `what` names it in reports.
    void expect(std::string what, Handler handler);
    // Expected dialogs that never came, and modal widgets nobody expected or that outstayed.
    std::vector<std::string> problems() const;
    std::size_t pending() const { return expected_.size(); }

private:
    void look();
    struct Expected {
        std::string what;
        Handler handler;
    };
    std::deque<Expected> expected_;
    std::vector<std::string> problems_;
    // A dialog handed to its handler, until it closes; an outer dialog becomes the active
    // modal widget again when an inner one closes and is not handed out twice.
    struct Handled {
        QPointer<QWidget> widget;
        std::string what;
        qint64 atMs;
    };
    QTimer poll_;
    std::vector<Handled> handled_;
};

// Runs the action from the event loop, after the handler that asks for it has returned.
void Later(std::function<void()> action, int delayMs = 0);

// A person's actions on dialogs.
void ClickButton(QWidget* button);
// Replaces the text of an edit as typed: select all, type the new text.
void TypeInto(QWidget* edit, const QString& text);
// A template dialog's control by its id.
QWidget* ControlOf(QWidget* modal, int id);
// The text a message box shows; empty when the widget is none.
QString MessageText(QWidget* modal);
// Presses the message box's button (QMessageBox::StandardButton).
void AnswerMessage(QWidget* modal, int standardButton);
// In a file dialog: chooses the type whose filter contains `pattern`, types the name and
// presses Enter.
void ChooseFile(QWidget* modal, const QString& pattern, const QString& name);
// The dialog's picture, saved as PNG in the screenshot folder.
void SaveScreenshot(QWidget* widget, const std::string& name);
std::string ScreenshotFolder();

#pragma once
// The program's one help window: the help pages in a browser with Back, Forward and Home,
// closed with Escape, its pictures scaled down to fit its width.
//
// Help is asked for from the main window and from modal dialogs. A modal dialog blocks every
// window that is not its own, so while a dialog asks for help the window belongs to that
// dialog (a window of its own, kept in front of it, scrolled and clicked while the dialog
// waits); when the dialog goes, the window passes to the dialog's owner and stays open.

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

class HelpWindow : public QWidget {
public:
    // Shows `page` (":/help/report.html", with an optional "#anchor") in the help window,
    // made first, for the window or dialog `asker`, in front of it.
    static HelpWindow* show(const QString& page, QWidget* asker);
    // The help window while it is open, nullptr otherwise.
    static HelpWindow* current();
    // Closes it (the main window does so when it is destroyed).
    static void closeAll();

    QTextBrowser* browser() const { return browser_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* forwardButton() const { return forward_; }
    QToolButton* homeButton() const { return home_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    HelpWindow();
    void belongTo(QWidget* owner);
    void fitPictures();

    QTextBrowser* browser_;
    QToolButton* back_;
    QToolButton* forward_;
    QToolButton* home_;
    QPointer<QWidget> owner_;
    bool placed_ = false; // shown at least once: it has a place on the screen
};

#pragma once
// The main window over Qt: a QMainWindow with the menu bar of "MENU_1", the keys of
// "MAIN_ACCEL", and a client area (below the menu bar) that shows a backing image. The
// program's main() makes one, attaches the MainWindow's logic and shows it:
//
//   QtWindowHost host("Velmora");
//   MainWindow window(host);
//   host.attach(&window);
//   host.show();
//   return app.exec();
//
// What the client receives (WindowClient::dispatch):
//  - menu items and keys: Event::command(n); tool buttons: Event::controlNotification(id);
//  - Message::Size with the client width and height after every resize, followed by a paint
//    (WindowClient::paint) of the whole backing image; paints also follow the first show
//    and restoring the window from an icon;
//  - mouse messages with client coordinates and Shift/Ctrl as held at that moment;
//  - Message::Activate: ByClick when a mouse press on one of the window's widgets comes
//    with the activation (within 100 ms either way; the window system does not say which
//    came first), ByKeyboardOrProgram otherwise (the decision waits those 100 ms), and
//    Inactive when the window loses the activation;
//  - Message::Timer with timerId for each tick of a timer set by setTimer.
//
// The keys act as plain keys (no Shift, Ctrl or Alt) whenever one of the main window's own
// widgets has the focus, tool buttons included; the Alt mnemonics of buttons and menus are
// untouched. Closing by the system (close box, Alt+F4) asks the client
// (WindowClient::closeRequested) and closes only when it calls destroyWindow().

#include <QImage>
#include <QMainWindow>
#include <map>
#include <memory>

#include "framework/accelerators.h"
#include "framework/qt/qt_common_dialogs.h"

class ProgramSettings;
#include "framework/qt/timer_set.h"
#include "framework/window_host.h"

class QAction;
class QMenu;
class QTimer;
class ClientArea;

class QtWindowHost : public QMainWindow, public WindowHost {
public:
    explicit QtWindowHost(const std::string& caption);
    ~QtWindowHost() override;

    // Events go to `client` from now on (nullptr: nowhere).
    void attach(WindowClient* client) { client_ = client; }

    // WindowHost
    void setCaption(const std::string& caption) override;
    Size clientSize() const override;
    void createStatic(int id, const Rect& r, const std::string& text) override;
    void createFrame(const Rect& r) override;
    void createButton(int id, const Rect& r, const std::string& text) override;
    void setControlText(int id, const std::string& text) override;
    std::string controlText(int id) const override;
    void setControlToolTip(int id, const std::string& text) override;
    Menu& menu() override { return menu_; }
    std::unique_ptr<DrawContext> windowDC() override;
    void setTimer(int id, int milliseconds) override;
    void killTimer(int id) override;
    void showNote(const std::string& text, const std::string& caption, MessageIcon icon) override;
    int messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                   MessageButtons buttons) override;
    int detailedMessageBox(const std::string& text, const std::string& detail,
                           const std::string& caption, MessageIcon icon,
                           MessageButtons buttons) override;
    int runDialog(Dialog& dialog) override;
    std::unique_ptr<ModelessDialog> openModeless(Dialog& dialog) override;
    // Where the windows that stay open keep their places (velmora.ini); none: not kept.
    void setProgramSettings(ProgramSettings* settings) { programSettings_ = settings; }
    void setWaitCursor(bool waiting) override;
    void pumpMessages() override;
    std::string loadResource(const std::string& name) override;
    void destroyWindow() override;

    // CommonDialogs, owned by the main window
    std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& r) override;
    std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& r) override;
    std::optional<Color> chooseColor(Color initial, std::array<Color, 16>& custom) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    std::unique_ptr<PrintJob> printDialog(PrintRequest& request) override;
    std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest& request) override;
    void showHelpIndex(const std::string& helpFile) override;
    void showHelpPage(const std::string& page) override;

    // For tests and the tool: the client area, its image, a child control, a timer.
    QWidget* clientArea() const;
    const QImage& backingImage() const { return backing_; }
    QWidget* control(int id) const;
    bool timerActive(int id) const;
    int timerInterval(int id) const;
    QtCommonDialogs& commonDialogs() { return common_; }

    // Called by the client area.
    void dispatch(const Event& event);
    void clientResized(Size size);
    void paintClient();
    void mousePressed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProgramSettings* programSettings_ = nullptr;
    void rebuildMenuBar();
    void syncMenuBar();
    void scheduleShow();
    void decideActivation(Activation kind);
    int acceleratorCommand(const QKeyEvent* key) const;

    WindowClient* client_ = nullptr;
    Menu menu_;
    std::vector<Accelerator> accelerators_;
    std::vector<QMenu*> menus_;
    std::map<int, QAction*> actions_;
    ClientArea* area_ = nullptr;
    QImage backing_;
    bool updatePending_ = false;
    std::map<int, QWidget*> controls_;
    TimerSet timers_;
    QtCommonDialogs common_;
    bool destroying_ = false;
    bool inCloseEvent_ = false;
    int waitDepth_ = 0;
    // Activation: pending until a mouse press shows it was a click, or the wait ends.
    QTimer* activationWait_ = nullptr;
    qint64 lastPressMs_ = -1'000'000;
};

#include "framework/qt/qt_window_host.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "framework/qt/black_frame.h"
#include "framework/qt/image_draw_context.h"
#include "framework/qt/message_box.h"
#include "framework/qt/qt_convert.h"
#include "framework/qt/qt_dialog.h"
#include "framework/qt/resources.h"
#include "framework/qt/widget_text.h"

namespace {

// Serves both directions: the greatest age of a press that still explains an activation, and the
// time an activation waits for a press to follow.
constexpr int activationWindowMs = 100;

qint64 NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// The Qt key of an accelerator's key name ("R", "Esc", "F2").
int QtKey(const std::string& name) {
    if (name == "Esc")
        return Qt::Key_Escape;
    // Qt numbers the letter keys in alphabetical order, so "R" gives Key_A + 17, which is Key_R.
    // The digits below work the same way.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return Qt::Key_A + (name[0] - 'A');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return Qt::Key_0 + (name[0] - '0');
    // "F2" gives Key_F1 + 2 - 1, which is Key_F2. A lone "F" was already taken as a letter, and
    // what follows the F here must be a number.
    if (name.size() >= 2 && name[0] == 'F')
        return Qt::Key_F1 + std::stoi(name.substr(1)) - 1;
    return 0;
}

Event MouseEvent(Message m, const QMouseEvent* e) {
    Event event = Event::message(m);
    const QPoint p = e->position().toPoint();
    event.x = p.x();
    event.y = p.y();
    event.shift = e->modifiers().testFlag(Qt::ShiftModifier);
    event.control = e->modifiers().testFlag(Qt::ControlModifier);
    // Taken from the buttons held down, not from the one that caused the event, so a move can tell
    // a drag with the right button. On that button's own release it is already false.
    event.rightButton = e->buttons().testFlag(Qt::RightButton);
    return event;
}

// The menu's shape: popups and their items' commands, separators as -1. When it stays the
// same, a change only updates the items' texts and marks.
std::vector<int> MenuShape(const Menu& menu) {
    std::vector<int> shape;
    for (const MenuPopup& popup : menu.popups()) {
        // Marks where a popup starts, so an item that moves across a popup's border changes the
        // shape. A popup with command 5, a separator and command 7 gives -2, 5, -1, 7.
        shape.push_back(-2);
        for (const MenuItem& item : popup.items)
            shape.push_back(item.separator ? -1 : item.command);
    }
    return shape;
}

} // namespace

// The client area: shows the backing image and turns mouse input into window messages.
class ClientArea : public QWidget {
public:
    explicit ClientArea(QtWindowHost* host) : QWidget(host), host_(host) {
        // Without tracking, Qt reports moves only while a button is held.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // Qt need not erase the background first, because paintClient draws the backing image over
        // the area.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Set by showing, resizing and restoring from an icon; paintClient clears it.
    bool needsPaint = true; // the next paint event asks the client to draw everything

protected:
    void paintEvent(QPaintEvent*) override { host_->paintClient(); }
    void resizeEvent(QResizeEvent*) override { host_->clientResized({width(), height()}); }
    void showEvent(QShowEvent*) override { needsPaint = true; }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            host_->dispatch(MouseEvent(Message::LeftButtonDown, e));
        else if (e->button() == Qt::RightButton)
            host_->dispatch(MouseEvent(Message::RightButtonDown, e));
    }
    // The second press of a double click arrives as the double click alone, as it did.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            host_->dispatch(MouseEvent(Message::LeftButtonDoubleClick, e));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        host_->dispatch(MouseEvent(Message::MouseMove, e));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A left button's release is not passed on; the client hears only of its press.
        if (e->button() == Qt::RightButton)
            host_->dispatch(MouseEvent(Message::RightButtonUp, e));
    }

private:
    QtWindowHost* host_;
};

QtWindowHost::QtWindowHost(const std::string& caption)
    : timers_(this,
              [this](int id) {
                  Event e = Event::message(Message::Timer);
                  e.timerId = id;
                  dispatch(e);
              }),
      common_(this) {
    setWindowTitle(ToQString(caption));
    if (const auto icon = ResourcePath("ICON_1"))
        setWindowIcon(QIcon(*icon));
    std::string error;
    // A menu that cannot be parsed does not stop the window: the reason goes to standard error and
    // the program goes on with the model as it was constructed. The accelerators below are treated
    // alike.
    if (auto menu = Menu::parse(ResourceText("MENU_1"), &error))
        menu_ = std::move(*menu);
    else
        std::fprintf(stderr, "Velmora: menu MENU_1: %s\n", error.c_str());
    if (auto keys = ParseAccelerators(ResourceText("MAIN_ACCEL"), &error))
        accelerators_ = std::move(*keys);
    else
        std::fprintf(stderr, "Velmora: accelerators MAIN_ACCEL: %s\n", error.c_str());
    // From here on the client changes only the model, and the notification brings the menu bar
    // into line.
    menu_.setObserver([this] { syncMenuBar(); });

    menuBar()->setNativeMenuBar(false);
    area_ = new ClientArea(this);
    setCentralWidget(area_);
    rebuildMenuBar();

    activationWait_ = new QTimer(this);
    activationWait_->setSingleShot(true);
    activationWait_->setInterval(activationWindowMs);
    connect(activationWait_, &QTimer::timeout, this,
            [this] { decideActivation(Activation::ByKeyboardOrProgram); });
    // Installed on the application because the keys must work whichever child widget has the
    // focus; eventFilter sorts out the events of other windows.
    qApp->installEventFilter(this);
    resize(1024, 700);
}

QtWindowHost::~QtWindowHost() {
    // Removed before the members go, so that no late event runs the filter on a half-destroyed
    // window.
    qApp->removeEventFilter(this);
    timers_.stopAll();
    // The override cursor belongs to the whole application and would outlast this window.
    if (waitDepth_ > 0)
        QApplication::restoreOverrideCursor();
}

void QtWindowHost::setCaption(const std::string& caption) {
    setWindowTitle(ToQString(caption));
}

Size QtWindowHost::clientSize() const {
    return {area_->width(), area_->height()};
}
QWidget* QtWindowHost::clientArea() const {
    return area_;
}

// Events for the client pass through here; until attach() has named one, they are dropped.
void QtWindowHost::dispatch(const Event& event) {
    if (client_)
        client_->dispatch(event);
}

// ---- menu bar

void QtWindowHost::rebuildMenuBar() {
    menuBar()->clear();
    // A menu command may change the menu while its own item is still being triggered: the
    // old popups go only when control is back in the event loop.
    for (QMenu* m : menus_)
        m->deleteLater();
    menus_.clear();
    // The actions belong to the old popups, so these pointers must go with them.
    actions_.clear();
    for (const MenuPopup& popup : menu_.popups()) {
        auto* m = new QMenu(ToQString(popup.text), this);
        menuBar()->addMenu(m);
        menus_.push_back(m);
        for (const MenuItem& item : popup.items) {
            if (item.separator) {
                m->addSeparator();
                continue;
            }
            QAction* action = m->addAction(ToQString(item.text));
            // Copied by value: the menu item may be gone from the model by the time the action is
            // triggered.
            const int command = item.command;
            connect(action, &QAction::triggered, this, [this, command] {
                dispatch(Event::command(command));
                syncMenuBar(); // Qt toggled the item's mark itself; the model decides
            });
            actions_.emplace(command, action);
        }
    }
    // The new actions have only their texts so far; marks and graying come from this pass.
    syncMenuBar();
}

void QtWindowHost::syncMenuBar() {
    std::vector<int> shape;
    for (QMenu* m : menus_) {
        shape.push_back(-2);
        for (QAction* a : m->actions())
            shape.push_back(a->isSeparator() ? -1 : -3);
    }
    // A QAction does not tell its command, so both sides are first compared by kind alone, with -3
    // for any command: -2, 5, -1, 7 becomes -2, -3, -1, -3.
    std::vector<int> wanted = MenuShape(menu_);
    std::vector<int> wantedKinds = wanted;
    for (int& k : wantedKinds)
        if (k >= 0)
            k = -3;
    bool same = shape == wantedKinds;
    // The kinds can agree while a command was exchanged for another; a command without an action
    // also calls for a rebuild.
    for (const MenuPopup& popup : menu_.popups())
        for (const MenuItem& item : popup.items)
            if (!item.separator && !actions_.count(item.command))
                same = false;
    if (!same) {
        rebuildMenuBar();
        return;
    }
    std::size_t p = 0;
    for (const MenuPopup& popup : menu_.popups()) {
        menus_[p]->setTitle(ToQString(popup.text));
        // Separators are actions too, so position i here is position i in popup.items; the
        // comparison above has made sure that the counts agree.
        QList<QAction*> acts = menus_[p++]->actions();
        for (std::size_t i = 0; i < popup.items.size(); ++i) {
            const MenuItem& item = popup.items[i];
            if (item.separator)
                continue;
            QAction* a = acts[static_cast<qsizetype>(i)];
            // If commands 5 and 7 trade places, kinds and commands both still match, but the
            // action at this position is connected to the other command. Changing its text alone
            // would make it send the wrong one.
            if (actions_[item.command] != a) {
                rebuildMenuBar(); // an item moved to another place
                return;
            }
            a->setText(ToQString(item.text));
            // Only marked items are checkable, so unmarked ones show no empty box.
            a->setCheckable(item.checked);
            // Must follow setCheckable, since Qt checks only checkable actions. It does not emit
            // triggered, so no command is sent from here.
            a->setChecked(item.checked);
            a->setEnabled(!item.grayed);
        }
    }
}

// ---- child controls

void QtWindowHost::createStatic(int id, const Rect& r, const std::string& text) {
    auto* label = new QLabel(ToQString(text), area_);
    // Otherwise Qt would guess the format and could take a text with tags for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(ToQRect(r));
    // A child added to a parent that is already visible stays hidden until it is shown.
    label->show();
    // A static with id 0 or below cannot be looked up later; it just lives as long as the client
    // area.
    if (id > 0)
        controls_[id] = label;
}

void QtWindowHost::createFrame(const Rect& r) {
    auto* frame = new BlackFrame(area_);
    frame->setGeometry(ToQRect(r));
    frame->show();
}

void QtWindowHost::createButton(int id, const Rect& r, const std::string& text) {
    auto* button = new QPushButton(ToQString(text), area_);
    button->setAutoDefault(false);
    button->setDefault(false);
    // The tool buttons show their underlined letter, but Alt with that letter belongs to the
    // menu bar ("&Setup", "&Range", "&Methods"), as it did for buttons on a main window.
    button->setShortcut(QKeySequence());
    button->setGeometry(ToQRect(r));
    connect(button, &QPushButton::clicked, this,
            [this, id] { dispatch(Event::controlNotification(id)); });
    button->show();
    if (id > 0)
        controls_[id] = button;
}

QWidget* QtWindowHost::control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void QtWindowHost::setControlText(int id, const std::string& text) {
    SetWidgetText(control(id), text);
}

std::string QtWindowHost::controlText(int id) const {
    return WidgetText(control(id));
}

void QtWindowHost::setControlToolTip(int id, const std::string& text) {
    if (QWidget* widget = control(id))
        widget->setToolTip(ToQString(text));
}

// ---- the client area's image

std::unique_ptr<DrawContext> QtWindowHost::windowDC() {
    // The context draws into the backing image; every drawing schedules one update of the
    // client area, which shows the image as it is by then.
    return std::make_unique<ImageDrawContext>(backing_, [this] { scheduleShow(); });
}

void QtWindowHost::scheduleShow() {
    // Any number of drawings before the next paint share one update; paintClient clears the flag
    // once the image is on screen.
    if (updatePending_)
        return;
    updatePending_ = true;
    area_->update();
}

void QtWindowHost::clientResized(Size size) {
    QImage image = ImageDrawContext::makeImage(size, 96, colors::window);
    {
        QPainter painter(&image); // keeps what was there until the client repaints
        painter.drawImage(0, 0, backing_);
    }
    // The block above has ended the painter, which must not be active on an image that is being
    // moved.
    backing_ = std::move(image);
    Event event = Event::message(Message::Size);
    event.x = size.width;
    event.y = size.height;
    dispatch(event);
    // Set after the client has heard the new size: if its handler lets a paint through, the flag
    // may be cleared there, and a full paint must still follow.
    area_->needsPaint = true;
    area_->update();
}

void QtWindowHost::paintClient() {
    updatePending_ = true; // the client's drawing below is shown by this very paint
    if (area_->needsPaint) {
        // Cleared before the client draws, so a request made during the drawing survives for the
        // next paint.
        area_->needsPaint = false;
        if (client_ && !backing_.isNull()) {
            // The window system erases a damaged client area with the window colour before
            // the client paints: the graph draws only its own parts, and what a larger window
            // left outside them must go.
            backing_.fill(QColor(colors::window.red, colors::window.green, colors::window.blue));
            ImageDrawContext dc(backing_);
            client_->paint(dc);
        }
    }
    QPainter(area_).drawImage(0, 0, backing_);
    updatePending_ = false;
}

void QtWindowHost::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (change->oldState().testFlag(Qt::WindowMinimized) && !isMinimized()) {
            area_->needsPaint = true;
            area_->update();
        }
    }
    QMainWindow::changeEvent(event);
}

// ---- activation and keys

bool QtWindowHost::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // A press at 1000 ms and an activation at 1060 ms are 60 ms apart, so this is a click at
        // once. With no recent press and no button held, the timer starts, and either mousePressed
        // or its timeout decides.
        if (NowMs() - lastPressMs_ <= activationWindowMs ||
            QGuiApplication::mouseButtons() != Qt::NoButton)
            decideActivation(Activation::ByClick);
        else
            activationWait_->start();
    } else if (event->type() == QEvent::WindowDeactivate) {
        // An activation still waiting is dropped, so the client is not told of it after the window
        // has become inactive.
        activationWait_->stop();
        Event e = Event::message(Message::Activate);
        e.activation = Activation::Inactive;
        dispatch(e);
    }
    return QMainWindow::event(event);
}

void QtWindowHost::decideActivation(Activation kind) {
    // When a press decides, the timer is still running, and its timeout would report the same
    // activation a second time.
    activationWait_->stop();
    Event e = Event::message(Message::Activate);
    e.activation = kind;
    dispatch(e);
}

void QtWindowHost::mousePressed() {
    lastPressMs_ = NowMs();
    // The press that activated the window: the activation is told first, as it was.
    if (activationWait_->isActive())
        decideActivation(Activation::ByClick);
}

int QtWindowHost::acceleratorCommand(const QKeyEvent* key) const {
    // The keypad flag is ignored, so digits typed there match as well; with any other modifier the
    // key is left to Qt.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return 0;
    for (const Accelerator& a : accelerators_)
        if (QtKey(a.key) == key->key())
            return a.command;
    // Zero stands for no command, so an accelerator bound to command 0 has no effect.
    return 0;
}

bool QtWindowHost::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride &&
        type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    // A window of this one that asks for its keys (the live peak table) has them too, but
    // Escape, with which it closes.
    const QWidget* window = widget->window();
    const bool ownerKeys = window != this && window->parentWidget() == this &&
                           window->property(QtDialog::ownerKeysProperty).toBool();
    if (window != this && !ownerKeys)
        return false;
    if (ownerKeys && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape))
        return false;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        mousePressed();
        return false;
    }
    const int command = acceleratorCommand(static_cast<QKeyEvent*>(event));
    if (command == 0)
        return false;
    if (type == QEvent::ShortcutOverride) {
        event->accept(); // no shortcut or mnemonic may take the key
        return true;
    }
    dispatch(Event::command(command));
    return true;
}

// ---- timers

void QtWindowHost::setTimer(int id, int milliseconds) {
    timers_.start(id, milliseconds);
}
void QtWindowHost::killTimer(int id) {
    timers_.stop(id);
}
bool QtWindowHost::timerActive(int id) const {
    return timers_.active(id);
}
int QtWindowHost::timerInterval(int id) const {
    return timers_.interval(id);
}

// ---- dialogs and services

int QtWindowHost::messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                             MessageButtons buttons) {
    return RunMessageBox(this, text, caption, icon, buttons);
}
int QtWindowHost::detailedMessageBox(const std::string& text, const std::string& detail,
                                     const std::string& caption, MessageIcon icon,
                                     MessageButtons buttons) {
    return RunMessageBox(this, text, caption, icon, buttons, detail);
}

void QtWindowHost::showNote(const std::string& text, const std::string& caption, MessageIcon icon) {
    ShowNoteBox(this, text, caption, icon);
}

int QtWindowHost::runDialog(Dialog& dialog) {
    return RunTemplateDialog(this, dialog);
}

std::unique_ptr<ModelessDialog> QtWindowHost::openModeless(Dialog& dialog) {
    return OpenTemplateDialog(this, dialog, programSettings_);
}

void QtWindowHost::setWaitCursor(bool waiting) {
    // One wait cursor, not a stack: the program sets and clears it like the old SetCursor.
    if (waiting && waitDepth_ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The value stays 0 or 1, so repeated calls push one cursor at most, and one restore is
        // enough here and in the destructor.
        waitDepth_ = 1;
    } else if (!waiting && waitDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        waitDepth_ = 0;
    }
}

void QtWindowHost::pumpMessages() {
    // Handlers run inside this call: the caller must be ready for commands, timer ticks or even a
    // close request before it returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::string QtWindowHost::loadResource(const std::string& name) {
    return ResourceText(name);
}

void QtWindowHost::destroyWindow() {
    // Must be set before close(), whose closeEvent then accepts without asking the client again.
    destroying_ = true;
    timers_.stopAll();
    common_.closeHelp();
    // When the client calls this from closeRequested, a close event is already under way and
    // accepts on return; from anywhere else, such as a menu command, the close starts here.
    if (!inCloseEvent_)
        close();
}

void QtWindowHost::closeEvent(QCloseEvent* event) {
    // The client answers by calling destroyWindow, or not, before closeRequested returns; if it
    // does not, the event is ignored and the window stays open.
    if (!destroying_ && client_) {
        inCloseEvent_ = true;
        client_->closeRequested();
        inCloseEvent_ = false;
    } else if (!destroying_) {
        destroying_ = true; // nobody to ask
    }
    if (destroying_)
        event->accept();
    else
        event->ignore();
}

std::optional<FileDialogResult> QtWindowHost::openFileDialog(const FileDialogRequest& r) {
    return common_.openFileDialog(r);
}
std::optional<FileDialogResult> QtWindowHost::saveFileDialog(const FileDialogRequest& r) {
    return common_.saveFileDialog(r);
}
std::optional<Color> QtWindowHost::chooseColor(Color initial, std::array<Color, 16>& custom) {
    return common_.chooseColor(initial, custom);
}
std::optional<FontChoice> QtWindowHost::chooseFont(const FontChoice& initial) {
    return common_.chooseFont(initial);
}
std::unique_ptr<PrintJob> QtWindowHost::printDialog(PrintRequest& request) {
    return common_.printDialog(request);
}
std::unique_ptr<PrintJob> QtWindowHost::defaultPrinter(const PrintRequest& request) {
    return common_.defaultPrinter(request);
}
void QtWindowHost::showHelpIndex(const std::string& helpFile) {
    common_.showHelpIndex(helpFile);
}
void QtWindowHost::showHelpPage(const std::string& page) {
    common_.showHelpPage(page);
}

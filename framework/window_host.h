#pragma once
// What a top-level window (the main window) asks of the window system: its caption, child
// controls, menu, drawing on the window, timers by number, message boxes, modal and
// modeless dialogs, the standard dialogs, the wait cursor and message pumping.
//
// The window receives its events through WindowClient::dispatch (framework/events.h).

#include <memory>
#include <string>

#include "framework/common_dialogs.h"
#include "framework/dialog.h"
#include "framework/events.h"
#include "framework/geometry.h"
#include "framework/menu.h"

class ModelessDialog {
public:
    virtual ~ModelessDialog() = default; // destroying it closes the dialog
};

class WindowHost : public CommonDialogs {
public:
    virtual void setCaption(const std::string& caption) = 0;
    virtual Size clientSize() const = 0;

    // Child controls, positioned in client pixels.
    virtual void createStatic(int id, const Rect& r, const std::string& text) = 0;
    virtual void createFrame(const Rect& r) = 0; // a black frame without text
    virtual void createButton(int id, const Rect& r, const std::string& text) = 0;
    virtual void setControlText(int id, const std::string& text) = 0;
    virtual std::string controlText(int id) const = 0;
    // The text shown when the mouse rests on a control: what the control shows.
    virtual void setControlToolTip(int id, const std::string& text) = 0;

    // The menu bar, built from the menu resource when the window was made.
    virtual Menu& menu() = 0;

    // A drawing context on the window's client area; what is drawn shows at once.
    virtual std::unique_ptr<DrawContext> windowDC() = 0;

    // Window timers by number; each tick dispatches Message::Timer with the timer's id.
    // Starting a running timer again re-arms it at the new interval.
    virtual void setTimer(int id, int milliseconds) = 0;
    virtual void killTimer(int id) = 0;

    virtual int messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                           MessageButtons buttons) = 0;
    // The same with one line of detail under the text: what the program knows more (which
    // module, who holds it). The box's own text stays as it is; without a detail line of
    // its own a host shows the detail as the text's second line.
    virtual int detailedMessageBox(const std::string& text, const std::string& detail,
                                   const std::string& caption, MessageIcon icon,
                                   MessageButtons buttons) {
        return messageBox(detail.empty() ? text : text + "\n" + detail, caption, icon, buttons);
    }
    // A notice that waits for no one: shown beside the window, never modal, and the program
    // goes on at once (a run keeps measuring). For what the program says on its own while
    // it works; a question or a refusal the operator asked for stays a message box.
    virtual void showNote(const std::string& text, const std::string& caption,
                          MessageIcon icon) = 0;
    // Runs the dialog modally; gives the result it ended with.
    virtual int runDialog(Dialog& dialog) = 0;
    virtual std::unique_ptr<ModelessDialog> openModeless(Dialog& dialog) = 0;

    virtual void setWaitCursor(bool waiting) = 0;
    // Handles the events waiting in the queue, then returns (long jobs stay responsive).
    virtual void pumpMessages() = 0;

    // A resource of the program by name ("MENU_1", "MAIN_ACCEL", ...): its text.
    virtual std::string loadResource(const std::string& name) = 0;

    // Destroys the window; the program then ends.
    virtual void destroyWindow() = 0;
};

// The window's side: the host hands it every event.
class WindowClient {
public:
    virtual ~WindowClient() = default;
    virtual void dispatch(const Event& event) = 0;
    // Paint request from the window system.
    virtual void paint(DrawContext& dc) = 0;
    // The window system asks to close the window (close box, system menu); the client
    // decides and calls destroyWindow itself when it agrees.
    virtual void closeRequested() = 0;
};

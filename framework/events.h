#pragma once
// Events that reach a window, and the window's dispatch table from event to handler.
//
// Three kinds of event: a menu command or accelerator key (its command number), a
// notification from a child control (the control's id), and a window message. Each window
// has one table; events that are not in it go to the default handling (nothing).

#include <functional>
#include <string>
#include <vector>

enum class EventKind { Command, Control, Message };

// Window messages that the program handles.
enum class Message : int {
    Timer,
    Size,
    Activate,
    LeftButtonDown,
    LeftButtonDoubleClick,
    RightButtonDown,
    MouseMove,
    RightButtonUp,
};

// Kinds of activation: the graph redraws only when the window was activated by a click.
enum class Activation { Inactive, ByKeyboardOrProgram, ByClick };

struct Event {
    EventKind kind = EventKind::Command;
    int number = 0; // command number, control id, or the Message as int
    // Message details:
    int x = 0, y = 0;   // mouse position in client pixels; Size: width, height
    bool shift = false; // modifier keys held at the moment of the event
    bool control = false;
    bool rightButton = false;                     // MouseMove: the right button is held
    int timerId = 0;                              // Timer
    Activation activation = Activation::Inactive; // Activate

    static Event command(int n) { return {EventKind::Command, n}; }
    // A tool button or other child control told the window it was used.
    static Event controlNotification(int id) { return {EventKind::Control, id}; }
    static Event message(Message m) { return {EventKind::Message, static_cast<int>(m)}; }
    static Event mouse(Message m, int x, int y, bool shift = false, bool control = false) {
        Event e = message(m);
        e.x = x;
        e.y = y;
        e.shift = shift;
        e.control = control;
        return e;
    }
};

class DispatchTable {
public:
    using Handler = std::function<void(const Event&)>;
    struct Entry {
        EventKind kind;
        int number;
        Handler handler;
    };

    void add(EventKind kind, int number, Handler handler);
    void onCommand(int command, std::function<void()> handler);
    void onControl(int id, std::function<void()> handler);
    void onMessage(Message message, Handler handler);

    // Calls the handler of the event and gives true, or gives false when it has none.
    bool dispatch(const Event& event) const;
    bool handles(EventKind kind, int number) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

#pragma once
// The main window on the scripted host over given instruments, set up and sized as main()
// wires it: a run driven by its buttons and timer ticks, without a window system.

#include <string>

#include "app/main_window.h"
#include "support/scripted_window_host.h"

struct WindowOnHost {
    WindowOnHost(Instruments& instruments, const std::string& directory)
        : window(host, instruments, directory) {
        host.attach(&window);
        window.SetupWindow();
        Event size = Event::message(Message::Size);
        size.x = 800;
        size.y = 600;
        host.send(size);
    }
    ScriptedWindowHost host;
    MainWindow window;
};

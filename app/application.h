#pragma once
// The application object "QUENTARO": it loads the main window's keys, creates the one main
// window and runs its setup. The window system's message loop then runs until the main
// window is destroyed; that ends the program.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "framework/accelerators.h"

class Application {
public:
    static constexpr const char* name = "QUENTARO";

    Application(WindowHost& host, Instruments& instruments, std::string startDirectory);

    // Keys first, so the message loop translates them for the window from its first event;
    // then the main window, built and set up.
    void Start();

    MainWindow& mainWindow() { return *mainWindow_; }
    const std::vector<Accelerator>& accelerators() const { return accelerators_; }
    // The command a plain key issues while the main window has the focus.
    std::optional<int> TranslateAccelerator(std::string_view key) const;

private:
    void LoadAccelerators();

    WindowHost& host_;
    Instruments& instruments_;
    std::string startDirectory_;
    std::vector<Accelerator> accelerators_;
    std::unique_ptr<MainWindow> mainWindow_;
};

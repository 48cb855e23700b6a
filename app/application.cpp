/*
 * Reads the key table from a resource, then builds and sets up the main window; key presses are
 * looked up in that table.
 */
#include "app/application.h"

Application::Application(WindowHost& host, Instruments& instruments, std::string startDirectory)
    : host_(host), instruments_(instruments), startDirectory_(std::move(startDirectory)) {}

void Application::Start() {
    LoadAccelerators();
    mainWindow_ = std::make_unique<MainWindow>(host_, instruments_, startDirectory_);
    // mainWindow_ is already assigned, so mainWindow() is valid while the setup runs.
    mainWindow_->SetupWindow();
}

void Application::LoadAccelerators() {
    std::string error;
    auto table = ParseAccelerators(host_.loadResource("MAIN_ACCEL"), &error);
    if (!table) {
        // The program still works from its menu and buttons.
        host_.messageBox("The key table MAIN_ACCEL cannot be read (" + error + ").",
                         MainWindow::title, MessageIcon::Exclamation, MessageButtons::Ok);
        // accelerators_ keeps its old content, empty at first start, so lookups give nullopt.
        return;
    }
    accelerators_ = std::move(*table);
}

std::optional<int> Application::TranslateAccelerator(std::string_view key) const {
    // If a key is listed twice, the first entry wins.
    for (const auto& a : accelerators_)
        if (a.key == key)
            return a.command;
    return std::nullopt;
}

#pragma once
// A main window on the scripted host and the recording modules, started in a fresh
// directory (its quentaro.ini and norb.cal, if a test writes them first).

#include <gtest/gtest.h>

#include <memory>

#include "app/main_window.h"
#include "settings/config_file.h"
#include "support/recording_instruments.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

template <typename Window = MainWindow> class ShellTest : public testing::Test {
protected:
    // Constructs and sets up the window, as the application object does.
    Window& Start() {
        window = std::make_unique<Window>(host, instruments, dir.path());
        host.attach(window.get());
        window->SetupWindow();
        return *window;
    }
    // A new client size, as the window system announces it (before the paint it causes).
    void Resize(int width, int height) {
        host.size = {width, height};
        Event size = Event::message(Message::Size);
        size.x = width;
        size.y = height;
        host.send(size);
    }
    // Writes quentaro.ini into the start directory.
    void WriteConfigFile(const ConfigRecord& image) {
        ASSERT_FALSE(WriteConfigPath(dir.file(configFileName), image).has_value());
    }
    // The commands of a popup's items from top to bottom (0 for a separator).
    std::vector<int> PopupCommands(const std::string& popupText) {
        for (const auto& p : host.menu().popups())
            if (p.text == popupText) {
                std::vector<int> commands;
                for (const auto& i : p.items)
                    commands.push_back(i.separator ? 0 : i.command);
                return commands;
            }
        ADD_FAILURE() << "no popup " << popupText;
        return {};
    }

    TempDir dir;
    RecordingInstruments instruments;
    ScriptedWindowHost host;
    std::unique_ptr<Window> window;
};

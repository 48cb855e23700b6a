#pragma once
// The main window on the scripted host, working in a folder of its own: runs written there
// are opened with File > Open as the operator opens them, and the files the window keeps
// beside them read back. The current directory is restored after each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "core/file_io.h"
#include "framework/command_ids.h"
#include "support/recording_instruments.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

namespace fixture {

class MainWindowFolder : public testing::Test {
protected:
    void SetUp() override {
        startCwd = CurrentDirectory();
        window = std::make_unique<MainWindow>(host, instruments, dir.path());
        host.attach(window.get());
        window->SetupWindow();
    }
    void TearDown() override { ChangeDirectory(startCwd); }

    // File > Open of the file `name` in the folder.
    void Open(const std::string& name) {
        host.common.fileAnswers.push_back(FileDialogResult{dir.file(name), dir.path(), name, 1});
        ASSERT_TRUE(host.chooseMenu(cmd::Open));
    }
    std::string Read(const std::string& name) const {
        const ReadResult r = ReadWholeFile(dir.file(name));
        return std::string(r.bytes.begin(), r.bytes.end());
    }

    std::string startCwd;
    TempDir dir;
    RecordingInstruments instruments;
    ScriptedWindowHost host;
    std::unique_ptr<MainWindow> window;
};

} // namespace fixture

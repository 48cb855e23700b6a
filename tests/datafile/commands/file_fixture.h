#pragma once
// The real main window on the scripted host for the File commands: it notes every Stop (with the
// number of points the collection still held at that moment) and every text the state field
// showed, and puts the process's current directory back after each test, since the file
// dialogs make the chosen folder current.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "core/file_io.h"
#include "datafile/fixtures.h"
#include "framework/command_ids.h"
#include "support/recording_instruments.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

// The real window; every Stop it performs is noted as the run announces its end, with the
// number of points the collection still held at that moment.
class WatchedWindow : public MainWindow {
public:
    WatchedWindow(WindowHost& host, Instruments& instruments, std::string startDirectory)
        : MainWindow(host, instruments, std::move(startDirectory)) {
        acquisition.AddRunListener([this](Acquisition::RunEvent event) {
            if (event == Acquisition::RunEvent::Ended)
                stopsWithPoints.push_back(document.points().pointCount());
        });
    }
    std::vector<std::size_t> stopsWithPoints;
};

// Records every text the state field showed, in order.
class ActivityHost : public ScriptedWindowHost {
public:
    void setControlText(int id, const std::string& text) override {
        if (id == status::Activity)
            activity.push_back(text);
        ScriptedWindowHost::setControlText(id, text);
    }
    std::vector<std::string> activity;
};

// The document state the File commands change.
struct DocumentState {
    int dataNotSaved;
    int noFileName;
    std::string caption;
    friend bool operator==(const DocumentState&, const DocumentState&) = default;
    friend std::ostream& operator<<(std::ostream& os, const DocumentState& s) {
        return os << "{dataNotSaved " << s.dataNotSaved << ", noFileName " << s.noFileName << ", \""
                  << s.caption << "\"}";
    }
};

// The operator's choice in a file dialog: a name in a folder, of the file type `entry`.
inline FileDialogResult Chosen(const std::string& folder, const std::string& name, int entry = 1) {
    return {JoinPath(folder, name), folder, name, entry};
}

class FileCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        startCwd = CurrentDirectory();
        window = std::make_unique<WatchedWindow>(host, instruments, dir.path());
        host.attach(window.get());
        window->SetupWindow();
    }
    void TearDown() override { ChangeDirectory(startCwd); }

    DocumentState State() const {
        return {window->document.dataNotSaved(), window->document.noFileName(), host.caption};
    }

    // What a finished run leaves for the File commands: its points in the collection and
    // both flags set (the run control itself is not part of these tests).
    void RecordRun(const std::vector<DataPoint>& run) {
        window->document.StartRun();
        for (const auto& p : run)
            ASSERT_TRUE(window->document.AddMeasuredPoint(p));
    }

    void WillChoose(const FileDialogResult& chosen) { host.common.fileAnswers.push_back(chosen); }
    void WillCancelDialog() { host.common.fileAnswers.push_back(std::nullopt); }

    // A folder inside the test's directory.
    std::string Folder(const std::string& name) {
        const std::string path = dir.file(name);
        std::filesystem::create_directories(path);
        return path;
    }

    std::vector<std::uint8_t> ReadFile(const std::string& path) {
        const ReadResult r = ReadWholeFile(path);
        EXPECT_EQ(r.status, ReadStatus::Ok) << path;
        return r.bytes;
    }

    std::string startCwd;
    TempDir dir;
    RecordingInstruments instruments;
    ActivityHost host;
    std::unique_ptr<WatchedWindow> window;
};

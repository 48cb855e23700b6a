// Saves that fail for real: a folder that is a file, a name that is a folder, a file system
// with no room (/proc has none), a folder gone since the last save. The failure is reported,
// nothing is marked as saved, and the unsaved-data question keeps the run.
#include <algorithm>

#include "file_fixture.h"
#include "support/settings_arrange.h"

namespace {

using fixtures::Point;

const std::vector<DataPoint> threePoints = {Point(1, 1e-6), Point(2, 2e-6), Point(3, 1e-6)};

struct FailingSave {
    const char* what;
    std::function<FileDialogResult(const TempDir&)> choose; // makes the obstacle, too
    const char* reported;                                   // part of the second message
};

std::vector<FailingSave> FailingSaves() {
    return {
        {"the chosen folder is a file",
         [](const TempDir& d) {
             d.write("plain", {});
             return Chosen(d.file("plain"), "run.fia");
         },
         "Not a directory"},
        {"the chosen name is a folder",
         [](const TempDir& d) {
             std::filesystem::create_directory(d.file("run.fia"));
             return Chosen(d.path(), "run.fia");
         },
         "run.fia: cannot be written: Is a directory."},
        {"a data file on a full disk", [](const TempDir&) { return Chosen("/proc", "run.fia"); },
         "Cannot write. Full disk."},
        {"a text export on a full disk",
         [](const TempDir&) { return Chosen("/proc", "run.txt", 2); }, "Cannot write. Full disk."},
        {"a name too long to keep",
         [](const TempDir& d) { return Chosen(d.path(), std::string(90, 'x') + ".fia"); },
         "longer than the 79 characters"},
    };
}

TEST_F(FileCommandsTest, YesWithAFailingSaveKeepsTheRun) {
    const int commands[] = {cmd::New, cmd::Open};
    for (const auto& failing : FailingSaves()) {
        for (const int command : commands) {
            SCOPED_TRACE(std::string(failing.what) + (command == cmd::New ? ", New" : ", Open"));
            RecordRun(threePoints);
            host.messages.clear();
            host.common.fileRequests.clear();
            window->stopsWithPoints.clear();
            const std::string cwd = CurrentDirectory();

            host.answers = {IDYES};
            WillChoose(failing.choose(dir));
            host.chooseMenu(command);

            ASSERT_EQ(host.messages.size(), 2u);
            EXPECT_EQ(host.messages[0].text, "Data not saved. Save the file?");
            EXPECT_NE(host.messages[1].text.find(failing.reported), std::string::npos)
                << host.messages[1].text;
            EXPECT_EQ(host.messages[1].caption, MainWindow::title);
            // The command did not go on: the run is whole and still unsaved.
            EXPECT_EQ(window->document.points().pointCount(), 3u);
            EXPECT_EQ(State(), (DocumentState{1, 1, MainWindow::title}));
            EXPECT_TRUE(window->stopsWithPoints.empty());
            EXPECT_EQ(host.common.fileRequests.size(), 1u) << "no open dialog after it";
            EXPECT_EQ(window->document.documentName().str(), "");
            EXPECT_EQ(CurrentDirectory(), cwd);
            for (const auto& name : dir.entries())
                EXPECT_EQ(name.find(".fia."), std::string::npos) << "temporary file " << name;
        }
    }
}

TEST_F(FileCommandsTest, AFailedSaveUnderTheFileNameIsReportedAndNotTakenForSuccess) {
    const std::string folder = Folder("gone");
    RecordRun(threePoints);
    WillChoose(Chosen(folder, "run.fia"));
    host.chooseMenu(cmd::SaveAs);
    ASSERT_EQ(State().noFileName, 0);
    // The folder of the data file disappears (another program removed it) while more is
    // recorded into the same run.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(window->document.AddMeasuredPoint(Point(4, 0)));
    host.activity.clear();

    host.chooseMenu(cmd::Save);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text.rfind("run.fia: cannot be written: ", 0), 0u)
        << host.messages[0].text;
    EXPECT_EQ(State(), (DocumentState{1, 0, std::string(MainWindow::title) + " - [run.fia]"}));
    EXPECT_EQ(window->document.points().pointCount(), 4u);
    EXPECT_EQ(window->document.points().parameterItem(), nullptr)
        << "the parameters came off again";
    EXPECT_EQ(host.activity, (std::vector<std::string>{"   Saving", ""}));

    // The question before New now keeps the run too.
    host.answers = {IDYES};
    host.chooseMenu(cmd::New);
    EXPECT_EQ(window->document.points().pointCount(), 4u);
    EXPECT_TRUE(window->document.dataNotSaved());
}

TEST_F(FileCommandsTest, AFailedSaveAsKeepsTheNameAndFolderOfTheSavedData) {
    const std::string folder = Folder("good");
    RecordRun(threePoints);
    WillChoose(Chosen(folder, "run.fia"));
    host.chooseMenu(cmd::SaveAs);
    const auto saved = ReadFile(JoinPath(folder, "run.fia"));

    WillChoose(Chosen("/proc", "elsewhere.fia"));
    host.chooseMenu(cmd::SaveAs);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Cannot write. Full disk.");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(window->document.documentName().str(), "run.fia");
    EXPECT_EQ(CurrentDirectory(), folder);
    EXPECT_EQ(host.caption, std::string(MainWindow::title) + " - [run.fia]");

    // Save still writes the data where the caption says.
    EditDescription(window->settings, [](ParameterRecord& p) { p.nameText.set("second save"); });
    host.chooseMenu(cmd::Save);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_NE(ReadFile(JoinPath(folder, "run.fia")), saved);
}

} // namespace

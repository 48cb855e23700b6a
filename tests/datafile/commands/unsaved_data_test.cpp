// The unsaved-data question before New and Open, and the Stop both perform before the data
// are emptied.
#include "file_fixture.h"

namespace {

using fixtures::Point;

// Three points, so that this run cannot be confused with the two-point file that Open loads.
const std::vector<DataPoint> threePoints = {Point(1, 1e-6), Point(2, 2e-6), Point(3, 1e-6)};

struct Command {
    const char* name;
    int command;
};
const Command replacingCommands[] = {{"New", cmd::New}, {"Open", cmd::Open}};

TEST_F(FileCommandsTest, NoAnswerDiscardsCancelKeepsEverything) {
    for (const auto& c : replacingCommands) {
        SCOPED_TRACE(c.name);
        // Both rounds share one window, and the round before ends with an empty, saved state;
        // recording again raises the unsaved flag that triggers the question.
        RecordRun(threePoints);
        host.messages.clear();
        host.common.fileRequests.clear();
        window->stopsWithPoints.clear();

        host.answers = {IDCANCEL};
        host.chooseMenu(c.command);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Data not saved. Save the file?");
        EXPECT_EQ(host.messages[0].caption, MainWindow::title);
        EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(host.messages[0].buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(window->document.points().pointCount(), 3u);
        EXPECT_EQ(State(), (DocumentState{1, 1, MainWindow::title}));
        // Cancel must take effect before anything else happens: the run is not stopped and no file
        // dialog appears.
        EXPECT_TRUE(window->stopsWithPoints.empty());
        EXPECT_TRUE(host.common.fileRequests.empty());

        host.answers = {IDNO};
        WillCancelDialog(); // the open dialog, for Open
        host.chooseMenu(c.command);
        EXPECT_EQ(window->document.points().pointCount(), 0u);
        EXPECT_EQ(State(), (DocumentState{0, 1, MainWindow::title}));
        // New shows no file dialog, so the answer queued above matters for Open alone.
        EXPECT_EQ(host.common.fileRequests.size(), c.command == cmd::Open ? 1u : 0u);
    }
}

// Cancelling the save dialog counts as declining to save, so the command continues and the run is
// lost. A save that is tried and fails is different: it stops the command and keeps the run.
TEST_F(FileCommandsTest, YesWithACancelledSaveDialogGoesOn) {
    for (const auto& c : replacingCommands) {
        SCOPED_TRACE(c.name);
        RecordRun(threePoints);
        host.common.fileRequests.clear();
        host.answers = {IDYES};
        WillCancelDialog(); // the save dialog
        WillCancelDialog(); // the open dialog, for Open
        host.chooseMenu(c.command);

        EXPECT_EQ(window->document.points().pointCount(), 0u) << "the data are discarded";
        EXPECT_EQ(State(), (DocumentState{0, 1, MainWindow::title}));
        ASSERT_EQ(host.common.fileRequests.size(), c.command == cmd::Open ? 2u : 1u);
        // The number of types identifies the dialog: saving offers two, opening only one.
        EXPECT_EQ(host.common.fileRequests[0].filters.size(), 2u) << "the save dialog first";
    }
}

TEST_F(FileCommandsTest, YesSavesUnderTheChosenNameAndGoesOn) {
    RecordRun(threePoints);
    host.answers = {IDYES};
    WillChoose(Chosen(dir.path(), "kept.fia"));
    host.chooseMenu(cmd::New);
    // Three points give 769 + 42 = 811 bytes. The file has to be checked on disk, as New has
    // emptied the document by now.
    EXPECT_EQ(ReadFile(dir.file("kept.fia")).size(), 769u + 3 * 14u);
    EXPECT_EQ(window->document.points().pointCount(), 0u);
    // The name kept.fia belonged to the saved run; New drops it, so the caption is the plain title
    // again.
    EXPECT_EQ(State(), (DocumentState{0, 1, MainWindow::title}));
}

TEST_F(FileCommandsTest, NewAndOpenStopTheRunBeforeTheDataGo) {
    dir.write("stored.fia", fixtures::TwoPointFile());
    RecordRun(threePoints);
    // Clears the unsaved flag so that New goes ahead without asking.
    window->document.MarkSaved();
    host.chooseMenu(cmd::New);
    // Each Stop records the number of points present at that moment; a 0 here would mean that the
    // data were emptied first.
    EXPECT_EQ(window->stopsWithPoints, (std::vector<std::size_t>{3}))
        << "Stop while the points are still there";

    RecordRun(threePoints);
    window->document.MarkSaved();
    window->stopsWithPoints.clear();
    WillCancelDialog();
    host.chooseMenu(cmd::Open);
    // A cancelled dialog loads nothing, so the Stop before the emptying remains the only one.
    EXPECT_EQ(window->stopsWithPoints, (std::vector<std::size_t>{3}));

    // A file that loads: once more before the loaded collection takes the old one's place.
    RecordRun(threePoints);
    window->document.MarkSaved();
    window->stopsWithPoints.clear();
    WillChoose(Chosen(dir.path(), "stored.fia"));
    host.chooseMenu(cmd::Open);
    // The second Stop finds 0 points because Open emptied the old run before the file was loaded.
    EXPECT_EQ(window->stopsWithPoints, (std::vector<std::size_t>{3, 0}));
    EXPECT_EQ(window->document.points().pointCount(), 2u);
}

} // namespace

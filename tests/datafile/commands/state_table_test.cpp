// The document flags and the caption through a whole session of File commands, and what the
// file dialogs are asked and leave behind.
#include <functional>

#include "datafile/text_export.h"
#include "file_fixture.h"
#include "support/settings_arrange.h"

namespace {

using fixtures::Point;

// The file types a dialog offers, each as "description | pattern".
std::vector<std::string> Types(const FileDialogRequest& r) {
    std::vector<std::string> types;
    for (const auto& f : r.filters)
        types.push_back(f.description + " | " + f.pattern);
    return types;
}

TEST_F(FileCommandsTest, FlagsAndCaptionFollowTheCommands) {
    const std::string folder = Folder("runs");
    // The name in the caption carries no folder; a document without a name shows the title alone.
    const std::string named = std::string(MainWindow::title) + " - [run.fia]";
    const std::string plain = MainWindow::title;
    struct Step {
        const char* what;
        std::function<void()> act;
        DocumentState expected;
        std::size_t dialogs; // file dialogs shown so far
    };
    // A command whose file dialog gets this answer (none: cancelled).
    auto via = [this](int command, std::optional<FileDialogResult> answer) {
        // The answer is queued when the step runs, not when the table is built, so answers stay in
        // step with their commands. Both values are captured by copy because the returned lambda
        // outlives this call.
        return [this, command, answer] {
            host.common.fileAnswers.push_back(answer);
            host.chooseMenu(command);
        };
    };
    // The rows form one session and depend on their order: each starts from the document the row
    // before it left. An expected state gives unsaved data, missing file name and caption, in that
    // order. A text export changes none of the three, so the first one leaves {1, 1, plain} and
    // the Save after it still has to ask for a name. A cancelled Open does not bring the old
    // document back: it ends at {0, 1, plain}.
    const std::vector<Step> steps = {
        {"program start", [] {}, {0, 1, plain}, 0},
        {"a run with two points",
         [&] {
             RecordRun({Point(1, 1e-6), Point(2, 2e-6)});
         },
         {1, 1, plain},
         0},
        {"a text export", via(cmd::SaveAs, Chosen(folder, "run.txt", 2)), {1, 1, plain}, 1},
        {"Save without a name asks for one",
         via(cmd::Save, Chosen(folder, "run.fia")),
         {0, 0, named},
         2},
        {"the description edited afterwards",
         [&] {
             // Editing the description does not raise the unsaved flag, so the state stays {0, 0,
             // named}; the edit reaches the file through the Save in the next row.
             EditDescription(window->settings,
                             [](ParameterRecord& p) { p.nameText.set("edited later"); });
         },
         {0, 0, named},
         2},
        {"Save again writes without a dialog",
         [&] { host.clickButton(cmd::Save); },
         {0, 0, named},
         2},
        {"a text export of saved data",
         via(cmd::SaveAs, Chosen(folder, "again.txt", 2)),
         {0, 0, named},
         3},
        {"New", [&] { host.chooseMenu(cmd::New); }, {0, 1, plain}, 3},
        {"Open the saved file", via(cmd::Open, Chosen(folder, "run.fia")), {0, 0, named}, 4},
        {"Open, dialog cancelled", via(cmd::Open, std::nullopt), {0, 1, plain}, 5},
        {"Open the saved file again", via(cmd::Open, Chosen(folder, "run.fia")), {0, 0, named}, 6},
        {"Save as another data file",
         via(cmd::SaveAs, Chosen(folder, "copy.fia")),
         {0, 0, std::string(MainWindow::title) + " - [copy.fia]"},
         7},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(State(), step.expected) << step.what;
        // The count runs over the whole session and includes cancelled dialogs: the cancelled Open
        // raises it from 4 to 5, while New and the second Save leave it as it was.
        EXPECT_EQ(host.common.fileRequests.size(), step.dialogs) << step.what;
    }
    // New and every Open in the table start with the unsaved flag at 0, so the question about
    // unsaved data must not come up.
    EXPECT_TRUE(host.messages.empty());
    // The second Save wrote the edited description; the loaded run had both points with it.
    EXPECT_EQ(window->settings.parameters().nameText.str(), "edited later");
    EXPECT_EQ(window->document.points().pointCount(), 2u);
    EXPECT_EQ(ReadFile(JoinPath(folder, "copy.fia")), ReadFile(JoinPath(folder, "run.fia")))
        << "save, load and save again gives the same bytes";
}

TEST_F(FileCommandsTest, SaveDialogAsksForBothTypesAndMakesTheFolderCurrent) {
    const std::string folder = Folder("data");
    RecordRun({Point(0.5, -3e-7)});
    WillChoose(Chosen(folder, "first.fia"));
    host.chooseMenu(cmd::SaveAs);

    ASSERT_EQ(host.common.fileRequests.size(), 1u);
    const FileDialogRequest& r = host.common.fileRequests[0];
    EXPECT_EQ(Types(r), (std::vector<std::string>{"Measurement data   (*.fia) | *.fia",
                                                  "Text file data      (*.txt) | *.txt"}));
    // Filter indexes count from 1 in the order of the list above: 1 is the data type, 2 the text
    // type.
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.initialDirectory, "") << "lastDirectory is empty at first";
    EXPECT_EQ(r.fileName, "");
    EXPECT_TRUE(r.confirmOverwrite);
    EXPECT_EQ(r.defaultExtension, "fia");

    EXPECT_EQ(CurrentDirectory(), folder);
    EXPECT_EQ(window->settings.options().lastDirectory.str(), folder);
    EXPECT_EQ(window->document.documentName().str(), "first.fia");
    // Each point takes 14 bytes and the remaining 769 hold the header and the parameter item, so a
    // run of one point gives 783.
    EXPECT_EQ(ReadFile(JoinPath(folder, "first.fia")).size(), 769u + 14u);

    // The text type chosen once is offered first the next time, in the folder used last.
    const std::string other = Folder("exports");
    WillChoose(Chosen(other, "first.txt", 2));
    host.chooseMenu(cmd::SaveAs);
    // This dialog is cancelled because only what it was asked matters; the cancel must also leave
    // the format index at 2.
    WillCancelDialog();
    host.chooseMenu(cmd::SaveAs);
    ASSERT_EQ(host.common.fileRequests.size(), 3u);
    // The export's dialog still opens in the data file's folder; the export's own folder shows up
    // in the request after it.
    EXPECT_EQ(host.common.fileRequests[1].initialDirectory, folder);
    EXPECT_EQ(host.common.fileRequests[2].filterIndex, 2);
    EXPECT_EQ(host.common.fileRequests[2].initialDirectory, other);
    EXPECT_EQ(window->document.saveFormatIndex(), 2);
}

TEST_F(FileCommandsTest, OpenDialogOffersTheDataFilesOnly) {
    const std::string folder = Folder("stored");
    dir.write("stored/old.fia", fixtures::TwoPointFile());
    // The remembered folder is the parent of the chosen one, so the checks below can tell where
    // the dialog opened from where the file was picked.
    window->settings.RememberDirectory(dir.path());
    ASSERT_EQ(window->settings.options().lastDirectory.str(), dir.path());
    WillChoose(Chosen(folder, "old.fia"));
    host.chooseMenu(cmd::Open);

    ASSERT_EQ(host.common.fileRequests.size(), 1u);
    const FileDialogRequest& r = host.common.fileRequests[0];
    EXPECT_EQ(Types(r), (std::vector<std::string>{"Measurement data   (*.fia) | *.fia"}));
    EXPECT_EQ(r.initialDirectory, dir.path());
    EXPECT_EQ(r.fileName, "");
    EXPECT_FALSE(r.confirmOverwrite);
    EXPECT_EQ(CurrentDirectory(), folder);
    EXPECT_EQ(window->settings.options().lastDirectory.str(), folder);
    EXPECT_EQ(window->document.points().pointCount(), 2u);
}

TEST_F(FileCommandsTest, LoadedRunBringsItsOwnParameters) {
    ParameterRecord stored = DefaultParameterRecord();
    stored.potentialText.set("250 mV");
    stored.timeAxisLower.set("10");
    stored.timeAxisUpper.set("50 s");
    stored.currentShift = Real6::of(1e-7);
    stored.descriptionLines[2].set("third line");
    const std::vector<DataPoint> run = {Point(0.1, 1e-7), Point(0.2, 3e-7), Point(0.3, -2e-7)};
    dir.write("loaded.fia", fixtures::FileBytes(run, stored));
    // A shift unlike the stored 1e-7 makes sure that the settings before loading differ from the
    // file's, so a load that left them alone would fail the comparison.
    window->settings.SetCurrentShift(Real6::of(-5e-7));

    WillChoose(Chosen(dir.path(), "loaded.fia"));
    host.chooseMenu(cmd::Open);

    // Comparing bytes covers the whole record, including the fields this test left at their
    // defaults.
    EXPECT_EQ(BytesOf(window->settings.parameters()), BytesOf(stored));
    EXPECT_EQ(host.controlText(status::Potential), "250 mV");
    // The axis limits are derived from the loaded texts, so these values show that loading also
    // recalculates the ranges: "10" without a unit gives 10 and "50 s" gives 50.
    EXPECT_EQ(window->settings.timeAxis().min.value(), 10.0);
    EXPECT_EQ(window->settings.timeAxis().max.value(), 50.0);
    ASSERT_EQ(window->document.points().pointCount(), run.size());
    for (std::size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(window->document.points()[i].time, run[i].time);
        // The stored shift of 1e-7 is not added to the loaded points. Exact comparison works
        // because both sides hold Real6 values, already rounded when the run was built.
        EXPECT_EQ(window->document.points()[i].current, run[i].current);
    }
    // Three points and the parameters would fit a much smaller collection, but that would leave no
    // room to go on measuring.
    EXPECT_GE(window->document.points().limit(), PointCollection::runLimit)
        << "room for a full run";
    // Open's Stop clears the activity field before the file is read, and the Stop before the
    // read data replace the old ones clears it again before the loading's end.
    EXPECT_EQ(host.activity, (std::vector<std::string>{"", "  Loading", "", ""}));
    EXPECT_EQ(window->stopsWithPoints.size(), 2u);
}

TEST_F(FileCommandsTest, TextExportLeavesTheDataFileItsNameAndFolder) {
    const std::string data = Folder("data");
    const std::string exports = Folder("exports");
    RecordRun({Point(12.5, 1.2345e-7)});
    WillChoose(Chosen(data, "run.fia"));
    host.chooseMenu(cmd::SaveAs);
    // The run taken up again: one more point, unsaved.
    ASSERT_TRUE(window->document.AddMeasuredPoint(Point(13.5, 1.3e-7)));

    WillChoose(Chosen(exports, "run.txt", 2));
    host.chooseMenu(cmd::SaveAs);
    // The first flag stays 1 because the added point is in the text file only, not in the data
    // file.
    EXPECT_EQ(State(), (DocumentState{1, 0, std::string(MainWindow::title) + " - [run.fia]"}));
    EXPECT_EQ(window->document.documentName().str(), "run.fia");
    EXPECT_EQ(CurrentDirectory(), data) << "the data file's folder stays current";
    // The two folders part here: the dialogs will next open in the export folder, while the
    // current directory remains that of the data file.
    EXPECT_EQ(window->settings.options().lastDirectory.str(), exports);
    // Read before the description is edited below, so the expected text is built from the same
    // settings as the export.
    const auto text = ReadFile(JoinPath(exports, "run.txt"));
    EXPECT_EQ(std::string(text.begin(), text.end()),
              TextExportBytes(window->document.points(), window->settings.parameters(),
                              window->settings.timeAxis(), window->settings.currentAxis()));

    // Save writes the data file where it was, never into the text file.
    EditDescription(window->settings,
                    [](ParameterRecord& p) { p.operatorText.set("after the export"); });
    host.chooseMenu(cmd::Save);
    EXPECT_EQ(ReadFile(JoinPath(exports, "run.txt")), text);
    // Reading the file back from the data folder proves where Save wrote; the edited operator text
    // tells the new contents from the first save.
    const DataFileLoad saved = LoadDataFile(JoinPath(data, "run.fia"));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.contents->parameters.operatorText.str(), "after the export");
    // The two requests are the data save and the export, so the last Save showed no dialog.
    EXPECT_EQ(host.common.fileRequests.size(), 2u);
}

TEST_F(FileCommandsTest, SavingShowsItsStateTextAndPutsBackTheOneItFound) {
    const std::string folder = Folder("out");
    RecordRun({Point(1, 1e-6)});
    host.setControlText(status::Activity, "a state text 25 chars ..");
    // Emptied after the text is set, so that the list holds only what the two saves write.
    host.activity.clear();
    WillChoose(Chosen(folder, "run.fia"));
    host.chooseMenu(cmd::SaveAs);
    WillChoose(Chosen(folder, "run.txt", 2));
    host.chooseMenu(cmd::SaveAs);
    // At most 20 characters of the earlier text are kept.
    EXPECT_EQ(host.activity, (std::vector<std::string>{"   Saving", "a state text 25 char",
                                                       "  Writting", "a state text 25 char"}));
}

TEST_F(FileCommandsTest, AFolderTooLongForTheOptionsIsNotRememberedCut) {
    // The temporary directory comes on top of these 70 characters, which makes the whole path too
    // long for the option.
    const std::string deep = Folder(std::string(70, 'd'));
    RecordRun({Point(1, 1e-6)});
    WillChoose(Chosen(deep, "run.fia"));
    host.chooseMenu(cmd::SaveAs);
    // Shows that the save itself succeeded, so the empty option below comes from the length of the
    // path and not from a failed save.
    EXPECT_EQ(State().noFileName, 0);
    // A shortened path would name a different folder, so the option stays empty instead.
    EXPECT_EQ(window->settings.options().lastDirectory.str(), "")
        << "the dialogs open in the current directory, the folder just used";
    EXPECT_EQ(CurrentDirectory(), deep);
}

} // namespace

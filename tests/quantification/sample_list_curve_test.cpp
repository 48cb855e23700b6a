// The sample list dialog's field for the stored curve the list is read against: a file chosen
// with the program's file dialog, named relative to the list's folder as the list's file holds
// it, kept through OK, cleared, and renamed when a list comes from or goes to another folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "injection_run.h"
#include "quantification/sample_list_dialog.h"
#include "support/scripted_dialog.h"
#include "support/temp_dir.h"

namespace {

using namespace quantification;

SampleList LaterList(const std::string& curve) {
    return fixture::ListOf(
        "umol/L",
        {{"C4", SampleType::check, 4.0, false}, {"A", SampleType::sample, std::nullopt, false}},
        curve);
}

struct ChooseCase {
    const char* name;
    std::string folder; // the list's
    std::string chosen;
    std::string named;
};

class ChoosingACurve : public testing::TestWithParam<ChooseCase> {};

TEST_P(ChoosingACurve, IsNamedRelativeToTheListsFolder) {
    const ChooseCase& c = GetParam();
    SampleListDialog dialog(LaterList(""), c.folder);
    ScriptedDialog host;
    const std::filesystem::path chosen(c.chosen);
    host.commonDialogs.fileAnswers.push_back(
        FileDialogResult{c.chosen, chosen.parent_path().string(), chosen.filename().string(), 1});
    const int result = host.run(dialog, [&] {
        EXPECT_EQ(host.text(samplelist::curveField), "");
        host.press(samplelist::curveButton);
        EXPECT_EQ(host.text(samplelist::curveField), c.named);
        host.press(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(host.commonDialogs.fileRequests.size(), 1u);
    const FileDialogRequest& request = host.commonDialogs.fileRequests[0];
    EXPECT_EQ(request.caption, "Choose curve");
    EXPECT_EQ(request.filters.at(0).pattern, "*.curve.json");
    EXPECT_EQ(request.initialDirectory, c.folder);
    SampleList expected = LaterList(c.named);
    EXPECT_EQ(dialog.list(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    SampleListDialog, ChoosingACurve,
    testing::Values(ChooseCase{"BesideTheList", "/lab/runs", "/lab/runs/monday.curve.json",
                               "monday.curve.json"},
                    ChooseCase{"InAFolderBelow", "/lab/runs/", "/lab/runs/curves/monday.curve.json",
                               "curves/monday.curve.json"},
                    ChooseCase{"InAFolderBeside", "/lab/runs", "/lab/curves/monday.curve.json",
                               "../curves/monday.curve.json"},
                    // A run not yet saved has no folder: the list names the file whole.
                    ChooseCase{"RunNotSaved", "", "/lab/curves/monday.curve.json",
                               "/lab/curves/monday.curve.json"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SampleListDialog, TheCurveIsKeptTypedOrClearedAndCancelLeavesIt) {
    // A name with a character the field cannot show comes back whole when left alone.
    const std::string wide = "Montag \xC4\x8C.curve.json";
    const struct {
        const char* name;
        std::function<void(ScriptedDialog&)> script;
        std::string curve;
    } cases[] = {
        {"left alone", [](ScriptedDialog&) {}, wide},
        {"file dialog cancelled",
         [](ScriptedDialog& d) {
             d.commonDialogs.fileAnswers.push_back(std::nullopt);
             d.press(samplelist::curveButton);
         },
         wide},
        {"typed", [](ScriptedDialog& d) { d.type(samplelist::curveField, " tuesday.curve.json "); },
         "tuesday.curve.json"},
        {"cleared", [](ScriptedDialog& d) { d.type(samplelist::curveField, ""); }, ""},
    };
    for (const auto& c : cases) {
        SampleListDialog dialog(LaterList(wide), "/lab/runs");
        ScriptedDialog host;
        const int result = host.run(dialog, [&] {
            EXPECT_EQ(host.text(samplelist::curveField), "Montag ?.curve.json") << c.name;
            c.script(host);
            host.press(IDOK);
        });
        ASSERT_EQ(result, IDOK) << c.name;
        EXPECT_EQ(dialog.list().curve, c.curve) << c.name;
        EXPECT_EQ(dialog.list().rows, LaterList("").rows) << c.name;
    }
    SampleListDialog dialog(LaterList("monday.curve.json"), "/lab/runs");
    ScriptedDialog host;
    const int result = host.run(dialog, [&] {
        host.type(samplelist::curveField, "");
        host.escape();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.list().curve, "monday.curve.json");
}

// A list loaded from another folder names its curve from there; saved into another folder,
// from that one: either way the same file.
TEST(SampleListDialog, ALoadedOrSavedListStillNamesTheSameCurve) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("runs"));
    std::filesystem::create_directory(dir.file("lists"));
    ASSERT_FALSE(SaveSampleList(dir.file("lists/later.csv"), LaterList("monday.curve.json")));
    SampleListDialog dialog(SampleList{}, dir.file("runs"));
    ScriptedDialog host;
    host.commonDialogs.fileAnswers.push_back(
        FileDialogResult{dir.file("lists/later.csv"), dir.file("lists"), "later.csv", 1});
    host.commonDialogs.fileAnswers.push_back(
        FileDialogResult{dir.file("lists/copy.csv"), dir.file("lists"), "copy.csv", 1});
    const int result = host.run(dialog, [&] {
        host.press(samplelist::loadButton);
        EXPECT_EQ(host.text(samplelist::curveField), "../lists/monday.curve.json");
        host.press(samplelist::saveButton);
        host.press(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
    EXPECT_EQ(dialog.list(), LaterList("../lists/monday.curve.json"));
    const SampleListLoad copy = LoadSampleList(dir.file("lists/copy.csv"));
    ASSERT_TRUE(copy.list) << copy.error;
    EXPECT_EQ(*copy.list, LaterList("monday.curve.json"));
}

} // namespace

// Every file the loader refuses, opened through File Open: one message naming the file, and
// the window as the clearing before the dialog left it.
#include "file_fixture.h"

namespace {

using fixtures::Point;

struct Refused {
    std::string name;
    // Puts the refused "damaged.fia" into the folder.
    std::function<void(const TempDir&)> make;
};

std::vector<Refused> RefusedFiles() {
    std::vector<Refused> cases;
    for (const auto& damaged : fixtures::DamagedFiles())
        cases.push_back({damaged.name, [bytes = damaged.bytes](const TempDir& d) {
                             d.write("damaged.fia", bytes());
                         }});
    cases.push_back({"missing (gone since the dialog)", [](const TempDir&) {}});
    cases.push_back({"a folder", [](const TempDir& d) {
                         std::filesystem::create_directory(d.file("damaged.fia"));
                     }});
    return cases;
}

TEST_F(FileCommandsTest, RefusedFilesLeaveTheWindowAsClearingLeftIt) {
    ParameterRecord good = DefaultParameterRecord();
    good.potentialText.set("300 mV");
    good.timeAxisLower.set("20");
    dir.write("good.fia", fixtures::FileBytes({Point(1, 1e-6), Point(2, 2e-6)}, good));

    for (const auto& c : RefusedFiles()) {
        SCOPED_TRACE(c.name);
        // A loaded run first, so that the clearing has something to clear.
        WillChoose(Chosen(dir.path(), "good.fia"));
        host.chooseMenu(cmd::Open);
        ASSERT_EQ(window->document.points().pointCount(), 2u);
        ASSERT_FALSE(window->document.noFileName());
        std::error_code ignored;
        std::filesystem::remove_all(dir.file("damaged.fia"), ignored);
        c.make(dir);
        host.setControlText(status::Time, "2.0 s");
        host.setControlText(status::Points, "2");
        host.messages.clear();
        host.activity.clear();
        window->stopsWithPoints.clear();

        WillChoose(Chosen(dir.path(), "damaged.fia"));
        host.chooseMenu(cmd::Open);

        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text.rfind("damaged.fia: ", 0), 0u) << host.messages[0].text;
        EXPECT_EQ(host.messages[0].caption, MainWindow::title);
        EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
        // As the clearing left it: no points, no name, the time axis from 0 again, the
        // parameters otherwise those of the run before, the state field cleared.
        EXPECT_EQ(State(), (DocumentState{0, 1, MainWindow::title}));
        EXPECT_EQ(window->document.points().pointCount(), 0u);
        ParameterRecord cleared = good;
        cleared.timeAxisLower.set("0");
        EXPECT_EQ(BytesOf(window->settings.parameters()), BytesOf(cleared));
        EXPECT_EQ(window->settings.timeAxis().min.value(), 0.0);
        EXPECT_EQ(host.controlText(status::Potential), "300 mV");
        EXPECT_EQ(host.controlText(status::Time), "");
        EXPECT_EQ(host.controlText(status::Points), "");
        // The Stop before the data go ends any run and clears the activity field first.
        EXPECT_EQ(host.activity, (std::vector<std::string>{"", "  Loading", ""}));
        EXPECT_EQ(window->stopsWithPoints, (std::vector<std::size_t>{2})) << "only the clearing's";
    }
}

TEST_F(FileCommandsTest, ANameLongerThanTheDocumentNameIsRefusedWhole) {
    const std::string name = std::string(80, 'n') + ".fia";
    dir.write(name, fixtures::TwoPointFile());
    WillChoose(Chosen(dir.path(), name));
    host.chooseMenu(cmd::Open);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("longer than the 79 characters"), std::string::npos);
    EXPECT_EQ(State(), (DocumentState{0, 1, MainWindow::title}));
    EXPECT_EQ(window->document.points().pointCount(), 0u);
}

} // namespace

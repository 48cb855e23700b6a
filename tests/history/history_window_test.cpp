// Work > History's window on a store the program's history wrote: runs newest first, the
// search fields, a run's results and audit events, and a run opened only as the file it was
// (a changed or removed file is said, never opened as that run).
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "history/window/windowed_history.h"
#include "quantification/injection_run.h"
#include "quantification/sample_list.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

class HistoryWindowTest : public testing::Test {
protected:
    void SetUp() override {
        history::WriterOptions options;
        options.localPath = dir.file("velmora-history.sqlite");
        recorder = std::make_unique<history::WindowedHistory>(options);
        // Three runs, the middle one with its sample list: saved in this order.
        const std::vector<double> concentrations[] = {{1, 2}, {2, 4, 6, 8, 3, 5}, {5}};
        for (int i = 0; i < 3; ++i) {
            const std::string name = "run" + std::to_string(i + 1) + ".fia";
            dir.write(name, fixture::InjectionRunFile(concentrations[i]));
            if (i == 1) {
                ASSERT_FALSE(quantification::SaveSampleList(
                    dir.file("run2.samples.csv"), fixture::FourStandardsTwoSamplesList()));
            }
            ASSERT_FALSE(
                recorder->RunSaved(dir.file(name), {"simulated rig", "", ""}, nullptr, "run saved")
                    .empty());
            std::this_thread::sleep_for(3ms); // three saved times, one after the other
        }
        ASSERT_TRUE(recorder->writer().WaitUntilWritten(10s));
        ASSERT_TRUE(
            recorder->ShowWindow([this](const std::string& path) { opened.push_back(path); }));
        window = recorder->window();
        ASSERT_NE(window, nullptr);
    }
    template <typename T> T* Child(const char* name) {
        T* child = window->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    std::string Status() { return Child<QLabel>("status")->text().toStdString(); }
    std::string Details() { return Child<QPlainTextEdit>("details")->toPlainText().toStdString(); }
    void Choose(int row) { Child<QTableWidget>("runs")->setCurrentCell(row, 0); }

    TempDir dir;
    std::unique_ptr<history::WindowedHistory> recorder;
    history::HistoryWindow* window = nullptr;
    std::vector<std::string> opened;
};

TEST_F(HistoryWindowTest, ListsTheRunsNewestFirstAndSearchesThem) {
    EXPECT_TRUE(window->isVisible());
    QTableWidget* table = Child<QTableWidget>("runs");
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 6)->text().toStdString(), dir.file("run3.fia"));
    EXPECT_EQ(table->item(2, 6)->text().toStdString(), dir.file("run1.fia"));
    EXPECT_EQ(table->item(1, 2)->text().toStdString(), "6"); // run2's sample rows
    EXPECT_EQ(table->item(0, 7)->text().size(), 64);         // its SHA-256

    struct Case {
        const char* field;
        const char* text;
        std::size_t runs;
    };
    const Case cases[] = {{"sample", "a", 1}, // a row of that name, in any case
                          {"sample", "nobody", 0},
                          {"since", "2000-01-01", 3},
                          {"until", "2000-01-01", 0},
                          {"text", "run1.fia", 1}, // in the path
                          {"method", "no such method", 0}};
    for (const Case& c : cases) {
        for (const char* f : {"sample", "since", "until", "method", "text"})
            Child<QLineEdit>(f)->clear();
        Child<QLineEdit>(c.field)->setText(c.text);
        Child<QPushButton>("search")->click();
        EXPECT_EQ(window->runs().size(), c.runs) << c.field << " " << c.text;
        EXPECT_EQ(table->rowCount(), static_cast<int>(c.runs));
    }
    // A day that is none is said, and the list stays as it was.
    Child<QLineEdit>("method")->clear();
    Child<QLineEdit>("since")->setText("2027-13-45");
    Child<QPushButton>("search")->click();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_NE(Status().find("'2027-13-45' is none"), std::string::npos) << Status();
}

TEST_F(HistoryWindowTest, ARunShowsItsFileCheckSamplesAndAuditEvents) {
    Choose(1);
    const std::string details = Details();
    EXPECT_NE(details.find("File       " + dir.file("run2.fia")), std::string::npos) << details;
    EXPECT_NE(details.find("is the file this run saved"), std::string::npos) << details;
    EXPECT_NE(details.find("Samples (6)"), std::string::npos) << details;
    EXPECT_NE(details.find("  A  sample"), std::string::npos) << details;
    EXPECT_NE(details.find("Instrument simulated rig"), std::string::npos) << details;
    EXPECT_NE(details.find("run saved  event "), std::string::npos) << details;
    EXPECT_NE(details.find(history::LoginName()), std::string::npos) << details;
    EXPECT_TRUE(Child<QPushButton>("open")->isEnabled());
}

TEST_F(HistoryWindowTest, ARunIsOpenedOnlyAsTheFileItWas) {
    // run3 changed after its save, run1 removed; run2 as it was.
    dir.write("run3.fia", fixture::InjectionRunFile({7}));
    std::filesystem::remove(dir.file("run1.fia"));
    Choose(2);
    EXPECT_NE(Status().find("is not there: the file was moved or removed"), std::string::npos)
        << Status();
    window->OpenChosenRun(); // a double click on the row
    EXPECT_FALSE(Child<QPushButton>("open")->isEnabled());
    Choose(0);
    EXPECT_FALSE(Child<QPushButton>("open")->isEnabled());
    EXPECT_NE(Status().find("has changed since this run was saved"), std::string::npos) << Status();
    window->OpenChosenRun();
    EXPECT_NE(Status().find("Not opened."), std::string::npos);
    EXPECT_TRUE(opened.empty());
    Choose(1);
    Child<QPushButton>("open")->click();
    EXPECT_EQ(opened, std::vector<std::string>{dir.file("run2.fia")});
    // Changed between choosing and opening: checked again, not opened.
    dir.write("run2.fia", fixture::InjectionRunFile({9}));
    Child<QPushButton>("open")->click();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_NE(Status().find("has changed"), std::string::npos);
}

} // namespace

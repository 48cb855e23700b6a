// The live peak table of the real program over Qt: a table of the report's columns, with
// each column's unit in its heading, a row per peak, beside the main window and where the
// operator left it the next time; Run, Pause and Stop keys reach the run while it has the
// focus, and Escape closes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

#include <cmath>

#include "framework/command_ids.h"
#include "framework/qt/qt_dialog.h"
#include "framework/qt/qt_program_settings.h"
#include "real_program.h"
#include "support/temp_dir.h"

namespace {

QtDialog* PeakTableWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<QtDialog*>(w);
            dialog && dialog->isVisible() && dialog->windowTitle() == "Peak table")
            return dialog;
    return nullptr;
}

std::vector<std::string> Headings(const QTableWidget& table) {
    std::vector<std::string> headings;
    for (int c = 0; c < table.columnCount(); ++c)
        headings.push_back(table.horizontalHeaderItem(c)->text().toStdString());
    return headings;
}

// Three injections of 0.5 uA at 20, 50 and 80 s, sampled every 0.25 s.
void PutThreePeaks(MainWindow& window) {
    window.document.Clear();
    for (int i = 0; i <= 400; ++i) {
        const double t = i * 0.25;
        double y = 0;
        for (double centre : {20.0, 50.0, 80.0})
            y += 0.5e-6 * std::exp(-std::pow((t - centre) / 1.5, 2));
        window.document.AddMeasuredPoint(DataPoint{Real6::of(t), Real6::of(y)});
    }
    window.peakTable.ShowWholeTable();
}

struct LivePeakTableWindow : testing::Test {
    void SetUp() override { setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1); }
    void TearDown() override { unsetenv("VELMORA_SIM_DIR"); }
    TempDir rig, work;
};

TEST_F(LivePeakTableWindow, IsATableOfColumnsWithUnitsAndARowPerPeak) {
    InDirectory here(work.path());
    RealProgram program;
    PutThreePeaks(program.window());
    program.key(Qt::Key_T); // Work > Peak table
    QtDialog* window = PeakTableWindow();
    ASSERT_NE(window, nullptr) << "T opens the peak table";
    auto* table = qobject_cast<QTableWidget*>(window->control(101));
    ASSERT_NE(table, nullptr) << "the peaks are a table, not a text";
    // The report's columns, each with its unit, as the report's header names them.
    EXPECT_EQ(Headings(*table),
              (std::vector<std::string>{"Peak number", "Time [s]", "Height [uA]", "Area [uC]"}))
        << program.window().peakTable.shownText();
    ASSERT_EQ(table->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(table->item(row, 0)->text().toStdString(), std::to_string(row + 1));
        EXPECT_NEAR(table->item(row, 1)->text().toDouble(), 20.0 + 30 * row, 0.3) << row;
        EXPECT_NEAR(table->item(row, 2)->text().toDouble(), 0.5, 0.01) << row;
    }
    // Every column shows its heading whole: none is squeezed under another.
    for (int c = 0; c < table->columnCount(); ++c)
        EXPECT_GE(table->horizontalHeader()->sectionSize(c),
                  table->fontMetrics().horizontalAdvance(table->horizontalHeaderItem(c)->text()))
            << c;
    // The operator may resize it; the table grows with it.
    const QSize before = table->size();
    window->resize(window->width() + 100, window->height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(table->size(), before + QSize(100, 60));
    // No data: the table empties, its columns stay, and the line above says why.
    program.window().document.Clear();
    program.window().peakTable.ShowWholeTable();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(window->text(102), "No data for analysis");
}

TEST_F(LivePeakTableWindow, RunPauseAndStopKeysWorkWithTheTableFocusedAndEscapeClosesIt) {
    InDirectory here(work.path());
    RealProgram program;
    const auto focusedTable = [&program] {
        program.key(Qt::Key_T);
        QtDialog* window = PeakTableWindow();
        QWidget* table = window ? window->control(101) : nullptr;
        if (table)
            table->setFocus();
        return table;
    };
    QWidget* table = focusedTable();
    ASSERT_NE(table, nullptr);
    QTest::keyClick(table, Qt::Key_R);
    EXPECT_EQ(program.window().acquisition.state(), RunState::Running);
    EXPECT_EQ(program.status(status::Activity), "Measuring");
    // Escape closes the table and does not stop the run (on the main window it is Stop).
    QTest::keyClick(table, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(PeakTableWindow(), nullptr);
    EXPECT_EQ(program.window().acquisition.state(), RunState::Running);

    table = focusedTable();
    ASSERT_NE(table, nullptr);
    const struct {
        Qt::Key key;
        const char* name;
        RunState state;
    } keys[] = {
        {Qt::Key_P, "P", RunState::Paused},
        {Qt::Key_R, "R", RunState::Running},
        {Qt::Key_S, "S", RunState::Idle},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        QTest::keyClick(table, k.key);
        EXPECT_EQ(program.window().acquisition.state(), k.state);
        EXPECT_NE(PeakTableWindow(), nullptr) << "the table stays open";
    }
}

TEST_F(LivePeakTableWindow, OpensBesideTheMainWindowAndWhereItWasLeftNextTime) {
    InDirectory here(work.path());
    QRect left;
    {
        RealProgram program;
        // A main window with room beside it on the screen.
        const QRect screen = program.host().screen()->availableGeometry();
        program.host().setGeometry(screen.x() + 20, screen.y() + 40, 200, 300);
        QApplication::processEvents();
        program.key(Qt::Key_T);
        QtDialog* window = PeakTableWindow();
        ASSERT_NE(window, nullptr);
        const QRect owner = program.host().frameGeometry();
        if (owner.right() + 8 + window->width() <= screen.right()) {
            EXPECT_FALSE(window->geometry().intersects(owner)) << "not over the main window";
            EXPECT_GT(window->x(), owner.right());
        } else {
            ADD_FAILURE() << "the test's screen has no room beside a main window of "
                          << owner.width() << " px";
        }
        // Moved and resized by the operator, then closed.
        window->setGeometry(screen.x() + 30, screen.y() + 50, 500, 260);
        left = window->geometry();
        window->close();
        QApplication::processEvents();
    }
    EXPECT_EQ(QtProgramSettings(work.path()).value("windows/peakTable"),
              std::to_string(left.x()) + "," + std::to_string(left.y()) + "," +
                  std::to_string(left.width()) + "," + std::to_string(left.height()));
    RealProgram again;
    again.key(Qt::Key_T);
    QtDialog* window = PeakTableWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), left);
}

} // namespace

// The real main window over Qt on the offscreen platform: the status strip's frames and
// fields and the tool buttons are widgets at their pixels, and the keys reach the commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "app/main_window.h"
#include "framework/qt/black_frame.h"
#include "framework/qt/help_window.h"
#include "framework/qt/qt_window_host.h"
#include "support/recording_instruments.h"
#include "support/temp_dir.h"

namespace {

QRect XYWH(int x, int y, int w, int h) {
    return QRect(x, y, w, h);
}

// The main window built, set up and shown over Qt, as main() does.
struct ShownWindow {
    ShownWindow() : window(host, modules, dir.path()) {
        host.attach(&window);
        window.SetupWindow();
        host.show();
        QApplication::processEvents();
    }
    TempDir dir;
    RecordingInstruments modules;
    QtWindowHost host{"Velmora"};
    MainWindow window;
};

TEST(WindowGeometry, StatusStripAndButtonsAreWidgetsAtTheirPixels) {
    ShownWindow shown;
    QtWindowHost& host = shown.host;

    const std::vector<std::pair<int, QRect>> fields = {
        {901, XYWH(10, 3, 75, 18)},  {902, XYWH(100, 3, 65, 18)}, {903, XYWH(180, 3, 65, 18)},
        {904, XYWH(260, 3, 65, 18)}, {905, XYWH(340, 3, 48, 18)}, {906, XYWH(400, 3, 200, 18)},
    };
    for (const auto& [id, rect] : fields) {
        auto* label = qobject_cast<QLabel*>(host.control(id));
        ASSERT_NE(label, nullptr) << id;
        EXPECT_EQ(label->geometry(), rect) << id;
        EXPECT_TRUE(label->isVisible()) << id;
    }
    EXPECT_EQ(qobject_cast<QLabel*>(host.control(902))->text(), "100 mV");

    std::vector<QRect> frames;
    // BlackFrame has no meta-object of its own, so it is told apart by its C++ type.
    for (auto* w : host.clientArea()->findChildren<QWidget*>())
        if (dynamic_cast<BlackFrame*>(w))
            frames.push_back(w->geometry());
    std::sort(frames.begin(), frames.end(),
              [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    const std::vector<QRect> expectedFrames = {
        XYWH(-1, -1, 92, 24),  XYWH(90, -1, 81, 24),  XYWH(170, -1, 81, 24),
        XYWH(250, -1, 81, 24), XYWH(330, -1, 61, 24), XYWH(390, -1, 900, 24),
    };
    EXPECT_EQ(frames, expectedFrames);

    const std::vector<std::tuple<int, QString, int>> buttons = {
        {201, "&Run", 0},    {202, "&Pause", 60},  {203, "&Stop", 120},
        {204, "&Meas", 180}, {205, "&Descr", 240}, {102, "Open", 300},
        {103, "Save", 360},  {106, "Print", 420},  {107, "Report", 480},
    };
    for (const auto& [id, text, x] : buttons) {
        auto* button = qobject_cast<QPushButton*>(host.control(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->geometry(), XYWH(x, 22, 61, 25)) << id;
        EXPECT_EQ(button->text(), text) << id;
        EXPECT_FALSE(button->isDefault()) << id;
    }
}

// F1 opens the program's help through MAIN_ACCEL, also while a tool button has the focus.
TEST(WindowGeometry, PlainKeysReachTheirCommandsOnTheRealWindow) {
    ShownWindow shown;
    auto helpShown = [] { return HelpWindow::current() && HelpWindow::current()->isVisible(); };
    ASSERT_FALSE(helpShown());
    QTest::keyClick(shown.host.clientArea(), Qt::Key_F1);
    EXPECT_TRUE(helpShown());
    HelpWindow::closeAll();
    ASSERT_FALSE(helpShown());
    QTest::keyClick(shown.host.control(201), Qt::Key_F1);
    EXPECT_TRUE(helpShown());
    HelpWindow::closeAll();
}

} // namespace

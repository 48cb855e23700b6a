// Help asked for from a modal dialog, on the real window layer: the help window opens in
// front of the dialog at the dialog's page and takes the mouse and the keys while the dialog
// waits; it stays open when the dialog closes, and Escape closes it.
//
// The events go in through the window system's entry (QTest on the QWindow), where a window
// blocked by a modal dialog would lose them.
#include <QApplication>
#include <QImageReader>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "framework/qt/help_window.h"
#include "framework/qt/qt_common_dialogs.h"
#include "framework/qt/qt_dialog.h"

namespace {

constexpr int helpButton = 112;

// The report's template with its Help button asking for the report's page, as the report
// dialog asks.
class HelpAskingDialog : public Dialog {
public:
    std::string templateName() const override { return "REPORT"; }
    void command(DialogHost& host, int id, Notification n) override {
        if (id == helpButton && n == Notification::Clicked)
            host.common().showHelpPage("report.html");
        else
            Dialog::command(host, id, n);
    }
};

// A click at the middle of a widget, sent to its window as the window system sends it.
void ClickThroughTheWindow(QWidget* widget) {
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

class HelpFromADialog : public testing::Test {
protected:
    void SetUp() override {
        mainWindow.resize(600, 400);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    }
    void TearDown() override {
        QtCommonDialogs::closeHelp();
        QTest::qWait(0);
    }
    // Runs the dialog, presses its Help button once it is open, then `act` while it is
    // still open; the dialog is then closed with Escape.
    void WithHelpFromTheDialog(const std::function<void(QDialog&, HelpWindow&)>& act) {
        HelpAskingDialog logic;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<QtDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            ClickThroughTheWindow(dialog->control(helpButton));
            HelpWindow* help = HelpWindow::current();
            if (help)
                act(*dialog, *help);
            else
                ADD_FAILURE() << "the Help button opened no help window";
            dialog->reject();
        });
        RunTemplateDialog(&mainWindow, logic);
    }

    QWidget mainWindow;
};

TEST_F(HelpFromADialog, OpensInFrontAtTheDialogsPageAndTakesInputWhileTheDialogWaits) {
    WithHelpFromTheDialog([](QDialog& dialog, HelpWindow& help) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        EXPECT_TRUE(help.isVisible());
        EXPECT_EQ(help.browser()->source(), QUrl("qrc:/help/report.html"));
        // Kept in front of the dialog by the window system, which the dialog still holds.
        EXPECT_EQ(help.windowHandle()->transientParent(), dialog.windowHandle());
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);

        // Scrolling with the keys.
        help.resize(420, 220);
        QTest::qWait(0);
        QScrollBar* scroll = help.browser()->verticalScrollBar();
        ASSERT_GT(scroll->maximum(), 0);
        scroll->setValue(0);
        QTest::keyClick(help.windowHandle(), Qt::Key_PageDown);
        EXPECT_GT(scroll->value(), 0);

        // Home, then Back, with the mouse.
        ClickThroughTheWindow(help.homeButton());
        EXPECT_EQ(help.browser()->source(), QUrl("qrc:/help/index.html"));
        ASSERT_TRUE(help.backButton()->isEnabled());
        ClickThroughTheWindow(help.backButton());
        EXPECT_EQ(help.browser()->source(), QUrl("qrc:/help/report.html"));
        EXPECT_TRUE(help.forwardButton()->isEnabled());
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
    });
    // The dialog has gone; the help stays, now in front of the main window.
    HelpWindow* help = HelpWindow::current();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->browser()->source(), QUrl("qrc:/help/report.html"));
    EXPECT_EQ(help->windowHandle()->transientParent(), mainWindow.windowHandle());
}

TEST_F(HelpFromADialog, EscapeClosesTheHelpAndLeavesTheDialogOpen) {
    WithHelpFromTheDialog([](QDialog& dialog, HelpWindow& help) {
        QPointer<HelpWindow> watched(&help);
        QTest::keyClick(help.windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(watched.isNull() || !watched->isVisible());
        EXPECT_TRUE(dialog.isVisible());
    });
}

// The widths the pictures of the page are laid out at.
std::vector<qreal> PictureWidths(QTextBrowser* browser) {
    std::vector<qreal> widths;
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                widths.push_back(it.fragment().charFormat().toImageFormat().width());
    return widths;
}

TEST_F(HelpFromADialog, PicturesWiderThanTheWindowShrinkToItsWidth) {
    WithHelpFromTheDialog([](QDialog&, HelpWindow& help) {
        // As it opens, the report's picture is narrower than the window: its own size.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        const QSize natural = QImageReader(":/help/images/REPORT.png").size();
        ASSERT_LT(natural.width(), help.browser()->viewport()->width());
        EXPECT_EQ(PictureWidths(help.browser()), std::vector<qreal>{qreal(natural.width())});

        help.resize(300, 400);
        QTest::qWait(0);
        // The document is laid out no wider than its view: no picture sticks out.
        const qreal room = help.browser()->viewport()->width();
        EXPECT_LE(help.browser()->document()->idealWidth(), room + 1);
        EXPECT_EQ(help.browser()->horizontalScrollBar()->maximum(), 0);
    });
}

} // namespace

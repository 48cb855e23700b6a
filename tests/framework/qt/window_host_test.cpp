// The main window over Qt, as the program's MainWindow sees it.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/qt/image_draw_context.h"
#include "framework/qt/qt_common_dialogs.h"
#include "framework/qt/qt_convert.h"
#include "framework/qt/qt_print_job.h"
#include "framework/qt/qt_window_host.h"

namespace {

// A client that records what reaches it and paints its background red.
class RecordingClient : public WindowClient {
public:
    void dispatch(const Event& e) override { events.push_back(e); }
    // The whole device is filled, so a pixel that is red afterwards was reached by a paint, and
    // one that is not was drawn on later.
    void paint(DrawContext& dc) override {
        ++paints;
        const Size s = dc.deviceSize();
        dc.fillRect({0, 0, s.width, s.height}, {255, 0, 0});
    }
    // The window goes only through destroyWindow(), called from inside the request. Without
    // consent nothing happens here and the window has to stay open. `host` must be set before a
    // request with consent arrives.
    void closeRequested() override {
        ++closeRequests;
        if (agreeToClose)
            host->destroyWindow();
    }
    // The numbers of the Command events in order of arrival. A click on a button arrives as a
    // Control event and is not among them.
    std::vector<int> commands() const {
        std::vector<int> c;
        for (const Event& e : events)
            if (e.kind == EventKind::Command)
                c.push_back(e.number);
        return c;
    }
    // The messages of one type, oldest first: front() is the first that came since the events were
    // last cleared, back() the latest.
    std::vector<Event> messages(Message m) const {
        std::vector<Event> found;
        for (const Event& e : events)
            if (e.kind == EventKind::Message && e.number == int(m))
                found.push_back(e);
        return found;
    }
    std::vector<Event> events;
    int paints = 0, closeRequests = 0;
    bool agreeToClose = false;
    WindowHost* host = nullptr;
};

// The client is attached before the window is shown, so that what showing it sends is recorded
// too. The tests therefore start with events and perhaps paints already there, and clear or reset
// what they are about to count.
class WindowHostTest : public testing::Test {
protected:
    void SetUp() override {
        host.attach(&client);
        client.host = &host;
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, 2000));
    }
    // Finds an item by the exact texts of its popup and itself, with the ampersands and the
    // padding spaces. It returns null when there is none, which the tests also use to show that an
    // item has gone. Look an item up again after the menu model has changed rather than keep the
    // pointer.
    QAction* item(const QString& popup, const QString& text) {
        for (QAction* top : host.menuBar()->actions())
            if (top->text() == popup && top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->text() == text)
                        return a;
        return nullptr;
    }
    QtWindowHost host{"Velmora"};
    RecordingClient client;
};

TEST_F(WindowHostTest, MenuBarShowsTheMenuResource) {
    QStringList popups;
    for (QAction* a : host.menuBar()->actions())
        popups << a->text();
    EXPECT_EQ(popups,
              QStringList({"&File", "&Work", "&Range", "&Options", "&Methods", "&Setup", "&Help"}));
    QAction* run = item("&Work", "&Run              R");
    ASSERT_NE(run, nullptr);
    run->trigger();
    // Triggering the item sends its number from the menu resource, once.
    EXPECT_EQ(client.commands(), std::vector<int>{201});
}

TEST_F(WindowHostTest, MenuBarFollowsEveryChangeOfTheModel) {
    // The model is changed by item number and the menu bar is then read by text, with no refresh
    // call between: the host has to carry over each change itself.
    Menu& menu = host.menu();
    ASSERT_TRUE(menu.check(402, true));
    ASSERT_TRUE(menu.gray(601, true));
    ASSERT_TRUE(menu.setText(519, "Glucose"));
    EXPECT_TRUE(item("&Options", "&3 electrodes")->isChecked());
    EXPECT_FALSE(item("&Options", "&2 electrodes")->isChecked());
    EXPECT_FALSE(item("&Setup", "&Potential calibration")->isEnabled());
    ASSERT_NE(item("&Methods", "Glucose"), nullptr);

    // The new item 518 goes in front of 519, so Lactate comes before Glucose.
    ASSERT_TRUE(menu.insertBefore(519, 518, "Lactate"));
    ASSERT_TRUE(menu.remove(403));
    QStringList methods;
    // An action's parent is the menu that holds it, which gives the popup's items in order. The
    // empty text in the expected list is the separator.
    for (QAction* a : qobject_cast<QMenu*>(item("&Methods", "Glucose")->parent())->actions())
        methods << a->text();
    EXPECT_EQ(methods, QStringList({"&Insert method", "&Delete method", "", "Lactate", "Glucose"}));
    EXPECT_EQ(item("&Options", "&4 electrodes"), nullptr);

    item("&Methods", "Lactate")->trigger();
    EXPECT_EQ(client.commands(), std::vector<int>{518});
    // Taking the mark and the graying away has to show as well, not only setting them.
    menu.check(402, false);
    menu.gray(601, false);
    EXPECT_FALSE(item("&Options", "&3 electrodes")->isChecked());
    EXPECT_TRUE(item("&Setup", "&Potential calibration")->isEnabled());
}

TEST_F(WindowHostTest, TriggeringAnItemDoesNotMarkItUnlessTheModelDoes) {
    QAction* pause = item("&Options", "&Electr off if pause");
    // A checkable QAction flips its own mark when triggered. This client only records the command
    // and leaves the model alone, so the item has to be unmarked again afterwards.
    pause->trigger();
    EXPECT_FALSE(pause->isChecked());
    // A command that changes the menu while its own item is being triggered.
    host.menu().check(404, true);
    // The other direction: the model has the mark now, and triggering must not take it off. The
    // item is looked up anew because the model has changed since `pause` was found.
    item("&Options", "&Electr off if pause")->trigger();
    EXPECT_TRUE(item("&Options", "&Electr off if pause")->isChecked());
}

// The keys go to the focused button or to the client area, and both ways have to end in the
// accelerator table. Of the six keys four are commands: R gives 201, S and Escape both 203, F2
// 102; Ctrl+R and Q add nothing.
TEST_F(WindowHostTest, PlainKeysReachTheirCommandsEvenWithAButtonFocused) {
    host.createButton(201, {0, 22, 61, 47}, "&Run");
    host.createButton(203, {120, 22, 181, 47}, "&Stop");
    auto* run = qobject_cast<QPushButton*>(host.control(201));
    ASSERT_NE(run, nullptr);
    run->setFocus();
    QTest::keyClick(run, Qt::Key_R);
    QTest::keyClick(run, Qt::Key_S); // the Stop button's letter, on the Run button
    QTest::keyClick(run, Qt::Key_Escape);
    QTest::keyClick(host.clientArea(), Qt::Key_F2);
    QTest::keyClick(host.clientArea(), Qt::Key_R, Qt::ControlModifier); // not a plain key
    QTest::keyClick(host.clientArea(), Qt::Key_Q);                      // no accelerator
    EXPECT_EQ(client.commands(), (std::vector<int>{201, 203, 203, 102}));
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_FALSE(client.events.empty());
    // The mouse click carries the same number 201 as the R key but comes as a Control event, so a
    // client can tell the button from the accelerator.
    EXPECT_EQ(client.events.back().kind, EventKind::Control);
    EXPECT_EQ(client.events.back().number, 201);
}

TEST_F(WindowHostTest, ControlsSitAtTheirClientPixels) {
    host.createFrame({-1, -1, 91, 23});
    host.createStatic(901, {10, 3, 85, 21}, "");
    host.setControlText(901, "Measuring");
    EXPECT_EQ(host.controlText(901), "Measuring");
    // The rectangle is given as left, top, right, bottom, with right and bottom outside it: {10,
    // 3, 85, 21} is 85 - 10 = 75 wide and 21 - 3 = 18 high.
    EXPECT_EQ(host.control(901)->geometry(), QRect(10, 3, 75, 18));
    // The text is a child of the client area and not of the frame drawn round it, so its position
    // counts from the client's corner.
    EXPECT_EQ(host.control(901)->parentWidget(), host.clientArea());
    EXPECT_GE(host.clientArea()->y(), host.menuBar()->height()); // below the menu bar
    host.setControlToolTip(901, "Activity");
    EXPECT_EQ(host.control(901)->toolTip(), "Activity");
}

// Zero is a timer number like another. Setting a running timer replaces its interval instead of
// adding a second timer, and the ticks carry the number.
TEST_F(WindowHostTest, TimersTickByNumberAndSettingAgainReArms) {
    host.setTimer(0, 20);
    host.setTimer(0, 5); // running: re-armed at the new interval
    EXPECT_EQ(host.timerInterval(0), 5);
    QTRY_VERIFY_WITH_TIMEOUT(client.messages(Message::Timer).size() >= 3, 3000);
    EXPECT_EQ(client.messages(Message::Timer).front().timerId, 0);
    host.killTimer(0);
    EXPECT_FALSE(host.timerActive(0));
    // Counted after the timer is killed; the 30 ms that follow would have room for about six more
    // ticks at 5 ms.
    const auto ticks = client.messages(Message::Timer).size();
    QTest::qWait(30);
    EXPECT_EQ(client.messages(Message::Timer).size(), ticks);
}

TEST_F(WindowHostTest, ResizeSendsTheSizeThenPaintsTheWholeImage) {
    host.resize(640, 480);
    // Lets the first size settle, so that its paints are over before the counter is set to zero
    // and the next resize is counted alone.
    QTRY_VERIFY_WITH_TIMEOUT(client.paints > 0 && host.clientSize().width == 640, 2000);
    client.paints = 0;
    host.resize(700, 500);
    QTRY_COMPARE_WITH_TIMEOUT(client.paints, 1, 2000);
    const auto sizes = client.messages(Message::Size);
    ASSERT_FALSE(sizes.empty());
    // A size message carries width and height in x and y. They are compared with the client size
    // and not with 700 by 500, because the menu bar takes part of the window's height.
    EXPECT_EQ(sizes.back().x, host.clientSize().width);
    EXPECT_EQ(sizes.back().y, host.clientSize().height);
    const QImage& image = host.backingImage();
    EXPECT_EQ(image.size(), QSize(host.clientSize().width, host.clientSize().height));
    // The last pixel at the bottom right is red only if the paint came after the image had taken
    // its new size.
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(255, 0, 0));
}

// A client that paints only a small square, as the graph paints only its own parts.
class CornerClient : public RecordingClient {
public:
    void paint(DrawContext& dc) override {
        ++paints;
        dc.fillRect({0, 0, 10, 10}, {0, 0, 255});
    }
};

// Red is drawn over the window behind the client's back, then a resize asks for a paint. The
// client paints just its 10 by 10 square, so red left anywhere else would mean that the old
// picture was kept instead of being erased to the window colour.
TEST(WindowHostPaint, APaintRequestStartsFromAnErasedClientArea) {
    QtWindowHost host("Velmora");
    CornerClient client;
    host.attach(&client);
    host.show();
    host.resize(640, 480);
    QTRY_VERIFY_WITH_TIMEOUT(client.paints > 0 && host.clientSize().width == 640, 2000);
    {
        auto dc = host.windowDC(); // something drawn all over the window
        dc->fillRect({0, 0, 640, 480}, {255, 0, 0});
    }
    client.paints = 0;
    // The window gets smaller, so the whole new client area lies where red was drawn before.
    host.resize(600, 460);
    QTRY_COMPARE_WITH_TIMEOUT(client.paints, 1, 2000);
    const QImage& image = host.backingImage();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 0, 255));
    const QColor window(colors::window.red, colors::window.green, colors::window.blue);
    EXPECT_EQ(image.pixelColor(300, 200), window);
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), window);
}

TEST_F(WindowHostTest, DrawingOnTheWindowLandsInTheBackingImageWithoutAPaint) {
    QTRY_VERIFY_WITH_TIMEOUT(client.paints > 0, 2000);
    client.paints = 0;
    {
        // The context lives in a block of its own, so drawing has ended before the image is read.
        auto dc = host.windowDC();
        dc->setPen(PenStyle::Solid, 1, colors::black);
        dc->moveTo(10, 100);
        dc->lineTo(20, 100);
        dc->invertRect({30, 100, 31, 101});
    }
    QTest::qWait(20);
    EXPECT_EQ(host.backingImage().pixelColor(10, 100), QColor(0, 0, 0));
    // A line stops before its end point: from 10 to 20 the pixels 10 to 19 are black, and 20 keeps
    // the red of the background.
    EXPECT_EQ(host.backingImage().pixelColor(20, 100), QColor(255, 0, 0));
    // The inverted rectangle is the single pixel (30, 100): red (255, 0, 0) turns into (0, 255,
    // 255).
    EXPECT_EQ(host.backingImage().pixelColor(30, 100), QColor(0, 255, 255));
    EXPECT_EQ(client.paints, 0); // showing it is not a paint request
}

TEST_F(WindowHostTest, MouseMessagesCarryClientPositionAndModifiers) {
    QWidget* area = host.clientArea();
    QTest::mousePress(area, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 60));
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    QTest::mousePress(area, Qt::RightButton, Qt::ControlModifier, QPoint(70, 80));
    // Released one pixel away from the press, to show that the message carries the position of the
    // release.
    QTest::mouseRelease(area, Qt::RightButton, Qt::NoModifier, QPoint(71, 81));
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    const auto left = client.messages(Message::LeftButtonDown);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front().x, 50);
    EXPECT_EQ(left.front().y, 60);
    // The modifiers belong to each message: the left press has Shift alone, the right press
    // Control.
    EXPECT_TRUE(left.front().shift);
    EXPECT_FALSE(left.front().control);
    const auto right = client.messages(Message::RightButtonDown);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_TRUE(right.front().control);
    const auto up = client.messages(Message::RightButtonUp);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up.front().x, 71);
    const auto dbl = client.messages(Message::LeftButtonDoubleClick);
    ASSERT_EQ(dbl.size(), 1u);
    EXPECT_EQ(dbl.front().x, 5);
}

TEST_F(WindowHostTest, CloseBoxAsksTheClientAndClosesOnlyWhenItAgrees) {
    // Closing is a question each time: the first request is refused and the window stays, the
    // second is granted and the client destroys it from inside the request.
    host.close();
    EXPECT_EQ(client.closeRequests, 1);
    EXPECT_TRUE(host.isVisible());
    client.agreeToClose = true;
    host.close();
    EXPECT_EQ(client.closeRequests, 2);
    EXPECT_FALSE(host.isVisible());
}

TEST_F(WindowHostTest, MessageBoxAnswersWithTheButtonPressed) {
    struct Case {
        MessageButtons buttons;
        QMessageBox::StandardButton press;
        int answer;
    };
    for (const Case& c : {Case{MessageButtons::YesNoCancel, QMessageBox::No, IDNO},
                          Case{MessageButtons::YesNoCancel, QMessageBox::Cancel, IDCANCEL},
                          Case{MessageButtons::YesNo, QMessageBox::Yes, IDYES},
                          Case{MessageButtons::Ok, QMessageBox::Ok, IDOK}}) {
        QString caption;
        // messageBox() returns only when the box is answered, so the click is queued beforehand
        // and runs in the box's own event loop. The captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            box->button(c.press)->click();
        });
        EXPECT_EQ(host.messageBox("Data not saved. Save the file?", "Velmora",
                                  MessageIcon::Exclamation, c.buttons),
                  c.answer);
        EXPECT_EQ(caption, "Velmora");
    }
}

TEST_F(WindowHostTest, ResourcesAreFoundByTheirNames) {
    EXPECT_NE(host.loadResource("MENU_1").find("POPUP \"&File\""), std::string::npos);
    EXPECT_NE(host.loadResource("MAIN_ACCEL").find("R, 201"), std::string::npos);
    EXPECT_NE(host.loadResource("TEST_DIALOG").find("\"caption\""), std::string::npos);
    // An unknown name gives an empty text and not an error, so a caller has to check for it.
    EXPECT_EQ(host.loadResource("NO_SUCH_RESOURCE"), "");
    EXPECT_FALSE(host.windowIcon().isNull());
}

TEST(QtPrintJob, WritesARealPdfFileOnlyWhenTheDocumentIsComplete) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/graph.pdf").toStdString();
    QtCommonDialogs dialogs(nullptr);
    PrintRequest request;
    request.outputFile = path;
    // The order of a job is startDocument, then drawing on page(), newPage for each further page,
    // and endDocument, which puts the file in place.
    auto job = dialogs.printDialog(request); // with an output file: no dialog
    ASSERT_TRUE(job);
    ASSERT_TRUE(job->startDocument("Velmora graph")) << job->errorText();
    DrawContext& page = job->page();
    EXPECT_GE(page.dpiX(), 300);
    page.setPen(PenStyle::Dash, 1, colors::black);
    page.moveTo(100, 100);
    page.lineTo(2000, 1500);
    page.opaqueTextBox({100, 1600, 2000, 1700}, "Peak 1  12.3 s", TextAlign::Left);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path))); // not before it is complete
    ASSERT_TRUE(job->newPage());
    ASSERT_TRUE(job->endDocument()) << job->errorText();
    QFile pdf(QString::fromStdString(path));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The page begun by startDocument and the one from newPage make two; the second is left empty.
    EXPECT_TRUE(bytes.contains("/Count 2")); // two pages
}

TEST(QtPrintJob, AnAbortedOrUnwritableJobLeavesNoFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/aborted.pdf";
    auto job = QtPrintJob::pdf(path.toStdString());
    ASSERT_TRUE(job->startDocument("x"));
    // After an abort nothing may remain, neither under the final name nor with ".part" added to
    // it, and the error text gives the reason.
    job->abortDocument();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + ".part"));
    EXPECT_EQ(job->errorText(), "Printing Terminated by User");

    auto nowhere = QtPrintJob::pdf((dir.path() + "/no/such/folder/x.pdf").toStdString());
    // A folder that does not exist is noticed when the document starts, before anything is drawn.
    EXPECT_FALSE(nowhere->startDocument("x"));
    EXPECT_NE(nowhere->errorText().find("Cannot write the file"), std::string::npos);
}

} // namespace

namespace {

// With no activation message recorded it answers Inactive. After a clear, waiting for one of the
// other values therefore waits for a real message, while waiting for Inactive would succeed at
// once.
Activation LastActivation(const RecordingClient& client) {
    const auto all = client.messages(Message::Activate);
    return all.empty() ? Activation::Inactive : all.back().activation;
}

// Activation by the program (or the keyboard) and by a click on the window are told apart.
TEST_F(WindowHostTest, ActivationTellsAClickFromTheKeyboard) {
    QWidget other;
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 2000));
    other.activateWindow();
    // The host must have lost the activation before the events are cleared, otherwise activating
    // it again would change nothing and send no message.
    QTRY_VERIFY_WITH_TIMEOUT(!host.isActiveWindow(), 2000);
    client.events.clear();
    host.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(LastActivation(client), Activation::ByKeyboardOrProgram, 2000);

    other.activateWindow();
    // The events are not cleared before this wait: the last activation recorded is still the one
    // by the program, so only a real Inactive message can end it.
    QTRY_COMPARE_WITH_TIMEOUT(LastActivation(client), Activation::Inactive, 2000);
    client.events.clear();
    // The press that activates it comes with the activation, before or after it.
    host.activateWindow();
    QTest::mousePress(host.clientArea(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 200));
    QTest::mouseRelease(host.clientArea(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 200));
    // The activation and the press have to be joined into one message, ByClick, and not reported
    // as two. The clear above makes the count start at zero.
    QTRY_COMPARE_WITH_TIMEOUT(client.messages(Message::Activate).size(), 1u, 2000);
    EXPECT_EQ(LastActivation(client), Activation::ByClick);
    QTest::qWait(150); // nothing more comes when the wait for a click would have ended
    EXPECT_EQ(client.messages(Message::Activate).size(), 1u);
}

} // namespace

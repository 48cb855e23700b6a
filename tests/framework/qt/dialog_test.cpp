// Dialogs built from their templates, driven through the real QDialog.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/qt/dialog_template.h"
#include "framework/qt/qt_convert.h"
#include "framework/qt/qt_dialog.h"

namespace {

// The logic of the test template: the name must not be empty; OK keeps what was entered.
class TestDialog : public Dialog {
public:
    // The name selects the template, whose control ids (1, 101, 201, 202, 301, 401, 501, 601) the
    // methods below and the tests use as bare numbers. Renumbering a control there means changing
    // it here too.
    std::string templateName() const override { return "TEST_DIALOG"; }
    // Runs before the tests act on the dialog, so they find this state on screen. What it writes
    // through the host must not come back as Changed notifications; the keystroke count in the
    // first test depends on that.
    void setup(DialogHost& host) override {
        host.setText(101, "start");
        host.setChecked(202, true);
        // The list is emptied first so that the positions below are certain: "one" is 0, "two" is
        // 1, "three" is 2.
        host.clearList(401);
        for (const char* item : {"one", "two", "three"})
            host.addListItem(401, item);
        // Selecting comes after adding, because position 1 ("two") must exist by then. The first
        // test expects this choice back from ok().
        host.setListSelection(401, 1);
        host.setTimer(7, 10);
    }
    // Each notification is recorded before anything acts on it, so a refused OK still shows up in
    // the list. All of them, 301 included, then go on to the base class, whose own handling must
    // not be lost.
    void command(DialogHost& host, int id, Notification n) override {
        notifications.push_back({id, n});
        // The box has already changed when the click arrives, so isChecked() gives the new state:
        // one click on the unticked box writes "stop on".
        if (id == 301 && n == Notification::Clicked)
            host.setText(601, host.isChecked(301) ? "stop on" : "stop off");
        Dialog::command(host, id, n);
    }
    // The name is stored before it is tested, so a refusal leaves it empty and keeps the defaults
    // of calculated and choice. Returning false holds the dialog open; after true, the tests read
    // these fields once the dialog is gone.
    bool ok(DialogHost& host) override {
        name = host.text(101);
        if (name.empty())
            return false;
        calculated = host.isChecked(202);
        choice = host.listSelection(401);
        return true;
    }
    void timer(DialogHost& host, int id) override {
        ++ticks;
        // Killing the timer from inside its own tick must stop it at once: the test expects the
        // count to be exactly 3 after the dialog has closed.
        if (ticks == 3)
            host.killTimer(id);
    }
    void paint(DialogHost&, int id, DrawContext& dc) override {
        painted = id;
        dc.fillRect({0, 0, 60, 30}, {0, 128, 0});
    }

    // Kept in order of arrival, since one test looks at the first entry.
    std::vector<std::pair<int, Notification>> notifications;
    std::string name;
    bool calculated = false;
    // -2 is not a position in the list, so it cannot be mistaken for a choice that ok() stored.
    int choice = -2;
    int ticks = 0;
    int painted = 0;
};

// Acts inside the running dialog once it is shown; the test never waits for a person.
void WhenOpen(std::function<void(QtDialog&)> act) {
    // Must be called before RunTemplateDialog, which blocks: the zero timer fires only when the
    // dialog's own event loop runs. By then this function has returned, so act is captured by
    // value. The action has to end the dialog itself, by OK, Escape, close or reject, or the run
    // does not return.
    QTimer::singleShot(0, [act] {
        // The cast gives null both when no modal widget is open and when it is of another class,
        // so the one check below covers the two cases.
        auto* dialog = dynamic_cast<QtDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

TEST(TemplateDialog, TypedTextReachesOkAndEndsWithOk) {
    TestDialog logic;
    WhenOpen([](QtDialog& d) {
        auto* edit = qobject_cast<QLineEdit*>(d.control(101));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "start");
        // Selecting "start" makes the first key replace it. Otherwise its 5 letters would count
        // towards the limit of 8.
        edit->selectAll();
        QTest::keyClicks(edit, "5 min and more"); // longer than its limit of 8
        QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    EXPECT_EQ(RunTemplateDialog(nullptr, logic), IDOK);
    EXPECT_EQ(logic.name, "5 min an");
    EXPECT_TRUE(logic.calculated);
    EXPECT_EQ(logic.choice, 1);
    // Of the 14 characters typed, 8 fit and 6 are refused. The first one replaces the selected
    // text and still counts as a single change.
    const auto changed = std::count_if(logic.notifications.begin(), logic.notifications.end(),
                                       [](auto& n) { return n.first == 101; });
    EXPECT_EQ(changed, 8); // one Changed per accepted keystroke, none for the logic's text
}

TEST(TemplateDialog, EscapeAndTheCloseBoxGiveCancel) {
    for (bool closeBox : {false, true}) {
        TestDialog logic;
        WhenOpen([closeBox](QtDialog& d) {
            if (closeBox)
                d.close();
            else
                QTest::keyClick(d.control(101), Qt::Key_Escape);
        });
        EXPECT_EQ(RunTemplateDialog(nullptr, logic), IDCANCEL) << closeBox;
        // Neither way out may pass through ok(), which would have stored "start" here.
        EXPECT_TRUE(logic.name.empty());
    }
}

TEST(TemplateDialog, OkRefusedByTheLogicKeepsTheDialogOpen) {
    TestDialog logic;
    WhenOpen([](QtDialog& d) {
        qobject_cast<QLineEdit*>(d.control(101))->clear();
        QTest::keyClick(d.control(101), Qt::Key_Return); // the default button
        // This is checked while the dialog is still running; the Escape that follows is what lets
        // the run return.
        EXPECT_FALSE(d.ended());
        QTest::keyClick(d.control(101), Qt::Key_Escape);
    });
    EXPECT_EQ(RunTemplateDialog(nullptr, logic), IDCANCEL);
    ASSERT_FALSE(logic.notifications.empty());
    // With OK as the very first entry, neither the text from setup() nor the clear() by program
    // was reported as an edit. Only typing is.
    EXPECT_EQ(logic.notifications.front(), std::make_pair(IDOK, Notification::Clicked));
}

TEST(TemplateDialog, RadiosChecksListsTimersAndCustomControls) {
    TestDialog logic;
    // logic can be captured by reference because it outlives the run, which returns only after
    // this action has finished.
    WhenOpen([&logic](QtDialog& d) {
        QTest::mouseClick(d.control(201), Qt::LeftButton);
        EXPECT_TRUE(d.isChecked(201));
        EXPECT_FALSE(d.isChecked(202));                          // one group
        qobject_cast<QAbstractButton*>(d.control(301))->click(); // as a click on its box
        EXPECT_EQ(d.text(601), "stop on");
        auto* combo = qobject_cast<QComboBox*>(d.control(401));
        combo->setCurrentIndex(2); // as the operator picks it
        // The repaint has to call paint() before it returns, as the next line reads the recorded
        // id without letting events run.
        d.repaint(501);
        EXPECT_EQ(logic.painted, 501);
        d.enable(1, false);
        EXPECT_FALSE(d.control(1)->isEnabled());
        // The button is enabled again because the click at the end of this action needs it to
        // close the dialog.
        d.enable(1, true);
        // The macro keeps processing events while it waits, so the timer can tick; a plain
        // comparison here would block it.
        QTRY_COMPARE_WITH_TIMEOUT(logic.ticks, 3, 2000);
        QTest::mouseClick(d.control(1), Qt::LeftButton);
    });
    EXPECT_EQ(RunTemplateDialog(nullptr, logic), IDOK);
    // Choosing 201 cleared 202, the button that setup() had set and ok() reads.
    EXPECT_FALSE(logic.calculated);
    EXPECT_EQ(logic.choice, 2);
    EXPECT_EQ(logic.ticks, 3); // killed at the third tick
    EXPECT_NE(std::find(logic.notifications.begin(), logic.notifications.end(),
                        std::make_pair(401, Notification::SelectionChanged)),
              logic.notifications.end());
}

// No action is queued, since no dialog opens. The -1 keeps this failure apart from both IDOK and
// IDCANCEL.
TEST(TemplateDialog, MissingTemplateGivesMinusOne) {
    struct Missing : Dialog {
        std::string templateName() const override { return "NO_SUCH_DIALOG"; }
    } logic;
    EXPECT_EQ(RunTemplateDialog(nullptr, logic), -1);
}

TEST(DialogTemplate, RejectsBrokenTemplatesWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The reason is only a fragment of the message. The "dial" also lacks an id, yet its type must
    // be what is reported; the edit lacks only its height and the button only its id.
    for (const Case& c : {Case{"[", "not JSON"}, Case{"{\"width\": 0, \"height\": 5}", "width"},
                          Case{R"({"width": 9, "height": 9, "controls": [{"type": "dial",
                                 "x": 0, "y": 0, "w": 1, "h": 1}]})",
                               "unknown type"},
                          Case{R"({"width": 9, "height": 9, "controls": [{"type": "edit",
                                 "id": 5, "x": 0, "y": 0, "w": 1}]})",
                               "\"h\" missing"},
                          Case{R"({"width": 9, "height": 9, "controls": [{"type": "button",
                                 "x": 0, "y": 0, "w": 1, "h": 1}]})",
                               "\"id\" missing"}}) {
        QString error;
        EXPECT_FALSE(ParseDialogTemplate(c.json, &error));
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
}

} // namespace

namespace {

// The ADC setup titles its dialog with the module's name, which may be long.
class TitledDialog : public TestDialog {
public:
    explicit TitledDialog(std::string caption) : caption_(std::move(caption)) {}
    // The base setup fills the controls first, so the dialog differs from the plain one in its
    // caption alone.
    void setup(DialogHost& host) override {
        TestDialog::setup(host);
        host.setCaption(caption_);
    }

private:
    std::string caption_;
};

// The short caption should fit the template's width and the long one should exceed it. Which
// branch applies is decided by the measured width, as that depends on the fonts in use.
TEST(TemplateDialog, ACaptionTooLongForTheTitleBarWidensTheDialogWithItsControlsCentred) {
    for (const std::string caption : {"ADC", "ADC 4 x 16 bit (simulated) on the second rack"}) {
        TitledDialog logic(caption);
        WhenOpen([&](QtDialog& d) {
            const int templateWidth = 260;
            // The OK button starts at 40 and is 80 wide, so its centre is at 80. If the caption
            // needs 400, the dialog grows by 140 and the centre should move by 70, to 150.
            const int okCentreInTemplate = 40 + 80 / 2;
            const int needed = d.CaptionWidth(d.windowTitle());
            EXPECT_EQ(d.windowTitle().toStdString(), caption);
            // The title bar's own text is wider than the dialog's, for the same letters.
            EXPECT_GT(needed, d.fontMetrics().horizontalAdvance(d.windowTitle()) + 100);
            if (needed <= templateWidth) {
                EXPECT_EQ(d.width(), templateWidth) << caption;
            } else {
                EXPECT_EQ(d.width(), needed) << caption;
                // Each control moved by half the growth, so the layout stays centred.
                EXPECT_NEAR(d.control(1)->geometry().center().x() - okCentreInTemplate,
                            (d.width() - templateWidth) / 2, 1)
                    << caption;
            }
            d.reject();
        });
        RunTemplateDialog(nullptr, logic);
    }
}

} // namespace

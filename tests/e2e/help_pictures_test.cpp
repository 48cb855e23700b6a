// Every dialog of the program comes up from its own command on the real program, built by
// the Qt layer from its template and filled by its logic; each is photographed and closed
// with Escape. The main window is photographed after a short run on the rig. The pictures go
// to $VELMORA_HELP_IMAGES (scripts/help-screenshots points it at resources/help/images for
// the help pages), else to the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <set>

#include "framework/command_ids.h"
#include "modal_script.h"
#include "printing/report_printer.h"
#include "real_program.h"
#include "support/temp_dir.h"

namespace {

QString PictureFolder() {
    const QByteArray chosen = qgetenv("VELMORA_HELP_IMAGES");
    const QString folder = chosen.isEmpty() ? QString::fromStdString(ScreenshotFolder()) + "/help"
                                            : QString::fromLocal8Bit(chosen);
    QDir().mkpath(folder);
    return folder;
}

void Picture(QWidget* w, const QString& name) {
    w->grab().save(PictureFolder() + "/" + name + ".png");
}

class HelpPictures : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
        QApplication::setQuitOnLastWindowClosed(false);
        ASSERT_EQ(VelmoraSim({"seed", "5"}), 0);
        ASSERT_EQ(VelmoraSim({"schedule", "4"}), 0);
    }
    void TearDown() override { unsetenv("VELMORA_SIM_DIR"); }

    // The next dialog is photographed under its template name once its timers had a moment
    // to fill it, then closed with Escape.
    void Photograph(const std::string& name, int settleMs = 300) {
        script.expect(name, [this, name, settleMs](QWidget* d) {
            Later(
                [this, d, name] {
                    Picture(d, QString::fromStdString(name));
                    photographed.insert(name);
                    QTest::keyClick(d, Qt::Key_Escape);
                },
                settleMs);
        });
    }

    TempDir rig;
    TempDir work;
    ModalScript script;
    std::set<std::string> photographed;
};

TEST_F(HelpPictures, EveryDialogOfTheProgramComesUpFromItsCommand) {
    InDirectory here(work.path());
    RealProgram p;
    p.host().resize(900, 640);
    QTest::qWait(200);

    // The main window after a short run.
    Photograph("TIME_AXIS");
    p.key(Qt::Key_X);
    // A 30 s time axis, so the run fills the graph.
    script.expect("Time axis for the run", [](QWidget* d) {
        TypeInto(ControlOf(d, 102), "30 s");
        Later([d] { ClickButton(ControlOf(d, IDOK)); });
    });
    p.key(Qt::Key_X);
    p.key(Qt::Key_R);
    QTest::qWait(9000);
    Picture(&p.host(), "main-window-running");
    QTest::qWait(9000);
    p.key(Qt::Key_S);
    ASSERT_GT(p.window().document.points().pointCount(), 50u);
    Picture(&p.host(), "main-window");

    // The live peak table, modeless beside the window: after the run, the report's table.
    p.menu("Work", "Peak table");
    QTest::qWait(200);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Peak table") {
            Picture(w, "PEAK_TABLE");
            photographed.insert("PEAK_TABLE");
            w->close();
        }

    // The unsaved-data question, answered Cancel.
    script.expect("the unsaved-data question", [](QWidget* box) {
        EXPECT_EQ(MessageText(box).toStdString(), "Data not saved. Save the file?");
        Later([box] {
            Picture(box, "message-data-not-saved");
            AnswerMessage(box, QMessageBox::Cancel);
        });
    });
    p.menu("File", "New");
    EXPECT_GT(p.window().document.points().pointCount(), 0u) << "Cancel kept the run";

    // The dialogs, each from its command.
    Photograph("REPORT");
    p.button(cmd::Report);
    // The Quantification window from the Work menu, and the sample list from its button
    // (the click returns when the sample list has closed).
    script.expect("QUANTIFICATION", [this](QWidget* d) {
        Later(
            [this, d] {
                Picture(d, "QUANTIFICATION");
                photographed.insert("QUANTIFICATION");
                Photograph("SAMPLE_LIST");
                ClickButton(ControlOf(d, 104));
                QTest::keyClick(d, Qt::Key_Escape);
            },
            300);
    });
    p.menu("Work", "Quantification");
    for (const auto& [key, name] :
         std::vector<std::pair<Qt::Key, std::string>>{{Qt::Key_Y, "CURRENT_AXIS"},
                                                      {Qt::Key_V, "POTENTIAL"},
                                                      {Qt::Key_C, "SHIFT"},
                                                      {Qt::Key_M, "PARAMETERS"},
                                                      {Qt::Key_D, "DESCRIPTION"}}) {
        Photograph(name);
        p.key(key);
    }
    const std::vector<std::tuple<QString, QString, std::string, int>> fromMenus = {
        {"Range", "Damping", "DAMPING", 300},
        {"Range", "Measurement period", "PERIOD", 300},
        {"File", "Page setup", "PAGE_SETUP", 300},
        {"Setup", "ADC setup", "ADC_INPUT", 300},
        {"Setup", "Graph setup", "GRAPH_SETUP", 800}, // its preview follows 500 ms later
        {"Setup", "Potential calibration", "CALIBR_POTENTIAL", 300},
        {"Setup", "Current calibration", "CALIBR_CURRENT", 300},
        {"Setup", "Instrument...", "INSTRUMENT", 300},
        {"Setup", "Injector...", "INJECTOR", 300},
        {"Help", "Module info", "DEVICE_TEST_0", 900}, // refreshed every 400 ms
        {"Help", "About", "ABOUT", 300},
    };
    for (const auto& [popup, item, name, settle] : fromMenus) {
        Photograph(name, settle);
        p.menu(popup, item);
    }
    // A sequence over the sample list, with the rig's valve chosen.
    EXPECT_EQ(p.injectors().Choose({InjectorKind::rig, "", 'B'}), "");
    using quantification::SampleType;
    p.window().quantification.sampleList = {{{"S1", SampleType::standard, 1, false},
                                             {"S2", SampleType::standard, 2, false},
                                             {"S3", SampleType::standard, 4, false},
                                             {"A", SampleType::sample, std::nullopt, false},
                                             {"A", SampleType::sample, std::nullopt, false}},
                                            "mg/L",
                                            ""};
    Photograph("SEQUENCE");
    p.menu("Work", "Sequence...");
    // A second method, so that Delete method has one to offer.
    script.expect("Insert method", [](QWidget* d) {
        TypeInto(ControlOf(d, 101), "Nitrite");
        Later([d] {
            Picture(d, "METHOD_INSERT");
            ClickButton(ControlOf(d, IDOK));
        });
    });
    p.menu("Methods", "Insert method");
    photographed.insert("METHOD_INSERT");
    Photograph("METHOD_DELETE");
    p.menu("Methods", "Delete method");

    // The report's cancel window is modeless and up only while a page goes out: shown here
    // on its own, as the print job opens it.
    {
        printing::PrintAbortDialog abortLogic;
        const auto abortWindow = p.host().openModeless(abortLogic);
        QTest::qWait(100);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Report printing") {
                Picture(w, "PIABORT");
                photographed.insert("PIABORT");
            }
    }

    // The modules held by another program: Run is refused.
    QProcess holder;
    holder.start(ToolPath("velmora-sim"), {"hold", "all", "Other", "--wait"});
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << "velmora-sim hold did not report";
    script.expect("the unsaved-data question before the refused run",
                  [](QWidget* box) { Later([box] { AnswerMessage(box, QMessageBox::No); }); });
    script.expect("the busy message", [](QWidget* box) {
        EXPECT_EQ(MessageText(box).toStdString(), "System is used by other program");
        Later([box] {
            Picture(box, "message-system-used");
            AnswerMessage(box, QMessageBox::Ok);
        });
    });
    p.key(Qt::Key_R);
    EXPECT_EQ(p.window().acquisition.state(), RunState::Idle);
    holder.terminate();
    EXPECT_TRUE(holder.waitForFinished(10000));

    EXPECT_TRUE(script.problems().empty()) << script.problems().front();
    // Every template of the program has its picture (TEST_DIALOG is the window layer's own
    // test template).
    for (const QString& file :
         QDir(VELMORA_SOURCE_DIR "/resources/dialogs").entryList({"*.json"})) {
        const std::string name = file.chopped(5).toStdString();
        if (name != "TEST_DIALOG") {
            EXPECT_TRUE(photographed.count(name)) << name << " did not come up";
        }
    }
}

} // namespace

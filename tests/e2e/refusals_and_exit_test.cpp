// The real program over Qt, as a chemist meets it: the parameters dialog's refusal names the
// field and the text it refused in the line under the message, and Exit asks about the
// configuration only after the operator changed something (also where quentaro.ini could not
// be read at the start).
#include <gtest/gtest.h>

#include <QMessageBox>
#include <cstdlib>
#include <fstream>

#include "framework/command_ids.h"
#include "modal_script.h"
#include "real_program.h"
#include "support/temp_dir.h"

namespace {

struct RealProgramTest : testing::Test {
    void SetUp() override { setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1); }
    void TearDown() override { unsetenv("VELMORA_SIM_DIR"); }
    TempDir rig, work;
};

using ParametersRefusal = RealProgramTest;
using ExitQuestion = RealProgramTest;

QString Detail(QWidget* box) {
    auto* message = qobject_cast<QMessageBox*>(box);
    return message ? message->informativeText() : QString();
}

TEST_F(ParametersRefusal, NamesTheFieldAndTheTextRefusedAndAppliesTheOthers) {
    InDirectory here(work.path());
    RealProgram program;
    ModalScript script;
    script.expect("the parameters dialog", [](QWidget* dialog) {
        Later([dialog] {
            TypeInto(ControlOf(dialog, 106), "0.5"); // Current shift without its unit
            TypeInto(ControlOf(dialog, 107), "40");  // Damping [%]
            ClickButton(ControlOf(dialog, IDOK));
        });
    });
    QString text, detail;
    script.expect("the refusal", [&](QWidget* box) {
        text = MessageText(box);
        detail = Detail(box);
        Later([box] { AnswerMessage(box, QMessageBox::Ok); });
    });
    program.key(Qt::Key_M);
    EXPECT_TRUE(script.problems().empty()) << script.problems().front();
    EXPECT_EQ(text.toStdString(), "Invalid value of current");
    EXPECT_EQ(detail.toStdString(),
              "Current shift: \"0.5\" refused. A current needs its unit, e.g. 0.5 uA.");
    EXPECT_EQ(program.window().settings.parameters().damping.get(), 40)
        << "the other fields are applied, and the dialog is closed";
}

TEST_F(ExitQuestion, ComesOnlyAfterAChange) {
    const struct {
        const char* what;
        bool spoiledFile; // a quentaro.ini that cannot be read, said at the start
        bool change;      // the operator switches Stop if max on
    } cases[] = {
        {"nothing changed", false, false},
        {"an unreadable quentaro.ini, nothing changed", true, false},
        {"an option changed", false, true},
        {"an unreadable quentaro.ini, then an option changed", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        InDirectory here(folder.path());
        if (c.spoiledFile)
            std::ofstream(folder.file("quentaro.ini")) << "not a configuration";
        ModalScript script;
        if (c.spoiledFile)
            script.expect("the start's report of the file", [](QWidget* box) {
                Later([box] { AnswerMessage(box, QMessageBox::Ok); });
            });
        RealProgram program;
        if (c.change)
            program.window().dispatch(Event::command(cmd::StopAtMaxTime));
        QString asked;
        if (c.change)
            script.expect("the question", [&](QWidget* box) {
                asked = MessageText(box);
                Later([box] { AnswerMessage(box, QMessageBox::No); });
            });
        program.menu("File", "Exit");
        EXPECT_TRUE(script.problems().empty()) << script.problems().front();
        EXPECT_EQ(asked.toStdString(),
                  c.change ? "Methods or settings not written. Write the configuration?" : "");
        EXPECT_FALSE(program.host().isVisible()) << "Exit ended the program";
    }
}

} // namespace

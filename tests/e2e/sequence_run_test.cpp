// Work > Sequence on the real program and the rig, in real time: the rig's valve chosen, a
// short list, injection ticks on; the sequence dialog and the graph it leaves are
// photographed (ScreenshotFolder()/sequence-*.png, the status strip during the run too), and the
// run ends by itself with every row injected and each injection drawn as a tick.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "framework/command_ids.h"
#include "modal_script.h"
#include "real_program.h"
#include "support/temp_dir.h"

namespace {

TEST(SequenceOnTheProgram, RunsTheListUnattendedAndTicksEachInjection) {
    TempDir rig, work;
    setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_EQ(VelmoraSim({"seed", "5"}), 0);
    // Only the valve injects; the tray holds the list's solutions.
    ASSERT_EQ(VelmoraSim({"schedule", "0"}), 0);
    ASSERT_EQ(VelmoraSim({"tray", "2", "5", "3", "3"}), 0);
    InDirectory here(work.path());
    ModalScript script;
    {
        RealProgram p;
        p.host().resize(900, 640);
        QTest::qWait(200);
        ASSERT_EQ(p.injectors().Choose({InjectorKind::rig, "", 'B'}), "");
        using quantification::SampleType;
        p.window().quantification.sampleList = {{{"S1", SampleType::standard, 2, false},
                                                 {"S2", SampleType::standard, 5, false},
                                                 {"A", SampleType::sample, std::nullopt, false},
                                                 {"A", SampleType::sample, std::nullopt, false}},
                                                "mg/L",
                                                ""};
        p.menu("Options", "Injection ticks");
        ASSERT_TRUE(p.window().graph.options().injectionTicks);
        script.expect("Time axis", [](QWidget* d) {
            TypeInto(ControlOf(d, 102), "50 s");
            Later([d] { ClickButton(ControlOf(d, IDOK)); });
        });
        p.key(Qt::Key_X);
        script.expect("SEQUENCE", [](QWidget* d) {
            TypeInto(ControlOf(d, 101), "10");
            TypeInto(ControlOf(d, 104), "2");
            Later(
                [d] {
                    d->grab().save(QString::fromStdString(ScreenshotFolder()) +
                                   "/sequence-dialog.png");
                    ClickButton(ControlOf(d, IDOK));
                },
                300);
        });
        p.menu("Work", "Sequence...");
        ASSERT_EQ(p.window().acquisition.state(), RunState::Running);
        QElapsedTimer waited;
        waited.start();
        bool photographed = false;
        while (p.window().acquisition.state() == RunState::Running && waited.elapsed() < 90000) {
            QTest::qWait(200);
            // The status strip in the middle of the sequence: the row and the countdown.
            const auto* running = p.window().sequenceEngine();
            if (!photographed && running && running->injections().size() == 2) {
                QTest::qWait(1200);
                p.host().grab().save(QString::fromStdString(ScreenshotFolder()) +
                                     "/sequence-status.png");
                photographed = true;
            }
        }
        EXPECT_EQ(p.window().acquisition.state(), RunState::Idle) << "the run did not end";
        p.host().grab().save(QString::fromStdString(ScreenshotFolder()) +
                             "/sequence-graph-with-ticks.png");
        const auto* engine = p.window().sequenceEngine();
        ASSERT_NE(engine, nullptr);
        ASSERT_EQ(engine->injections().size(), 4u);
        // 2 s delay, 10 s apart, the last row's window over: about 42 s of run.
        const double last = p.window().document.points().points().back().time.value();
        EXPECT_GE(last, engine->plan().EndsAt());
        EXPECT_TRUE(script.problems().empty()) << script.problems().front();
    }
    unsetenv("VELMORA_SIM_DIR");
}

} // namespace

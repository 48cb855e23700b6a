// Choosing the injector: Manual unless chosen, the rig's valve, a serial valve on its port
// (the actuator's emulator) with its position of inject; the choice kept in velmora.ini, a
// valve that is not there said in a sentence and changing nothing.
#include <gtest/gtest.h>

#include <QSettings>

#include "framework/qt/qt_program_settings.h"
#include "instrument/program_injectors.h"
#include "modules/injector_dialog.h"
#include "modules/injector_selection.h"
#include "support/scripted_dialog.h"
#include "support/temp_dir.h"
#include "support/usb_emulator.h"

namespace {

class InjectorChoiceTest : public testing::Test {
protected:
    void SetUp() override { setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1); }
    void TearDown() override { unsetenv("VELMORA_SIM_DIR"); }
    std::string Kept(const char* key) {
        return QSettings(QString::fromStdString(folder.file("velmora.ini")), QSettings::IniFormat)
            .value(key)
            .toString()
            .toStdString();
    }
    void Keep(const char* kind, const std::string& port, const char* inject) {
        settings.setValue(InjectorSelection::kindKey, kind);
        settings.setValue(InjectorSelection::portKey, port);
        settings.setValue(InjectorSelection::injectKey, inject);
    }
    TempDir rig, folder;
    QtProgramSettings settings{folder.path()};
    InjectorSelection selection{MakeProgramInjector, settings};
};

TEST_F(InjectorChoiceTest, TheKeptChoiceIsUsedOrTheSamplesAreInjectedByHand) {
    struct Case {
        const char* kind;
        std::string port;
        const char* inject;
        InjectorKind used;
        std::string notice;
    };
    const std::string absent = folder.file("ttyGONE");
    const Case cases[] = {
        {"", "", "", InjectorKind::manual, ""},
        {"manual", "", "", InjectorKind::manual, ""},
        {"rig", "", "", InjectorKind::rig, ""},
        {"serial", "", "B", InjectorKind::manual,
         "The serial injection valve needs a port; samples are injected by hand."},
        {"serial", absent, "C", InjectorKind::manual,
         "The serial injection valve injects in position A or B; samples are injected by hand."},
        {"serial", absent, "B", InjectorKind::manual,
         "Serial injection valve on " + absent + " cannot be used: "},
        {"autosampler", "", "", InjectorKind::manual,
         "velmora.ini names no injector \"autosampler\"; samples are injected by hand."},
    };
    for (const Case& c : cases) {
        InjectorSelection fresh(MakeProgramInjector, settings);
        if (*c.kind)
            Keep(c.kind, c.port, c.inject);
        const std::string notice = fresh.Start();
        EXPECT_EQ(notice.substr(0, c.notice.size()), c.notice) << c.kind << " " << c.port;
        if (c.port == absent && c.notice.find("cannot be used") != std::string::npos) {
            EXPECT_TRUE(notice.ends_with("; samples are injected by hand.")) << notice;
        }
        EXPECT_EQ(fresh.inUse().kind, c.used) << c.kind;
        EXPECT_EQ(fresh.injector() != nullptr, c.used != InjectorKind::manual) << c.kind;
        // The kept choice is not rewritten: the valve may be back tomorrow.
        EXPECT_EQ(Kept(InjectorSelection::kindKey), c.kind);
    }
}

TEST_F(InjectorChoiceTest, ASerialValveIsKeptWithItsPortAndPositionAndABadOneChangesNothing) {
    ASSERT_EQ(selection.Start(), "");
    UsbEmulator valve(folder.path(), {}, "valve");
    ASSERT_FALSE(valve.port().empty());
    // Plumbed with A as inject: the actuator, at A when it starts, stands at inject.
    EXPECT_EQ(selection.Choose({InjectorKind::serial, valve.port(), 'A'}), "");
    ASSERT_NE(selection.injector(), nullptr);
    EXPECT_EQ(selection.injector()->Position(), ValvePosition::inject);
    EXPECT_EQ(Kept(InjectorSelection::kindKey), "serial");
    EXPECT_EQ(Kept(InjectorSelection::portKey), valve.port());
    EXPECT_EQ(Kept(InjectorSelection::injectKey), "A");

    // A valve that is not there: said, and the one in use goes on answering.
    const std::string absent = folder.file("ttyGONE");
    const std::string problem = selection.Choose({InjectorKind::serial, absent, 'B'});
    const std::string said = "Serial injection valve on " + absent + " cannot be used: ";
    EXPECT_EQ(problem.substr(0, said.size()), said) << problem;
    EXPECT_EQ(selection.inUse().port, valve.port());
    ASSERT_NE(selection.injector(), nullptr);
    EXPECT_TRUE(selection.injector()->GoToLoad()) << selection.injector()->Problem();
    EXPECT_EQ(valve.ask("report", "valve "), "valve B, moves 1");
    EXPECT_EQ(Kept(InjectorSelection::portKey), valve.port()) << "velmora.ini is not written";

    // The same valve chosen again with B as inject is opened anew; then Manual lets it go.
    EXPECT_EQ(selection.Choose({InjectorKind::serial, valve.port(), 'B'}), "");
    EXPECT_EQ(selection.injector()->Position(), ValvePosition::inject);
    EXPECT_EQ(selection.Choose({}), "");
    EXPECT_EQ(selection.injector(), nullptr);
    EXPECT_EQ(Kept(InjectorSelection::kindKey), "manual");
    InjectorSelection again(MakeProgramInjector, settings);
    EXPECT_EQ(again.Start(), "");
    EXPECT_EQ(again.inUse(), InjectorChoice{});
}

TEST_F(InjectorChoiceTest, TheDialogOffersTheValvesAndWantsAPortForTheSerialOne) {
    InjectorDialog dialog({InjectorKind::serial, "/dev/ttyUSB1", 'A'});
    ScriptedDialog d;
    const int result = d.run(dialog, [&] {
        EXPECT_EQ(d.lists[InjectorDialog::kindList],
                  (std::vector<std::string>{"Manual", "Simulated rig's injection valve",
                                            "Serial injection valve"}));
        EXPECT_EQ(d.selections[InjectorDialog::kindList], 2);
        EXPECT_EQ(d.text(InjectorDialog::portEdit), "/dev/ttyUSB1");
        EXPECT_EQ(d.selections[InjectorDialog::injectList], 0);
        EXPECT_TRUE(d.enabled[InjectorDialog::portEdit]);
        // No port: refused with a word, the dialog stays.
        d.type(InjectorDialog::portEdit, "  ");
        d.press(IDOK);
        EXPECT_FALSE(d.ended());
        ASSERT_EQ(d.messages.size(), 1u);
        EXPECT_EQ(d.messages[0].text, "Type the port of the injection valve.");
        // The rig's valve needs no port; its description says what it does.
        d.select(InjectorDialog::kindList, 1);
        EXPECT_FALSE(d.enabled[InjectorDialog::portEdit]);
        EXPECT_FALSE(d.enabled[InjectorDialog::injectList]);
        EXPECT_NE(d.text(InjectorDialog::description).find("rig's valve"), std::string::npos);
        d.press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.choice(), (InjectorChoice{InjectorKind::rig, "", 'B'}));
}

} // namespace

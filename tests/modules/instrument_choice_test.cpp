// Choosing the instrument: the dialog's driver list, port and description; the kept choice
// in velmora.ini; the rig when the chosen device is not there, said in a sentence.
#include <gtest/gtest.h>

#include <QSettings>

#include "framework/qt/qt_program_settings.h"
#include "instrument/program_drivers.h"
#include "modules/instrument_dialog.h"
#include "modules/instrument_selection.h"
#include "support/scripted_dialog.h"
#include "support/temp_dir.h"

namespace {

// Checks how a driver and port are picked at start and by the operator, and which input the choice
// dialog accepts. The selection reads the kept keys when Start runs, puts the instruments behind
// the switchable set and reports trouble as a returned sentence, empty when there is none. Start
// falls back to the simulated rig, while a Choose that fails leaves the driver in use and the kept
// driver as they were. The dialog is built from the driver list and an initial choice and hands
// back a new choice; its test calls neither Start nor Choose.
class InstrumentChoiceTest : public testing::Test {
protected:
    // The variable belongs to the whole process, so TearDown must take it away again or later
    // tests would inherit this rig's directory. SetUp runs after the members are constructed, so
    // rig.path() is ready here.
    void SetUp() override { setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1); }
    void TearDown() override { unsetenv("VELMORA_SIM_DIR"); }
    // Reads the ini file through a QSettings of its own instead of asking the settings member. A
    // key that was never written comes back as an empty string, which the tests use to mean
    // "nothing kept".
    std::string Kept(const char* key) {
        return QSettings(QString::fromStdString(folder.file("velmora.ini")), QSettings::IniFormat)
            .value(key)
            .toString()
            .toStdString();
    }
    TempDir rig, folder;
    DriverRegistry drivers = ProgramDrivers();
    // Starts on a null pointer, so a test must call Start before it asks for a module.
    SwitchableInstruments instruments{nullptr};
    QtProgramSettings settings{folder.path()};
    // Has to stay last: members are constructed in the order declared, and this one is given the
    // three above it.
    InstrumentSelection selection{drivers, instruments, settings};
};

TEST_F(InstrumentChoiceTest, TheRigIsUsedWhenNothingIsChosenOrTheDeviceIsAbsent) {
    struct Case {
        const char* driver;
        const char* port;
        const char* notice;
    };
    // Must outlive the table below, which keeps only the pointer from c_str().
    const std::string absent = folder.file("ttyGONE");
    const Case cases[] = {
        {"", "", ""},
        {"simulated-rig", "", ""},
        {"usb-potentiostat", absent.c_str(), "USB potentiostat (open hardware) on ",
         /* ...: no device answers at ... */},
        {"usb-potentiostat", "",
         "USB potentiostat (open hardware) has no port chosen. "
         "Simulated flow-injection rig is used instead."},
        {"oscilloscope", "",
         "no instrument driver is called \"oscilloscope\". "
         "Simulated flow-injection rig is used instead."},
    };
    for (const Case& c : cases) {
        settings.setValue(InstrumentSelection::driverKey, c.driver);
        settings.setValue(InstrumentSelection::portKey, c.port);
        // One selection serves all rows, so each Start has to read the two keys again instead of
        // relying on what it found in the row before.
        const std::string notice = selection.Start();
        // Only the beginning is compared, because the sentence for the absent device goes on with
        // its port and the reason. Those parts are looked for separately below.
        EXPECT_EQ(notice.substr(0, std::string(c.notice).size()), c.notice) << c.driver;
        EXPECT_EQ(selection.inUse().driver, "simulated-rig") << c.driver;
        EXPECT_EQ(instruments.Norb().NorbModuleName().str(), "NORB potentiostat (simulated)");
        if (std::string(c.port) == absent) {
            EXPECT_NE(notice.find("no device answers at " + absent), std::string::npos) << notice;
            EXPECT_NE(notice.find("is used instead."), std::string::npos) << notice;
        }
        // The kept choice is not rewritten by the fallback: the device may be back tomorrow.
        EXPECT_EQ(Kept(InstrumentSelection::driverKey), c.driver);
    }
}

TEST_F(InstrumentChoiceTest, AChoiceThatCannotConnectChangesNothing) {
    // With nothing kept this puts the rig in use, the state that the refused choices below must
    // leave alone.
    ASSERT_EQ(selection.Start(), "");
    const std::string absent = folder.file("ttyGONE");
    const std::string problem = selection.Choose({"usb-potentiostat", absent});
    EXPECT_EQ(problem, "USB potentiostat (open hardware) on " + absent +
                           " cannot be used: no device answers at " + absent + ".");
    // An empty port is refused with wording of its own, unlike the sentence above, which names the
    // port that was tried.
    EXPECT_EQ(selection.Choose({"usb-potentiostat", ""}),
              "USB potentiostat (open hardware) needs a port.");
    EXPECT_EQ(selection.inUse().driver, "simulated-rig");
    // Still empty after two refusals, which also shows that Start used the rig without writing it
    // down as a choice.
    EXPECT_EQ(Kept(InstrumentSelection::driverKey), "") << "velmora.ini is not written";
    // The rig chosen again: kept, with no port.
    EXPECT_EQ(selection.Choose({"simulated-rig", "/dev/ttyS0"}), "");
    EXPECT_EQ(Kept(InstrumentSelection::driverKey), "simulated-rig");
    // The port passed along with the rig is dropped, not kept: /dev/ttyS0 went in and nothing is
    // stored.
    EXPECT_EQ(Kept(InstrumentSelection::portKey), "");
}

TEST_F(InstrumentChoiceTest, TheDialogOffersTheDriversAndWantsAPortWhereOneIsNeeded) {
    // The initial choice decides what the dialog opens on: this driver is the second in the list,
    // so position 1 is selected and its port stands in the edit field.
    InstrumentDialog dialog(drivers, {"usb-potentiostat", "/dev/ttyACM3"});
    ScriptedDialog d;
    // The script runs while the dialog is open; the result, the messages and the choice are looked
    // at after it has closed.
    const int result = d.run(dialog, [&] {
        EXPECT_EQ(d.lists[InstrumentDialog::driverList],
                  (std::vector<std::string>{"Simulated flow-injection rig",
                                            "USB potentiostat (open hardware)",
                                            "MethodSCRIPT potentiostat"}));
        EXPECT_EQ(d.selections[InstrumentDialog::driverList], 1);
        EXPECT_EQ(d.text(InstrumentDialog::portEdit), "/dev/ttyACM3");
        // The device's names as a person writes them, the device's own beside where they differ.
        EXPECT_NE(
            d.text(InstrumentDialog::description).find("Potential ranges: 1 V to 10 V, 6 ranges"),
            std::string::npos)
            << d.text(InstrumentDialog::description);
        EXPECT_NE(d.text(InstrumentDialog::description)
                      .find("Current ranges: 60 nA to 24 mA (24000uA), 9 ranges"),
                  std::string::npos)
            << d.text(InstrumentDialog::description);
        EXPECT_TRUE(d.enabled[InstrumentDialog::portEdit]);
        // The rig needs no port.
        d.select(InstrumentDialog::driverList, 0);
        // The enabled state follows the selected driver at once, without OK being pressed.
        EXPECT_FALSE(d.enabled[InstrumentDialog::portEdit]);
        EXPECT_NE(d.text(InstrumentDialog::description).find("Current ranges: 1 nA/V to 10 mA/V"),
                  std::string::npos)
            << d.text(InstrumentDialog::description);
        // Back to the USB device without a port: OK asks for one and stays open.
        d.select(InstrumentDialog::driverList, 1);
        // Blanks alone count as no port, so the check has to look at the text without its
        // surrounding spaces.
        d.type(InstrumentDialog::portEdit, "  ");
        d.press(IDOK);
        EXPECT_FALSE(d.ended());
        // The spaces around the name are cut off before it reaches choice(). The test creates no
        // device at this path, so OK takes the name without needing an answer from it.
        d.type(InstrumentDialog::portEdit, " /tmp/ttyEMU0 ");
        d.press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Counted over both presses of OK: the blank port gave the one message and the second press
    // added none.
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].text, "Type or choose the port of the instrument.");
    EXPECT_EQ(dialog.choice(), (InstrumentChoice{"usb-potentiostat", "/tmp/ttyEMU0"}));
}

} // namespace

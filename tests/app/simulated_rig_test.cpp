// The main window and the module test on the simulated rig, whose potentiostat offers the
// 2- and 3-electrode configurations only.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "instrument/simulated/simulated_instruments.h"
#include "settings/config_file.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

namespace {

// Each test sets up a MainWindow over a simulated rig and a scripted host, then judges it by the
// menu marks or dialog texts that the host keeps. Settings and rig state live in separate
// temporary directories.
class OnTheRig : public testing::Test {
protected:
    SimulatedRigOptions Options() {
        SimulatedRigOptions o;
        o.stateDirectory = rigDir.path();
        o.seed = 1;
        return o;
    }
    TempDir startDir;
    TempDir rigDir;
    // Members are initialised in declaration order and Options() reads rigDir's path, so rigDir
    // must stay declared above rig.
    SimulatedRig rig{Options()};
    ScriptedWindowHost host;
};

TEST_F(OnTheRig, NoFourElectrodeItemAndAStoredFourMarksNone) {
    ConfigRecord image = DefaultConfigRecord();
    // Stored before the window is built, so that start-up finds the 4.
    image.options.electrodes = 4;
    ASSERT_FALSE(WriteConfigPath(startDir.file(configFileName), image).has_value());
    MainWindow window(host, rig, startDir.path());
    host.attach(&window);
    window.SetupWindow();
    EXPECT_FALSE(host.menu().exists(403));
    EXPECT_TRUE(host.menu().exists(401));
    EXPECT_TRUE(host.menu().exists(402));
    EXPECT_FALSE(host.menu().isChecked(401));
    EXPECT_FALSE(host.menu().isChecked(402));
    // The stored 4 is kept, not lowered to 3, although no menu item can show it.
    EXPECT_EQ(window.settings.options().electrodes, 4);
    // Choosing one marks it.
    host.chooseMenu(402);
    EXPECT_TRUE(host.menu().isChecked(402));
}

TEST_F(OnTheRig, ModuleTestFollowsAModuleMadeNotReady) {
    MainWindow window(host, rig, startDir.path());
    host.attach(&window);
    window.SetupWindow();
    host.dialogScripts["DEVICE_TEST_0"] = [&](ScriptedDialog& d) {
        d.tick(0);
        EXPECT_EQ(d.text(106), "OK");
        // As "velmora-sim ready norb off" does from another process.
        RigStateFile(rigDir.path()).Update([](RigState& s) { s.readyOf(RigModule::Norb) = false; });
        // The change was written through a separate RigStateFile, so rig takes it in here, before
        // the next tick queries the modules.
        rig.SyncSharedState();
        d.tick(0);
        d.press(IDOK);
    };
    host.chooseMenu(702);
    ASSERT_EQ(host.dialogs.size(), 1u);
    const ScriptedDialog& shown = *host.dialogs[0].host;
    EXPECT_EQ(shown.text(105), rig.NorbModuleName().str());
    // Field 106 went from OK to not ready between the two ticks, while 102 and 108 still read OK.
    EXPECT_EQ(shown.text(106), "not ready");
    EXPECT_EQ(shown.text(102), "OK");
    EXPECT_EQ(shown.text(108), "OK");
}

} // namespace

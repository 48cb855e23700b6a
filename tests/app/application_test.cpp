// The application object: keys loaded before the main window, which it builds and sets up.
#include <gtest/gtest.h>

#include "app/application.h"
#include "support/recording_instruments.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

namespace {

TEST(Application, LoadsTheKeysAndSetsTheMainWindowUp) {
    TempDir dir;
    RecordingInstruments modules;
    ScriptedWindowHost host;
    Application app(host, modules, dir.path());
    EXPECT_STREQ(Application::name, "QUENTARO");
    app.Start();
    EXPECT_EQ(app.TranslateAccelerator("R"), 201);
    EXPECT_EQ(app.TranslateAccelerator("Esc"), 203);
    EXPECT_EQ(app.TranslateAccelerator("F1"), 701);
    EXPECT_EQ(app.TranslateAccelerator("F5"), 106);
    EXPECT_EQ(app.TranslateAccelerator("Q"), std::nullopt);
    EXPECT_EQ(app.TranslateAccelerator("r"), std::nullopt); // the keys are upper-case names
    EXPECT_EQ(app.accelerators().size(), host.accelerators().size());
    // Set up: the potential field shows the working text, the electrode item is marked.
    EXPECT_EQ(host.controlText(902), "100 mV");
    EXPECT_TRUE(host.menu().isChecked(401));
    EXPECT_EQ(app.mainWindow().settings.startDirectory(), dir.path());
    EXPECT_TRUE(host.messages.empty());
}

class DamagedKeysHost : public ScriptedWindowHost {
public:
    std::string loadResource(const std::string& name) override {
        return name == "MAIN_ACCEL" ? std::string("R 201\n")
                                    : ScriptedWindowHost::loadResource(name);
    }
};

TEST(Application, ADamagedKeyTableIsReportedAndTheProgramGoesOnWithoutKeys) {
    TempDir dir;
    RecordingInstruments modules;
    DamagedKeysHost host;
    Application app(host, modules, dir.path());
    app.Start();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("MAIN_ACCEL"), std::string::npos);
    EXPECT_TRUE(app.accelerators().empty());
    EXPECT_EQ(host.controlText(902), "100 mV");
}

} // namespace

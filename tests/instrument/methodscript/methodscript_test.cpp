// The MethodSCRIPT driver on velmora-sim's emulated device: identified by its version,
// measuring device-timed samples of the rig's cell at the potential set, restarting its loop
// for a new potential, and each fault (silent, garbled packages, a script refused, unplug)
// making it not ready with a reason, until it answers again.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "instrument/device_instruments.h"
#include "instrument/methodscript/ms_device.h"
#include "instrument/methodscript/ms_package.h"
#include "support/temp_dir.h"
#include "support/usb_emulator.h"

namespace {

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(MethodScriptPackages, AreReadAsTheManualWritesThem) {
    // The maker's example of an LSV on a 10 kOhm dummy cell.
    const auto p = mscript::ParsePackage("Pda7F85F3Fu;ba48D503Dp,10,288");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->size(), 2u);
    EXPECT_EQ((*p)[0].type, "da");
    EXPECT_NEAR((*p)[0].value, (0x7F85F3F - 0x8000000) * 1e-6, 1e-12);
    const auto i = mscript::CurrentOf(*p);
    ASSERT_TRUE(i);
    EXPECT_NEAR(i->value, (0x48D503D - 0x8000000) * 1e-12, 1e-18);
    EXPECT_EQ(i->status, 0);
    EXPECT_TRUE(mscript::ParsePackage("Pba     nan")) << "no number, but a package";
    EXPECT_TRUE(std::isnan((*mscript::ParsePackage("Pba     nan"))[0].value));
    EXPECT_TRUE(mscript::ParsePackage("Pba8000010n,12")->front().overload);
    for (const char* bad : {"", "M0000", "P", "Pba800001", "Pba8000010x", "PbaG000010n",
                            "Pba8000010n,", "Pba8000010n;", "PBA8000010n"})
        EXPECT_FALSE(mscript::ParsePackage(bad)) << bad;
    EXPECT_TRUE(mscript::IsErrorLine("!4004: Line 3, Col 1"));
    EXPECT_TRUE(mscript::IsErrorLine("Z!0006"));
    EXPECT_FALSE(mscript::IsErrorLine("Pba8000010n,10"));
}

class MethodScript : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
        // Injections on request only: the cell's background, never a peak by chance.
        ASSERT_EQ(RunVelmoraSim({"schedule", "0"}), 0);
    }
    void TearDown() override { unsetenv("VELMORA_SIM_DIR"); }
    TempDir rig, here;
};

TEST_F(MethodScript, MeasuresDeviceTimedSamplesAndSaysWhyItStopped) {
    UsbEmulator emulator(here.path(), {}, "methodscript");
    ASSERT_FALSE(emulator.port().empty());
    DeviceInstruments d(std::make_unique<mscript::MethodScriptDevice>(emulator.port()));
    EXPECT_TRUE(d.NorbReady()) << d.Problem();
    EXPECT_EQ(d.NorbModuleName().str(), "MethodSCRIPT espico1.2");
    EXPECT_EQ(d.NorbRangeName(0).str(), "100 nA");
    d.NorbSetOwner("Velmora");
    d.AdcSetOwner("Velmora");
    d.DacSetOwner("Velmora");
    d.TimerSetOwner(1, "Velmora");
    d.DacSelectRangeFor(Real6::of(0.11));
    d.DacOutputVolts(Real6::of(0.1));
    d.NorbSelectRange(d.NorbRangeFor(Real6::of(0.5e-6)));
    EXPECT_EQ(d.NorbRangeName(d.NorbRangeFor(Real6::of(0.5e-6))).str(), "2 uA");
    d.NorbOn();
    d.NorbElectrodesOn();
    d.AdcPrepare();
    // Samples come at the device's period: ten take about ten periods.
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (int k = 0; k < 10; ++k) {
        d.AdcStartConversion();
        sum += d.AdcReadRaw();
        EXPECT_TRUE(d.AdcLastReadMeasured()) << d.Problem();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(seconds, 8 * mscript::defaultIntervalSeconds);
    const double amperes =
        d.AdcRawToVolts(Real6::of(sum / 10)).value() * d.NorbRangeFactor().value();
    // The rig's cell at 100 mV: a background of a few tens of nanoamperes.
    EXPECT_GT(amperes, 5e-9);
    EXPECT_LT(amperes, 0.2e-6);
    EXPECT_TRUE(d.AdcReady() && d.NorbReady());

    const struct {
        const char* fault;
        const char* reason;
    } faults[] = {{"fault silent", "sent no data package"},
                  {"fault garbled", "a data package that is none"}};
    for (const auto& [fault, reason] : faults) {
        SCOPED_TRACE(fault);
        emulator.tell(fault);
        Pause(100);
        d.AdcRawToVolts(Real6::of(0)); // a new mean, as after each sampling window
        for (int k = 0; k < 5; ++k) {
            d.AdcStartConversion();
            d.AdcReadRaw();
        }
        EXPECT_FALSE(d.AdcReady() && d.NorbReady());
        EXPECT_NE(d.Problem().find(reason), std::string::npos) << d.Problem();
        emulator.tell("fault none");
        Pause(mscript::readyCacheMs + 100);
        bool ready = false;
        for (int k = 0; k < 10 && !ready; ++k, Pause(100))
            ready = d.AdcReady() && d.NorbReady();
        EXPECT_TRUE(ready) << "answers again: " << d.Problem();
        d.AdcStartConversion();
        d.AdcReadRaw();
        EXPECT_TRUE(d.AdcLastReadMeasured()) << d.Problem();
    }

    // A new potential restarts the loop there; a refused script says so.
    emulator.tell("fault script-error");
    Pause(100);
    d.DacOutputVolts(Real6::of(0.2));
    EXPECT_FALSE(d.NorbReady());
    EXPECT_NE(d.Problem().find("refused the measurement script"), std::string::npos) << d.Problem();
    emulator.tell("fault none");

    d.NorbOff();
    d.NorbSetOwner("");
    d.AdcSetOwner("");
    d.DacSetOwner("");
    d.TimerSetOwner(1, "");
}

} // namespace

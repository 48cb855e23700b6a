// The USB potentiostat of every generation sold since 2017, each as its firmware answers
// (velmora-sim's emulator started with that build), through the driver: identified with
// its own ranges, a run measured, and on a V0.2 board the cell connected while the run
// needs it and open after Stop. The expected figures here are read off the firmware's
// constants, not off the driver's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/number_text.h"
#include "instrument/device_instruments.h"
#include "instrument/usb_potentiostat/usb_driver.h"
#include "instrument/usb_potentiostat/usb_potentiostat.h"
#include "support/temp_dir.h"
#include "support/usb_emulator.h"

namespace {

struct Generation {
    const char* variant;
    const char* firmware;
    const char* currentRanges; // smallest first, as the driver offers them
    const char* potentialRanges;
    bool electrodeSwitch;
};

const Generation generations[] = {
    {"microAmp", "0.0.0", "1uA 10uA 100uA 1000uA", "1V 2V 5V 10V", false},
    {"nanoAmp", "0.0.0", "60nA 100nA 1uA 10uA", "1V 2V 5V 10V", false},
    {"nanoAmpV0.1", "0.0.4", "60nA 100nA 1uA 10uA", "1V 2V 5V 10V", false},
    {"microAmpV0.1", "0.0.5", "1uA 10uA 100uA 1000uA", "1V 2V 5V 10V", false},
    {"milliAmpV0.1", "0.0.5", "100uA 1000uA 12000uA 24000uA", "1V 2V 5V 10V", false},
    {"AD8250_microAmpV0.1", "0.0.6", "1uA 10uA 100uA 1000uA", "1V 2V 5V 10V", false},
    {"AD8251_microAmpV0.1", "0.0.6", "1uA 10uA 100uA 1000uA", "1V 2V 4V 8V", false},
    {"AD8251_nanoAmpV0.1", "0.0.6", "60nA 100nA 1uA 10uA", "1V 2V 4V 8V", false},
    // A V0.2 board whose FW0.0.7 still called it V0.1: it has the switch all the same.
    {"10V_microAmpV0.1", "FW0.0.7", "1uA 10uA 100uA 1000uA", "1V 2V 5V 10V", true},
    {"10V_microAmpV0.2", "FW0.0.7", "1uA 10uA 100uA 1000uA", "1V 2V 5V 10V", true},
    {"10V_milliAmpV0.2", "FW0.0.8", "100uA 1000uA 12000uA 24000uA", "1V 2V 5V 10V", true},
    {"10V_24MilliAmpV0.2", "FW0.1.0", "100uA 1000uA 12000uA 24000uA", "1V 2V 5V 10V", true},
    {"10V_10MilliAmpV0.2", "FW0.1.0", "10uA 100uA 1000uA 10000uA", "1V 2V 5V 10V", true},
    {"10V_microAmpV0.2", "FW0.1.0", "1uA 10uA 100uA 1000uA", "1V 2V 5V 10V", true},
};

std::string CurrentRangeNames(NorbModule& norb) {
    std::string names;
    for (int r = norb.NorbFirstRange(); r <= norb.NorbLastRange(); ++r)
        names +=
            (names.empty() ? "" : " ") + norb.NorbRangeName(static_cast<std::uint8_t>(r)).str();
    return names;
}

std::string PotentialRangeNames(DacModule& dac) {
    std::string names;
    for (int r = dac.DacFirstRange(); r <= dac.DacLastRange(); ++r)
        names += (names.empty() ? "" : " ") + dac.DacRangeName(static_cast<std::uint8_t>(r)).str();
    return names;
}

// The output volts in a report "cell connected, output 0.099145 V, range 1uA".
double ReportedVolts(const std::string& report) {
    const auto at = report.find("output ");
    if (at == std::string::npos)
        return std::nan("");
    const std::string number = report.substr(at + 7, report.find(' ', at + 7) - (at + 7));
    return ReadPointNumber(number).value_or(std::nan(""));
}

TEST(UsbGenerations, EveryModelIsIdentifiedMeasuresARunAndSwitchesItsCell) {
    TempDir rig, here;
    setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
    const auto driver = MakeUsbPotentiostatDriver();
    for (const Generation& g : generations) {
        SCOPED_TRACE(std::string(g.variant) + " " + g.firmware);
        UsbEmulator emulator(here.path(), {"--variant", g.variant, "--firmware", g.firmware});
        ASSERT_FALSE(emulator.port().empty());
        std::string problem;
        auto instruments = driver->Connect(emulator.port(), &problem);
        ASSERT_TRUE(instruments) << problem;
        auto& d = dynamic_cast<DeviceInstruments&>(*instruments);
        const auto& usb = dynamic_cast<usbpot::UsbPotentiostat&>(d.device());
        ASSERT_TRUE(usb.identity());
        EXPECT_EQ(usb.identity()->version, g.firmware);
        EXPECT_EQ(usb.identity()->variant, g.variant);
        EXPECT_EQ(CurrentRangeNames(d), g.currentRanges);
        EXPECT_EQ(PotentialRangeNames(d), g.potentialRanges);

        d.NorbSetOwner("Velmora");
        d.AdcSetOwner("Velmora");
        d.DacSetOwner("Velmora");
        d.TimerSetOwner(d.TimerFindFree(), "Velmora");
        EXPECT_EQ(emulator.report().substr(0, 9), g.electrodeSwitch ? "cell open" : "cell conn")
            << "a V0.2 board's switch is open at power-on";
        // A potential on a range only some boards have: 2.75 V is on 4V or on 5V.
        d.DacSelectRangeFor(Real6::of(2.75));
        d.DacOutputVolts(Real6::of(2.75));
        d.NorbSelectRange(d.NorbRangeFor(Real6::of(0.5e-6)));
        d.NorbOn();
        d.NorbElectrodesOn();
        EXPECT_TRUE(d.DacReady() && d.NorbReady()) << d.Problem();
        std::string report = emulator.report();
        EXPECT_NEAR(ReportedVolts(report), 2.75, 0.005) << report;
        EXPECT_EQ(report.substr(0, 14), "cell connected") << report;

        // The run: 0.1 V, readings within the range, every one measured.
        d.DacSelectRangeFor(Real6::of(0.11));
        d.DacOutputVolts(Real6::of(0.1));
        d.AdcConfigure(2, Real6::of(2.0));
        d.AdcPrepare();
        double sum = 0;
        for (int i = 0; i < 20; ++i) {
            d.AdcStartConversion();
            sum += d.AdcReadRaw();
            EXPECT_TRUE(d.AdcLastReadMeasured()) << d.Problem();
        }
        const double amperes =
            d.AdcRawToVolts(Real6::of(sum / 20)).value() * d.NorbRangeFactor().value();
        const double fullScale = 2.0 * d.NorbRangeFactor().value();
        EXPECT_LE(std::fabs(amperes), fullScale);
        EXPECT_TRUE(d.AdcReady()) << d.Problem();
        report = emulator.report();
        EXPECT_NEAR(ReportedVolts(report), 0.1, 0.001) << report;
        EXPECT_EQ(report.substr(0, 14), "cell connected") << report;

        // A pause with the electrodes off: a V0.2 board opens its switch and keeps the
        // potential; an older board, without a switch, holds its output at 0 V instead.
        d.NorbElectrodesOff();
        report = emulator.report();
        EXPECT_EQ(report.substr(0, 9), g.electrodeSwitch ? "cell open" : "cell conn") << report;
        EXPECT_NEAR(ReportedVolts(report), g.electrodeSwitch ? 0.1 : 0.0, 0.001) << report;

        // Stop: the electrodes off, the cell idle, every module released.
        d.DacOutputVolts(Real6::of(0));
        d.NorbOff();
        d.NorbSetOwner("");
        d.AdcSetOwner("");
        d.DacSetOwner("");
        d.TimerSetOwner(1, "");
        report = emulator.report();
        EXPECT_EQ(report.substr(0, 9), g.electrodeSwitch ? "cell open" : "cell conn") << report;
        EXPECT_NEAR(ReportedVolts(report), 0.0, 0.005) << report;
    }
    unsetenv("VELMORA_SIM_DIR");
}

} // namespace

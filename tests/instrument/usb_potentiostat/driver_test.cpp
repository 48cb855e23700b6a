// The USB potentiostat driver on the emulated device: who it is, its ranges, readings that
// are the device's own, faults that make it not ready, and one program at a time.
#include <gtest/gtest.h>

#include <QProcess>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "calibration/current_calibration_dialog.h"
#include "instrument/device_instruments.h"
#include "instrument/ranges.h"
#include "instrument/serial_port/port_lock.h"
#include "instrument/usb_potentiostat/usb_driver.h"
#include "instrument/usb_potentiostat/usb_potentiostat.h"
#include "support/scripted_dialog.h"
#include "support/temp_dir.h"
#include "support/usb_emulator.h"

namespace {

// The driver's device as the program gets it: the contract's adapter over the USB device.
class UsbPotentiostat : public DeviceInstruments {
public:
    explicit UsbPotentiostat(const std::string& port)
        : DeviceInstruments(std::make_unique<usbpot::UsbPotentiostat>(port)) {}
    std::string problem() { return Problem(); }
};

class UsbDriver : public testing::Test {
protected:
    void SetUp() override { setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1); }
    void TearDown() override { unsetenv("VELMORA_SIM_DIR"); }

    // Every module claimed, as the program claims them.
    static void Claim(UsbPotentiostat& d) {
        d.NorbSetOwner("Velmora");
        d.AdcSetOwner("Velmora");
        d.DacSetOwner("Velmora");
        d.TimerSetOwner(d.TimerFindFree(), "Velmora");
    }
    static void Release(UsbPotentiostat& d) {
        d.DacOutputVolts(Real6::of(0));
        d.NorbOff();
        d.NorbSetOwner("");
        d.AdcSetOwner("");
        d.DacSetOwner("");
        d.TimerSetOwner(1, "");
    }
    // Claimed and measuring as in a run: 0.1 V, the 1 uA range, the current input.
    static void StartMeasuring(UsbPotentiostat& d) {
        Claim(d);
        d.DacSelectRangeFor(Real6::of(0.11));
        d.DacOutputCode(d.DacVoltsToCode(Real6::of(0.1)));
        d.NorbSelectRange(d.NorbRangeFor(Real6::of(0.5e-6)));
        d.NorbOn();
        d.NorbElectrodesOn();
        d.AdcConfigure(2, Real6::of(2.0));
        d.AdcPrepare();
    }
    // One conversion, its code.
    static double Convert(UsbPotentiostat& d) {
        d.AdcStartConversion();
        return double(d.AdcReadRaw());
    }
    static bool Converts(UsbPotentiostat& d) {
        d.AdcStartConversion();
        d.AdcReadRaw();
        return d.AdcReady() && d.NorbReady();
    }

    TempDir rig, here;
};

TEST_F(UsbDriver, NamesTheDeviceItFindsAndRefusesAPortWithoutOne) {
    UsbEmulator emulator(here.path(), {"--id", "4711", "--variant", "nanoAmpV0.1"});
    ASSERT_FALSE(emulator.port().empty());
    const auto driver = MakeUsbPotentiostatDriver();
    std::string problem;
    auto instruments = driver->Connect(emulator.port(), &problem);
    ASSERT_TRUE(instruments) << problem;
    EXPECT_EQ(instruments->Norb().NorbModuleName().str(), "USB nanoAmpV0.1 fw 0.0.4 id 4711");
    EXPECT_EQ(instruments->Adc().AdcModuleName().str(), "USB current input, id 4711");
    EXPECT_TRUE(instruments->Adc().AdcReady());
    // The variant's own ranges, smallest first.
    NorbModule& norb = instruments->Norb();
    ASSERT_EQ(norb.NorbLastRange() - norb.NorbFirstRange(), 3);
    EXPECT_EQ(norb.NorbRangeName(0).str(), "60nA");
    EXPECT_EQ(norb.NorbRangeName(3).str(), "10uA");

    EXPECT_FALSE(driver->Connect(here.file("ttyNONE"), &problem));
    EXPECT_NE(problem.find("no device answers at"), std::string::npos) << problem;
}

TEST_F(UsbDriver, ChoosesRangesAsTheProgramExpects) {
    UsbEmulator microEmulator(here.path(), {"--variant", "microAmpV0.1"});
    TempDir there;
    UsbEmulator milliEmulator(there.path(), {"--variant", "milliAmpV0.1"});
    UsbPotentiostat micro(microEmulator.port()), milli(milliEmulator.port());
    micro.AdcReady(); // identified: its own ranges
    milli.AdcReady();
    struct Case {
        UsbPotentiostat* device;
        double amperes; // half the current axis
        const char* range;
    };
    const Case cases[] = {
        {&micro, 0.5e-6, "1uA"},   {&micro, 0.51e-6, "10uA"},  {&micro, 5e-6, "10uA"},
        {&micro, 4e-4, "1000uA"},  {&micro, 1.0, "1000uA"},    {&milli, 0.4e-3, "1000uA"},
        {&milli, 6e-3, "12000uA"}, {&milli, 12e-3, "24000uA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.device->NorbRangeNameFor(Real6::of(c.amperes)).str(), c.range) << c.amperes;
    // Full scale at the input's full scale: 1 uA over 2 V.
    EXPECT_NEAR(micro.NorbRangeFactorOf(0).value(), 0.5e-6, 1e-17);
    const struct {
        double volts;
        const char* range;
    } potentials[] = {{0.11, "1V"}, {1.0, "1V"}, {1.1, "2V"},
                      {2.75, "5V"}, {-8, "10V"}, {20, "10V"}};
    for (const auto& p : potentials)
        EXPECT_EQ(micro.DacRangeNameFor(Real6::of(p.volts)).str(), p.range) << p.volts;
}

// Every form the model name took over the firmware's life, and names that are none.
TEST_F(UsbDriver, KnowsTheModelNameOfEveryGeneration) {
    const struct {
        const char* variant;
        const char* smallest; // current range
        const char* largest;
        const char* widestOutput;
        bool electrodeSwitch;
    } cases[] = {
        {"microAmp", "1uA", "1000uA", "10V", false},
        {"nanoAmp", "60nA", "10uA", "10V", false},
        {"microAmpV0.1", "1uA", "1000uA", "10V", false},
        {"milliAmpV0.1", "100uA", "24000uA", "10V", false},
        {"AD8250_microAmpV0.1", "1uA", "1000uA", "10V", false},
        {"AD8251_nanoAmpV0.1", "60nA", "10uA", "8V", false},
        {"10V_microAmpV0.2", "1uA", "1000uA", "10V", true},
        {"10V_milliAmpV0.2", "100uA", "24000uA", "10V", true},
        {"10V_10MilliAmpV0.2", "10uA", "10000uA", "10V", true},
        {"10V_24MilliAmpV0.2", "100uA", "24000uA", "10V", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        const auto model = usbpot::ModelOf(c.variant);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->currentRanges.front().name, c.smallest);
        EXPECT_EQ(model->currentRanges.back().name, c.largest);
        EXPECT_EQ(model->potentialRanges.back().name, c.widestOutput);
        EXPECT_EQ(model->electrodeSwitch(), c.electrodeSwitch);
    }
    for (const char* unknown : {"picoAmpV9", "", "12V_microAmpV0.2", "10V_microAmpX", "micro"})
        EXPECT_FALSE(usbpot::ModelOf(unknown)) << unknown;
    EXPECT_EQ(usbpot::HardwareVersionOf("HW0.2"), "V0.2");
    EXPECT_EQ(usbpot::HardwareVersionOf("V0.2"), "V0.2");
    EXPECT_EQ(usbpot::HardwareVersionOf("x"), "");
}

TEST_F(UsbDriver, AMeanOfCodesGivesTheDevicesOwnReadings) {
    UsbEmulator emulator(here.path());
    UsbPotentiostat d(emulator.port());
    StartMeasuring(d);
    const double factor = d.NorbRangeFactor().value();
    for (int n : {1, 7}) {
        double sum = 0, sumVolts = 0;
        for (int i = 0; i < n; ++i) {
            d.AdcStartConversion();
            sum += d.AdcReadRaw();
            sumVolts += d.AdcReadVolts().value(); // the reading itself, no new conversion
        }
        const double amperes = d.AdcRawToVolts(Real6::of(sum / n)).value() * factor;
        // Within half a code of the mean code...
        EXPECT_NEAR(amperes, ranges::CodeToVolts(sum / n, 2.0) * factor,
                    0.5 * 4.0 / 65536 * factor);
        // ...and the mean of the readings as the device sent them, not of their codes.
        EXPECT_NEAR(amperes, sumVolts / n * factor, 1e-15) << n;
    }
    EXPECT_TRUE(d.AdcReady());
    Release(d);
}

// A reading the device did not give is no part of a mean: the driver hands out the last code
// again for it (a caller sums what it gets), and the mean is of the readings it did get; a
// mean of none at all is said by the converter not being ready, once.
TEST_F(UsbDriver, LostReadingsAreNoPartOfTheMean) {
    UsbEmulator emulator(here.path());
    UsbPotentiostat d(emulator.port());
    StartMeasuring(d);
    // The caller may hand the mean of every code it got, or of the measured ones only: either
    // way the result is the exact mean of the two readings, not of their codes.
    for (const bool measuredOnly : {false, true}) {
        SCOPED_TRACE(measuredOnly ? "the measured codes" : "every code handed out");
        // Two readings far enough apart (the cell's noise) that counting the second twice
        // would move the mean by several codes.
        double first = 0, second = 0, firstVolts = 0, secondVolts = 0;
        for (int tries = 0; tries < 100 && std::fabs(second - first) < 30; ++tries) {
            d.AdcRawToVolts(Real6::of(0)); // the mean starts over
            first = Convert(d);
            firstVolts = d.AdcReadVolts().value(); // the reading itself, no new conversion
            second = Convert(d);
            secondVolts = d.AdcReadVolts().value();
        }
        ASSERT_GE(std::fabs(second - first), 30);
        emulator.tell("fault silent");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(Convert(d), second) << "a lost reading hands out the last code again";
        EXPECT_FALSE(d.AdcLastReadMeasured()) << "and says it is no reading";
        emulator.tell("fault none");
        std::this_thread::sleep_for(std::chrono::milliseconds(700)); // late answers come and go
        EXPECT_TRUE(d.AdcReady()) << "one lost answer does not end a run";
        const double meanCode = measuredOnly ? (first + second) / 2 : (first + 2 * second) / 3;
        // The readings as 6-byte reals: their mean to that precision, far finer than a code
        // (2 V / 32768).
        EXPECT_NEAR(d.AdcRawToVolts(Real6::of(meanCode)).value(), (firstVolts + secondVolts) / 2,
                    1e-9);
    }

    // A reading, then a new start of the converter (a new run), then only lost readings.
    Convert(d);
    d.AdcPrepare();
    emulator.tell("fault silent");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Convert(d);
    Convert(d);
    emulator.tell("fault none");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(d.AdcReady()) << "a window of lost readings only";
    EXPECT_TRUE(d.AdcReady()) << "the device answers again";
    Release(d);
}

// A device that answers getCurr with something that is no current (a text, nothing, a value
// no 6-byte real holds) measured nothing: never a zero or a crash, left out of the mean as a
// lost reading is, and a window of only such answers makes the converter not ready.
TEST_F(UsbDriver, AnAnswerThatIsNoCurrentIsNoPartOfTheMean) {
    UsbEmulator emulator(here.path());
    UsbPotentiostat d(emulator.port());
    StartMeasuring(d);
    // On the 1uA range: readings far beyond it (a 6-byte real holds the first, the second
    // is 3 % past the full scale and its converter's headroom) are as impossible as a text.
    const struct {
        const char* reading;
        const char* problem; // what the message names
    } answers[] = {{"1e300", "read 1e+294 A on its 1uA range"},
                   {"-1e300", "read -1e+294 A"},
                   {"123456789012345678901234567890", "read 1.23457e+23 A on its 1uA range"},
                   {"-1.03", "read -1.03e-06 A on its 1uA range, beyond its full scale"},
                   {"\"12\"", "answered getCurr without a current"},
                   {"null", "answered getCurr without a current"},
                   {"true", "answered getCurr without a current"},
                   {"[1]", "answered getCurr without a current"}};
    for (const auto& [reading, problem] : answers) {
        SCOPED_TRACE(reading);
        d.AdcRawToVolts(Real6::of(0)); // the mean starts over
        const double good = Convert(d);
        EXPECT_TRUE(d.AdcLastReadMeasured());
        const double goodVolts = d.AdcReadVolts().value(); // the reading itself
        emulator.tell(std::string("fault reading ") + reading);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(Convert(d), good) << "the code handed out is the last measured one";
        d.AdcStartConversion();
        EXPECT_EQ(d.AdcReadVolts().value(), goodVolts) << "so are the volts";
        EXPECT_FALSE(d.AdcLastReadMeasured()) << "which measure nothing";
        EXPECT_NE(d.problem().find(problem), std::string::npos) << d.problem();
        EXPECT_TRUE(d.AdcReady()) << "the device still answers";
        EXPECT_EQ(d.AdcRawToVolts(Real6::of(good)).value(), goodVolts)
            << "only the measured reading is in the mean";

        Convert(d);
        Convert(d);
        EXPECT_FALSE(d.AdcReady()) << "a window of answers that are no current";
        emulator.tell("fault none");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(Converts(d)) << "the device measures again";
    }
    Release(d);
}

// A current calibration on a device that has stopped answering: 2000 readings paced by ten
// questions each end at once (one timeout, then "not ready" without asking again) with
// "System not ready", and take nothing.
TEST_F(UsbDriver, ACalibrationOnASilentDeviceEndsAndTakesNothing) {
    UsbEmulator emulator(here.path());
    UsbPotentiostat d(emulator.port());
    StartMeasuring(d);
    emulator.tell("fault silent");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CalibrationTable table = DefaultCalibrationTable();
    table.currentZero[0] = Real6::of(0.001);
    std::uint32_t now = 0;
    bool saved = false;
    CurrentCalibrationDialog dialog(
        d, table,
        [&](const CalibrationTable&) -> std::optional<std::string> {
            saved = true;
            return std::nullopt;
        },
        [&] { return now += 5; });
    ScriptedDialog host;
    host.run(dialog, [&] { host.press(CurrentCalibrationDialog::idExecute); });
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "System not ready");
    EXPECT_EQ(dialog.workTable().currentZero[0], Real6::of(0.001));
    EXPECT_FALSE(saved);
    emulator.tell("fault none");
    Release(d);
}

TEST_F(UsbDriver, FaultsMakeItNotReadyUntilTheDeviceAnswersAgain) {
    UsbEmulator emulator(here.path());
    UsbPotentiostat d(emulator.port());
    Claim(d);
    ASSERT_TRUE(Converts(d));
    struct Case {
        const char* fault;
        bool ready;
    };
    // Each request waits 250 ms for its answer at most.
    const Case cases[] = {
        {"fault silent", false},
        {"fault garbled", false},
        {"fault slow 600", false},
        {"fault slow 40", true},
    };
    for (const Case& c : cases) {
        emulator.tell(c.fault);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(Converts(d), c.ready) << c.fault;
        emulator.tell("fault none");
        std::this_thread::sleep_for(std::chrono::milliseconds(700)); // late answers come and go
        EXPECT_TRUE(Converts(d)) << "after " << c.fault;
    }
    ASSERT_TRUE(emulator.unplug());
    EXPECT_FALSE(Converts(d)) << "unplugged";
    Release(d);
    EXPECT_FALSE(d.AdcReady()) << "nothing at the port";
    ASSERT_TRUE(emulator.plug());
    std::this_thread::sleep_for(std::chrono::milliseconds(usbpot::readyCacheMs + 50));
    EXPECT_TRUE(d.AdcReady()) << "plugged in again";
}

TEST_F(UsbDriver, OneProgramAtATimeAndADeadHoldersLockIsFree) {
    UsbEmulator emulator(here.path());
    UsbPotentiostat first(emulator.port());
    UsbPotentiostat second(emulator.port());
    Claim(first);
    // The second sees the device in use: there, and held.
    EXPECT_TRUE(second.NorbReady());
    EXPECT_FALSE(second.NorbOwner().str().empty());
    second.NorbSetOwner("Velmora");
    EXPECT_TRUE(second.AdcOwner().str().size() > 0) << "its claim was refused";
    EXPECT_TRUE(Converts(first)) << "the first still measures";
    Release(first);
    EXPECT_TRUE(second.NorbOwner().str().empty());

    // A program of the lock-file convention, alive, then dead.
    const std::string lock = serialport::LockFilePath(emulator.port());
    QProcess holder;
    holder.start("sleep", {"30"});
    ASSERT_TRUE(holder.waitForStarted());
    FILE* f = std::fopen(lock.c_str(), "w");
    ASSERT_TRUE(f) << lock;
    std::fprintf(f, "%10lld\n", static_cast<long long>(holder.processId()));
    std::fclose(f);
    EXPECT_EQ(second.DacOwner().str(),
              "another program (process " + std::to_string(holder.processId()) + ")");
    Claim(second);
    EXPECT_FALSE(Converts(second) && second.AdcOwner().str() == "Velmora") << "not taken";
    holder.kill();
    holder.waitForFinished();
    EXPECT_TRUE(second.DacOwner().str().empty()) << "a dead holder holds nothing";
    Claim(second);
    EXPECT_EQ(second.AdcOwner().str(), "Velmora");
    Release(second);
    std::remove(lock.c_str());

    // A program that takes flock(2) on the node.
    QProcess flocker;
    // -o: the lock stays with flock itself, not with the command it runs.
    flocker.start("flock",
                  {"-o", QString::fromStdString(serialport::ResolvedDevicePath(emulator.port())),
                   "sleep", "30"});
    ASSERT_TRUE(flocker.waitForStarted());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(second.NorbOwner().str(), "another program");
    flocker.kill();
    flocker.waitForFinished();
    EXPECT_TRUE(second.NorbOwner().str().empty());
}

} // namespace

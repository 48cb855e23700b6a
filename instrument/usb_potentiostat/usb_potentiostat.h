#pragma once
// The open USB potentiostat as the program's four modules:
//
//   DAC    the device's output: its model's ranges (setVoltRange), potential (setVolt)
//   NORB   its current ranges (setCurrRange) with the range factors the program expects;
//          on/off and the electrodes: a V0.2 board's electrode switch is closed while the
//          cell is on with its electrodes (setAllElectConnected) and opened otherwise; an
//          older board has no switch, so the output is held at 0 V instead
//   ADC    one input, the working electrode current: a conversion is one getCurr
//   TIMERS the computer's monotonic clock in milliseconds
//
// Readings become input codes on the 2.0 V range through the factor of the selected
// current range. The mean of a step's codes loses what a 16-bit code cannot hold, so
// AdcRawToVolts gives the exact mean of the readings behind those codes (given the mean of
// every code handed out, or of the measured ones only): the stored current is the
// instrument's reading (the mean of its readings), not a rounded copy.
//
// Holding: the port is opened, and with it locked (port_lock.h), when the first module is
// claimed, and closed when the last one is released. Until then the program only looks:
// a ready query opens the port for one exchange and closes it again (at most every
// readyCacheMs), or, when another program holds the port, answers true without asking (the
// device is in use, so it is there) and the owner queries name that program.
//
// Ready is false when the port is gone, when a request got no answer within
// replyTimeoutMs (serial_link.h), or when an answer was wrong; while held, a link that
// failed is asked once more (getVersion) before it is given up. After a failure the
// conversions of the same step answer with the last good reading at once instead of
// waiting for each timeout.

#include "instrument/modules.h"
#include "instrument/usb_potentiostat/serial_link.h"
#include "instrument/usb_potentiostat/usb_ranges.h"

#include <chrono>
#include <optional>
#include <string>

namespace usbpot {

constexpr int readyCacheMs = 300;

struct Identity {
    std::string version;  // firmware, getVersion
    std::string variant;  // hardware, getVariant
    std::string deviceId; // getDeviceId
    Model model;          // what the variant names
};

class UsbPotentiostat final : public Instruments,
                              public AdcModule,
                              public DacModule,
                              public TimerModule,
                              public NorbModule {
public:
    explicit UsbPotentiostat(std::string device);
    ~UsbPotentiostat() override;

    AdcModule& Adc() override { return *this; }
    DacModule& Dac() override { return *this; }
    TimerModule& Timers() override { return *this; }
    NorbModule& Norb() override { return *this; }

    // Asks the device who it is, opening the port for it when this program does not hold
    // it. Nothing when it is absent or held by another program; problem() says why.
    OpenResult Identify();
    const std::optional<Identity>& identity() const { return identity_; }
    const std::string& problem() const { return problem_; }
    const std::string& device() const { return link_.device(); }

#include "instrument/module_overrides.inc"

private:
    bool Holding() const {
        return holding_ && link_.isOpen();
    }
    std::optional<QJsonObject> Send(const char* command, const QJsonObject& fields = {});
    bool AskIdentity();
    bool Ready();
    void SetOwner(std::string& slot, const CountedString& owner);
    CountedString OwnerOf(const std::string& slot);
    void ApplyOutput();
    const NamedRange& CurrentRange() const;
    const std::vector<NamedRange>& PotentialRanges() const {
        return model_.potentialRanges;
    }
    void StartMean(); // no codes or readings since the last mean

    SerialLink link_;
    std::optional<Identity> identity_;
    Model model_;
    std::string problem_;

    bool holding_ = false;
    bool healthy_ = false;
    std::string adcOwner_, dacOwner_, norbOwner_, timerOwner_;
    std::chrono::steady_clock::time_point lastLook_{};
    // When a failed link last got no answer to its one more question.
    std::chrono::steady_clock::time_point lastFailedProbe_{};
    bool lastLookReady_ = false;

    bool converting_ = false;
    std::uint16_t lastCode_ = 32768;
    bool lastReadMeasured_ = false;
    double lastVolts_ = 0;
    // Since the last mean: the codes handed out (a lost reading hands out the last code
    // again), the codes of the readings the device did give, and those readings.
    double sumCodes_ = 0, sumMeasuredCodes_ = 0, sumVolts_ = 0;
    long long count_ = 0, readings_ = 0;

    std::size_t voltRange_ = 0;
    std::optional<std::size_t> sentVoltRange_;
    double requestedVolts_ = 0;
    std::optional<double> sentVolts_;

    bool on_ = false;
    bool electrodesOn_ = false;
    std::optional<bool> sentConnected_; // the electrode switch as last set
    std::uint8_t electrodes_ = 3;
    std::size_t currRange_ = 0;
    std::optional<std::size_t> sentCurrRange_;
};

} // namespace usbpot

#pragma once
// The open USB potentiostat as a device of the contract (instrument/device.h): its model's
// potential ranges (setVoltRange, setVolt), its current ranges (setCurrRange) and readings
// (getCurr, microamperes, converted to amperes), and the cell: a V0.2 board's electrode
// switch (setAllElectConnected), closed while the cell is connected and open otherwise; an
// older board has no switch, so its output is held at 0 V while the cell is not connected.
// The device keeps its settings, so only a change is sent.
//
// Holding: the port is opened, and with it locked (serial_port/port_lock.h), by Hold and closed by
// Release. Until then the program only looks: a ready query opens the port for one
// exchange and closes it again (at most every readyCacheMs), or, when another program
// holds the port, answers true without asking (the device is in use, so it is there) and
// OtherHolder names that program.
//
// Ready is false when the port is gone, when a request got no answer within
// replyTimeoutMs (serial_link.h), or when an answer was wrong; while held, a link that
// failed is asked once more (getVersion) before it is given up, at most every
// readyCacheMs. After a failure the readings of the same step are lost at once instead of
// each waiting for its timeout.

#include "instrument/device.h"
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

class UsbPotentiostat final : public PotentiostatDevice {
public:
    explicit UsbPotentiostat(std::string device);
    ~UsbPotentiostat() override;

    // Asks the device who it is, opening the port for it when this program does not hold
    // it. Nothing when it is absent or held by another program; problem() says why.
    OpenResult Identify();
    const std::optional<Identity>& identity() const { return identity_; }
    const std::string& problem() const { return problem_; }
    const std::string& device() const { return link_.device(); }

    std::string Name() override;
    std::string InputName() override;
    std::string OutputName() override;
    std::string Port() override { return device(); }
    std::string Kind() override { return "USB potentiostat"; }
    bool Ready() override;
    std::string Problem() override { return problem_; }
    std::string OtherHolder() override;
    bool Hold(const std::string& holder) override;
    void Release() override;
    std::vector<DeviceRange> PotentialRanges() override;
    void SetPotentialRange(std::size_t range) override;
    void SetPotential(double volts) override;
    std::vector<DeviceRange> CurrentRanges() override;
    void SetCurrentRange(std::size_t range) override;
    CurrentReading ReadCurrent() override;
    void ConnectCell(bool connected) override;
    // Two electrodes are its counter and reference joined at the cell, which the device
    // does not see.
    std::vector<std::uint8_t> ElectrodeCounts() override { return {2, 3}; }

private:
    bool Holding() const { return holding_ && link_.isOpen(); }
    std::optional<QJsonObject> Send(const char* command, const QJsonObject& fields = {});
    bool AskIdentity();
    void ApplyOutput();

    SerialLink link_;
    std::optional<Identity> identity_;
    Model model_;
    std::string problem_;

    bool holding_ = false;
    bool healthy_ = false;
    std::chrono::steady_clock::time_point lastLook_{};
    // When a failed link last got no answer to its one more question.
    std::chrono::steady_clock::time_point lastFailedProbe_{};
    bool lastLookReady_ = false;

    std::size_t voltRange_ = 0;
    std::optional<std::size_t> sentVoltRange_;
    double potential_ = 0;
    std::optional<double> sentVolts_;
    bool connected_ = false;
    std::optional<bool> sentConnected_; // the electrode switch as last set
    std::size_t currRange_ = 0;
    std::optional<std::size_t> sentCurrRange_;
};

} // namespace usbpot

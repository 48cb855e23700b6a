#pragma once
// The emulated USB potentiostat behind `velmora-sim usb-potentiostat`: the device's side of
// its protocol, one JSON request line in, one answer line out, with the simulated rig's
// flow cell at its electrodes.
//
// Like the device it keeps an output range and a 12-bit output code (the potential it
// answers is the one the code gives, not the one asked for), a current range whose
// readings are 16-bit conversions over the range in microamperes and saturate at its ends,
// and a device id, a firmware version and a hardware variant it tells when asked.

#include "instrument/simulated/flow_cell.h"
#include "instrument/usb_potentiostat/usb_ranges.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

struct EmulatedDeviceOptions {
    std::string variant = std::string(usbpot::defaultVariant);
    std::string version = "0.0.5";
    std::uint32_t deviceId = 1;
    std::uint64_t seed = 1;
    double scheduleSeconds = 30.0;
};

class EmulatedPotentiostat {
public:
    explicit EmulatedPotentiostat(const EmulatedDeviceOptions& options);

    // The answer line (without its line end) to one request line at a moment on the
    // monotonic clock.
    std::string Answer(const std::string& request, double now);

    FlowCell& cell() { return cell_; }
    // The potential at the electrodes as the output code gives it, in volts.
    double OutputVolts() const;
    // A fault: getCurr answers with this JSON text as its reading ("1e300", "\"x\"", "null")
    // instead of the cell's current; nothing gives the cell's current again.
    void SetReadingText(std::optional<std::string> text) { readingText_ = std::move(text); }

private:
    std::string Reading(double now);

    EmulatedDeviceOptions options_;
    std::vector<usbpot::NamedRange> currentRanges_;
    std::size_t voltRange_ = 0;
    std::size_t currRange_ = 0;
    int dacCode_ = 0;
    FlowCell cell_;
    std::mt19937_64 noise_;
    std::normal_distribution<double> gauss_{0.0, 1.0};
    std::optional<std::string> readingText_;
};

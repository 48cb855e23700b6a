#pragma once
// The emulated USB potentiostat behind `velmora-sim usb-potentiostat`: the device's side of
// its protocol, one JSON request line in, one answer line out, with the simulated rig's
// flow cell at its electrodes.
//
// It is one firmware build (rodeostat_builds.h): like the device it keeps an output range
// and a 12-bit output code (the potential it answers is the one the code gives, not the one
// asked for), a current range whose readings are conversions of the build's input
// converter over the range, saturating at its ends and written as the firmware writes a
// float, and on a V0.2 board an electrode switch, open at power-on: an open cell reads
// only the converter's noise around zero.

#include "instrument/simulated/flow_cell.h"
#include "rodeostat_builds.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

struct EmulatedDeviceOptions {
    rodeostat::Build build = rodeostat::DefaultBuild();
    std::uint32_t deviceId = 1;
    std::uint64_t seed = 1;
    double scheduleSeconds = 30.0;
    // The rig's list of concentrations and its start (none: the repeating standards).
    std::vector<double> series;
    double seriesStart = 0.0;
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
    // Whether the cell is connected: always on a board without a switch.
    bool CellConnected() const { return !options_.build.electrodeSwitch || connected_; }
    // What a voltmeter and a look at the board show: "cell connected, output 0.099145 V,
    // range 1uA" (or "cell open").
    std::string Report() const;
    // A fault: getCurr answers with this JSON text as its reading ("1e300", "\"x\"", "null")
    // instead of the cell's current; nothing gives the cell's current again.
    void SetReadingText(std::optional<std::string> text) { readingText_ = std::move(text); }

private:
    std::string Reading(double now);

    EmulatedDeviceOptions options_;
    std::size_t voltRange_ = 0;
    std::size_t currRange_ = 0;
    int dacCode_ = 0;
    bool connected_ = false; // the electrode switch of a V0.2 board
    FlowCell cell_;
    std::mt19937_64 noise_;
    std::normal_distribution<double> gauss_{0.0, 1.0};
    std::optional<std::string> readingText_;
};

#pragma once
// The emulated MethodSCRIPT potentiostat behind `velmora-sim methodscript`: the device's
// side of its serial protocol as the maker's manual and examples show it, with the rig's
// flow cell at its electrodes. Written from those facts (instrument/methodscript/readme.md
// quotes them), not from the driver.
//
//   "t"        its version: "tespico1.2" and a second line ending in "*"
//   "e" ...    a script, line by line up to an empty line: answered "e"; a line it does not
//              know refuses the script with "!4004: Line N, Col 1"
//   meas_loop_ca E INTERVAL RUN   "M0000", then a package "Pba<7 hex><prefix>,10" of the
//              current every INTERVAL while the cell is on, "*" and an empty line at its end
//              (Report shows the last loop's INTERVAL, for the tests and the operator)
//   "Z"        aborts a running script ("Z", then "*" and the empty line); "Z!0006" when
//              none runs

#include "instrument/simulated/flow_cell.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

struct MethodScriptFaults {
    bool silent = false;      // reads, answers nothing, sends no package
    bool garbled = false;     // packages of bytes that are none
    bool scriptError = false; // every script refused
};

class EmulatedMethodScript {
public:
    explicit EmulatedMethodScript(std::uint64_t seed);

    FlowCell& cell() { return cell_; }
    MethodScriptFaults faults;

    // The lines to send for one line received at a moment on the monotonic clock.
    std::vector<std::string> Receive(const std::string& line, double now);
    // The lines due by now: the running loop's packages.
    std::vector<std::string> Due(double now);
    // What the device does now, from the last script it ran: "cell on, potential 0.1 V,
    // range 2e-06 A, interval 0.01 s, loops 3" (the loops started since it was plugged in).
    std::string Report() const;

private:
    std::vector<std::string> RunScript(double now);
    std::string Package(double now);

    FlowCell cell_;
    std::mt19937_64 noise_;
    std::normal_distribution<double> gauss_{0.0, 1.0};
    bool inScript_ = false;
    std::vector<std::string> script_;
    bool running_ = false;
    bool cellOn_ = false;
    double potential_ = 0;
    double rangeAmperes_ = 1e-6;
    double interval_ = 0.1;
    double nextPackage_ = 0;
    double endsAt_ = 0;
    int loops_ = 0;
};

#pragma once
// A MethodSCRIPT potentiostat (the EmStat Pico module and its kin) as a device of the
// contract (instrument/device.h), over its serial port at 230400 baud.
//
// The device runs scripts it is sent. While the cell is connected it runs one
// chronoamperometric measurement loop (meas_loop_ca) at the potential and current range
// set, sending a data package with the current at the interval the program's time base
// gives (LoopInterval); each ReadCurrent hands out the newest package's current (older ones
// that waited unread are let go), or waits at most an interval and a reply's time for the
// next, so the program's averaging window takes the device's own timed samples as they
// come. A change of potential, range or interval aborts the loop ("Z") and starts it
// again; disconnecting aborts it, and the script's on_finished turns the cell off.
//
// Holding: the port is opened by Hold (Qt's serial port takes the lock file of the
// system's convention) and closed by Release. Ready, not held: the version request ("t")
// answered, at most every readyCacheMs. Held: the loop's packages arriving, or, with no
// loop running, the version request answered.

#include "instrument/device.h"

#include <QByteArray>
#include <QSerialPort>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace mscript {

// The interval of the loop before the program tells its time base, and the shortest one.
constexpr double defaultIntervalSeconds = 0.02;
constexpr double shortestIntervalSeconds = 0.01;
constexpr int replyTimeoutMs = 250;
constexpr int readyCacheMs = 300;

// The EmStat Pico's current ranges in its low-speed mode, as set_range names them.
struct PicoRange {
    const char* name;   // for the operator: "100 nA"
    const char* script; // for set_range: "100n"
    double amperes;
};
const std::vector<PicoRange>& PicoCurrentRanges();

// The loop's interval for a sampling step every periodSeconds averaging windowSeconds: two
// timed samples in every window, so the program averages the device's samples as it
// averages a converter's, rounded to whole milliseconds, never below the shortest interval
// nor above the period (a window of none takes the newest sample, at most an interval old).
double LoopInterval(double periodSeconds, double windowSeconds);

class MethodScriptDevice final : public PotentiostatDevice {
public:
    explicit MethodScriptDevice(std::string port);
    ~MethodScriptDevice() override;

    // Asks the device its version, opening the port for it when not held; false with
    // problem() when nothing answers as a MethodSCRIPT device.
    bool Identify();
    const std::string& problem() const { return problem_; }

    std::string Name() override;
    std::string InputName() override { return "MethodSCRIPT current input"; }
    std::string OutputName() override { return "MethodSCRIPT cell potential"; }
    std::string Port() override { return port_; }
    std::string Kind() override { return "MethodSCRIPT potentiostat"; }
    bool Ready() override;
    std::string Problem() override { return problem_; }
    std::string OtherHolder() override;
    bool Hold(const std::string& holder) override;
    void Release() override;
    std::vector<DeviceRange> PotentialRanges() override;
    void SetPotentialRange(std::size_t) override {}
    void SetPotential(double volts) override;
    std::vector<DeviceRange> CurrentRanges() override;
    void SetCurrentRange(std::size_t range) override;
    CurrentReading ReadCurrent() override;
    void ConnectCell(bool connected) override;
    bool DeviceTimed() override { return true; }
    void SetSampling(double periodSeconds, double windowSeconds) override;
    // The interval the loop runs at, or will run at once the cell is connected.
    double interval() const { return interval_; }

private:
    bool Open();
    void Close();
    bool Write(const std::string& text);
    // The next line within the time, without its line end.
    std::optional<std::string> ReadLine(int timeoutMs);
    bool AskVersion();
    void Restart(); // the loop at the settings asked for, when the cell is connected
    void Abort();   // the running loop, if any
    void AwaitAbortEnd();
    bool StartLoop();

    std::string port_;
    std::unique_ptr<QSerialPort> serial_;
    QByteArray pending_;
    std::string version_;
    std::string problem_;
    bool holding_ = false;
    bool healthy_ = false;
    bool running_ = false; // a measurement loop sends packages
    std::chrono::steady_clock::time_point lastLook_{};
    bool lastLookReady_ = false;

    double potential_ = 0;
    std::size_t range_ = 0;
    bool connected_ = false;
    // What the running loop was started with.
    double loopPotential_ = 0;
    std::size_t loopRange_ = 0;
    double interval_ = defaultIntervalSeconds;
    double loopInterval_ = defaultIntervalSeconds;
};

} // namespace mscript

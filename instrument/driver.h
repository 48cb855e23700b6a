#pragma once
// The driver boundary: how the program comes to its four modules. A driver describes
// itself (a name, what it needs to connect, its ranges) and connects, giving the four
// modules as Instruments. The program and the tools see drivers only through this header;
// none of them asks which driver it has.
//
// A driver that needs a port lists the ports it finds; the operator may also name one that
// is not listed (a pseudo-terminal, a link under /dev/serial/by-id). Connecting does not
// claim the instrument: the holder rule of modules.h stays as it is, and each driver keeps
// it in its own way (the rig in its shared state, a serial device by a lock on the port).

#include "instrument/modules.h"

#include <memory>
#include <string>
#include <vector>

struct DriverDescription {
    std::string key;        // kept in the program's settings: "simulated-rig", ...
    std::string name;       // for the operator
    bool needsPort = false; // whether Connect wants a port
    std::string connection; // what it needs, in a sentence
    std::vector<std::string> potentialRanges;
    std::vector<std::string> currentRanges;
};

class InstrumentDriver {
public:
    virtual ~InstrumentDriver() = default;

    virtual DriverDescription Describe() const = 0;
    // The ports this driver could connect by, as their device paths; none for a driver
    // without a port.
    virtual std::vector<std::string> Ports() const = 0;
    // The four modules on the port (ignored without one), or nullptr with the reason in
    // *problem, one sentence naming what was missing.
    virtual std::unique_ptr<Instruments> Connect(const std::string& port,
                                                 std::string* problem) const = 0;
};

// The drivers the program offers, the first one being the default.
class DriverRegistry {
public:
    void Add(std::unique_ptr<InstrumentDriver> driver);
    const std::vector<std::unique_ptr<InstrumentDriver>>& drivers() const { return drivers_; }
    // nullptr when no driver has the key.
    const InstrumentDriver* Find(const std::string& key) const;
    const InstrumentDriver& Default() const { return *drivers_.front(); }

private:
    std::vector<std::unique_ptr<InstrumentDriver>> drivers_;
};

// What the operator chose: a driver by its key and, for a driver that needs one, a port.
struct InstrumentChoice {
    std::string driver;
    std::string port;
    friend bool operator==(const InstrumentChoice&, const InstrumentChoice&) = default;
};

struct Connection {
    std::unique_ptr<Instruments> instruments;
    InstrumentChoice used;
    // Empty when the choice was used as it was; otherwise one sentence saying which
    // instrument was used instead and why.
    std::string message;
};

// Connects the chosen driver. A choice that is empty, names no driver of the registry, or
// whose device cannot be reached falls back to the default driver, with a message.
Connection ConnectChoice(const DriverRegistry& registry, const InstrumentChoice& choice);

// Instruments that stand for the modules of whichever driver is connected now. The program
// keeps this one object for its life, so another instrument can be chosen without handing
// the program new references. Replace only while this program holds no module.
class SwitchableInstruments final : public Instruments {
public:
    explicit SwitchableInstruments(std::unique_ptr<Instruments> first)
        : current_(std::move(first)) {}

    void Replace(std::unique_ptr<Instruments> next) { current_ = std::move(next); }
    Instruments& current() { return *current_; }

    AdcModule& Adc() override { return current_->Adc(); }
    DacModule& Dac() override { return current_->Dac(); }
    TimerModule& Timers() override { return current_->Timers(); }
    NorbModule& Norb() override { return current_->Norb(); }
    std::string DeviceWording() override { return current_->DeviceWording(); }
    std::string DeviceProblem() override { return current_->DeviceProblem(); }
    bool BeginClaim(std::string* problem) override { return current_->BeginClaim(problem); }
    void EndClaim() override { current_->EndClaim(); }
    void SetSampling(double periodSeconds, std::int32_t windowMilliseconds) override {
        current_->SetSampling(periodSeconds, windowMilliseconds);
    }

private:
    std::unique_ptr<Instruments> current_;
};

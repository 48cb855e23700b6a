#pragma once
// The injector contract: what the program drives to inject a sample, beside the
// potentiostat's (device.h). An injector is a two-position injection valve: in "load" the
// sample loop fills while the carrier bypasses it, in "inject" the carrier sweeps the loop's
// plug towards the detector. The program turns it to inject, back to load after the loop
// time, and asks where it stands.
//
// Every call comes back within a bounded time (a reply's time, or the valve's switching time
// and a margin for a move) and never blocks on a device that has gone: a move that the valve
// did not complete, a question it did not answer, is a failure with its reason in Problem(),
// a sentence without its full stop that names the valve and what went wrong ("the valve on
// /dev/ttyUSB0 did not reach inject within 2 s; it still reports load"). Standard C++ only.

#include <optional>
#include <string>

enum class ValvePosition { load, inject };
const char* ValvePositionName(ValvePosition position); // "load", "inject"

// What the program injects with, as the operator chose it: by hand (no injector), the
// simulated rig's valve, or a serial valve on its port with the position (A or B) that the
// loop's plumbing makes inject.
enum class InjectorKind { manual, rig, serial };
struct InjectorChoice {
    InjectorKind kind = InjectorKind::manual;
    std::string port;
    char injectPosition = 'B';
    friend bool operator==(const InjectorChoice&, const InjectorChoice&) = default;
};

class Injector {
public:
    virtual ~Injector() = default;

    // For the operator: the valve ("Serial injection valve"), where it is ("/dev/ttyUSB0";
    // empty without a port).
    virtual std::string Name() = 0;
    virtual std::string Port() { return {}; }

    // Takes the valve for this program (opens its port); false with Problem() when it is not
    // there, another program holds it or it does not answer. Release gives it back.
    virtual bool Open() = 0;
    virtual void Release() = 0;

    // Turns the valve and waits until it reports the position asked for; true once it does.
    // A valve already there is not moved. False with Problem() when it did not answer or did
    // not get there in time: the sample may not have been injected, or may still be.
    virtual bool MoveTo(ValvePosition position) = 0;
    bool GoToInject() { return MoveTo(ValvePosition::inject); }
    bool GoToLoad() { return MoveTo(ValvePosition::load); }

    // Where the valve stands now, as it reports it; none with Problem() when it did not
    // answer or reported no position of the two.
    virtual std::optional<ValvePosition> Position() = 0;

    // Why the last call failed; empty when it did not.
    virtual std::string Problem() = 0;
};

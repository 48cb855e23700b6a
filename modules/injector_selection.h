#pragma once
// What the program injects with: "Manual" (the operator injects by hand, the default), the
// simulated rig's valve or a serial valve, kept in velmora.ini ("injector/kind" manual, rig or
// serial; "injector/port"; "injector/inject", the serial valve's position A or B that
// injects) and changed by "Setup > Injector...". A sequence drives the valve in use; with
// Manual there is none and nothing changes for those who inject by hand.

#include <functional>
#include <memory>
#include <string>

#include "framework/program_settings.h"
#include "instrument/injector.h"

class InjectorSelection {
public:
    static constexpr const char* kindKey = "injector/kind";
    static constexpr const char* portKey = "injector/port";
    static constexpr const char* injectKey = "injector/inject";

    // Makes the valve of a choice, not yet opened (nullptr for Manual).
    using Factory = std::function<std::unique_ptr<Injector>(const InjectorChoice&)>;

    InjectorSelection(Factory make, ProgramSettings& settings)
        : make_(std::move(make)), settings_(settings) {}
    ~InjectorSelection();

    // Takes the kept choice and opens its valve. Gives the notice for the operator, empty
    // when the choice was used as kept; a valve that is not there leaves the program injecting
    // by hand (the kept choice stays: the valve may be back tomorrow).
    std::string Start();

    // Opens the choice's valve and, when it answers, injects with it from now on and keeps
    // the choice. Gives the problem in a sentence, empty when all went well; on a problem
    // the valve in use and velmora.ini stay as they were.
    std::string Choose(const InjectorChoice& choice);

    // The choice in use (Manual after a valve that could not be opened) and its valve,
    // nullptr with Manual.
    const InjectorChoice& inUse() const { return inUse_; }
    Injector* injector() const { return injector_.get(); }

    // "Manual", "Simulated rig's injection valve", "Serial injection valve".
    static const char* KindName(InjectorKind kind);

private:
    // The valve of the choice, opened, or nullptr with `problem` set.
    std::unique_ptr<Injector> Open(const InjectorChoice& choice, std::string& problem);

    Factory make_;
    ProgramSettings& settings_;
    InjectorChoice inUse_;
    std::unique_ptr<Injector> injector_;
};

/*
 * Turns a choice of driver and port into connected instruments, falling back to the first
 * registered driver when the choice cannot be used. ConnectChoice tries the driver found by key
 * and keeps the reason of a failure for the message. The registry must already hold a driver,
 * since the default is fetched even when the choice then succeeds.
 */
#include "instrument/driver.h"

void DriverRegistry::Add(std::unique_ptr<InstrumentDriver> driver) {
    drivers_.push_back(std::move(driver));
}

const InstrumentDriver* DriverRegistry::Find(const std::string& key) const {
    // With two drivers of one key the first added wins.
    for (const auto& driver : drivers_)
        if (driver->Describe().key == key)
            return driver.get();
    return nullptr;
}

Connection ConnectChoice(const DriverRegistry& registry, const InstrumentChoice& choice) {
    Connection result;
    const InstrumentDriver& fallback = registry.Default();
    const std::string fallbackName = fallback.Describe().name;
    std::string reason;
    if (const InstrumentDriver* chosen =
            choice.driver.empty() ? nullptr : registry.Find(choice.driver)) {
        const DriverDescription d = chosen->Describe();
        if (d.needsPort && choice.port.empty()) {
            reason = d.name + " has no port chosen";
        } else {
            std::string problem;
            result.instruments = chosen->Connect(choice.port, &problem);
            if (result.instruments) {
                result.used = {d.key, d.needsPort ? choice.port : std::string()};
                return result;
            }
            reason = d.name + (d.needsPort ? " on " + choice.port : std::string()) + ": " + problem;
        }
    } else if (!choice.driver.empty()) {
        reason = "no instrument driver is called \"" + choice.driver + "\"";
    }
    std::string problem;
    result.instruments = fallback.Connect({}, &problem);
    result.used = {fallback.Describe().key, {}};
    // An empty driver key leaves reason empty, so the default is used without a message.
    if (!reason.empty())
        result.message = reason + ". " + fallbackName + " is used instead.";
    return result;
}

#include "modules/instrument_selection.h"

std::string InstrumentSelection::Start() {
    const InstrumentChoice kept{settings_.value(driverKey), settings_.value(portKey)};
    Connection connection = ConnectChoice(drivers_, kept);
    instruments_.Replace(std::move(connection.instruments));
    inUse_ = connection.used;
    return connection.message;
}

std::string InstrumentSelection::Choose(const InstrumentChoice& choice) {
    const InstrumentDriver* driver = drivers_.Find(choice.driver);
    if (!driver)
        return "There is no instrument driver \"" + choice.driver + "\".";
    const DriverDescription d = driver->Describe();
    const InstrumentChoice wanted{d.key, d.needsPort ? choice.port : std::string()};
    if (d.needsPort && wanted.port.empty())
        return d.name + " needs a port.";
    // The instrument in use stays connected when chosen again (it may hold settings of a
    // run just made); the choice is still kept, since a fallback may have put it in use.
    if (!(wanted == inUse_)) {
        std::string problem;
        auto instruments = driver->Connect(wanted.port, &problem);
        if (!instruments)
            return d.name + (d.needsPort ? " on " + wanted.port : std::string()) +
                   " cannot be used: " + problem + ".";
        instruments_.Replace(std::move(instruments));
        inUse_ = wanted;
    }
    if (!settings_.setValue(driverKey, wanted.driver) || !settings_.setValue(portKey, wanted.port))
        return d.name + " is used now, but the choice could not be written to velmora.ini" +
               (settings_.problem().empty() ? "" : ": " + settings_.problem()) + ".";
    return {};
}

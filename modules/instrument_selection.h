#pragma once
// Which instrument the program measures with: the driver and port kept in velmora.ini
// ("instrument/driver", "instrument/port"), connected at start and changed by
// "Setup > Instrument...". The simulated rig, the first driver, is used when nothing is
// chosen or the chosen device cannot be reached, and the program says so.

#include "framework/program_settings.h"
#include "instrument/driver.h"

#include <string>

class InstrumentSelection {
public:
    static constexpr const char* driverKey = "instrument/driver";
    static constexpr const char* portKey = "instrument/port";

    InstrumentSelection(const DriverRegistry& drivers, SwitchableInstruments& instruments,
                        ProgramSettings& settings)
        : drivers_(drivers), instruments_(instruments), settings_(settings) {}

    // Connects the kept choice, or the default. Gives the notice for the operator: empty
    // when the choice was used as kept.
    std::string Start();

    // Connects the choice and, when that works, measures with it from now on and keeps it.
    // Gives the problem in a sentence, empty when all went well; on a problem connecting,
    // the instrument in use stays. Only while this program holds no module.
    std::string Choose(const InstrumentChoice& choice);

    const DriverRegistry& drivers() const { return drivers_; }
    const InstrumentChoice& inUse() const { return inUse_; }

private:
    const DriverRegistry& drivers_;
    SwitchableInstruments& instruments_;
    ProgramSettings& settings_;
    InstrumentChoice inUse_;
};

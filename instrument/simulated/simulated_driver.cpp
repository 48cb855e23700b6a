/*
 * Offers the simulated rig as a driver: the factories store the options, and each connection
 * builds a separate rig from them.
 */
#include "instrument/simulated/simulated_driver.h"

#include "instrument/ranges.h"
#include "instrument/simulated/rig_figures.h"

namespace {

class SimulatedRigDriver final : public InstrumentDriver {
public:
    explicit SimulatedRigDriver(SimulatedRigOptions options) : options_(std::move(options)) {}

    DriverDescription Describe() const override {
        DriverDescription d;
        d.key = "simulated-rig";
        d.name = "Simulated flow-injection rig";
        d.connection = "No port: one rig for all your programs (velmora-sim).";
        for (double limit : rig::dacLimits)
            d.potentialRanges.push_back(ranges::WithPrefix(limit, "V"));
        for (double factor : rig::norbFactors)
            d.currentRanges.push_back(ranges::WithPrefix(factor, "A/V"));
        return d;
    }
    std::vector<std::string> Ports() const override { return {}; }
    // Neither argument is used: an unreadable state file does not fail the connection, but shows
    // up later when OwnerOf is asked.
    std::unique_ptr<Instruments> Connect(const std::string&, std::string*) const override {
        // The options are copied, so one driver can connect repeatedly; a clock given in them is
        // shared by its rigs.
        return MakeSimulatedInstruments(options_);
    }

private:
    SimulatedRigOptions options_;
};

} // namespace

std::unique_ptr<InstrumentDriver> MakeSimulatedRigDriver(SimulatedRigOptions options) {
    return std::make_unique<SimulatedRigDriver>(std::move(options));
}

std::unique_ptr<InstrumentDriver> MakeDriver_simulated() {
    return MakeSimulatedRigDriver();
}

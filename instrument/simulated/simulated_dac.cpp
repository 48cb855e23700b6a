// The simulated analog output module.
#include "instrument/simulated/simulated_instruments.h"

#include "instrument/ranges.h"

// Answers 0.0 for a range that does not exist; DacRangeName and DacSelectRange test for that
// value, which no real range has as its limit.
double SimulatedRig::DacLimit(std::uint8_t range) const {
    const int i = range - rig::firstDacRange;
    if (i < 0 || i >= static_cast<int>(rig::dacLimits.size()))
        return 0.0;
    return rig::dacLimits[static_cast<std::size_t>(i)];
}

bool SimulatedRig::DacReady() {
    return Ready(RigModule::Dac);
}
CountedString SimulatedRig::DacModuleName() {
    return "DAC 16 bit (simulated)";
}
void SimulatedRig::DacSetOwner(const CountedString& owner) {
    SetOwnerOf(RigModule::Dac, owner);
}
CountedString SimulatedRig::DacOwner() {
    return OwnerOf(RigModule::Dac);
}
std::uint8_t SimulatedRig::DacFirstRange() {
    return rig::firstDacRange;
}
std::uint8_t SimulatedRig::DacLastRange() {
    // With four limits numbered from 0 this gives 3.
    return static_cast<std::uint8_t>(rig::firstDacRange + rig::dacLimits.size() - 1);
}
CountedString SimulatedRig::DacRangeName(std::uint8_t range) {
    if (DacLimit(range) == 0.0)
        return {};
    return CountedString(ranges::WithPrefix(DacLimit(range), "V"));
}
Real6 SimulatedRig::DacRangeLimit(std::uint8_t range) {
    return Real6::of(DacLimit(range));
}
std::uint8_t SimulatedRig::DacRangeFor(Real6 volts) {
    return static_cast<std::uint8_t>(rig::firstDacRange +
                                     ranges::SmallestCovering(rig::dacLimits, volts.value()));
}
CountedString SimulatedRig::DacRangeNameFor(Real6 volts) {
    return DacRangeName(DacRangeFor(volts));
}

void SimulatedRig::DacSelectRangeFor(Real6 volts) {
    DacSelectRange(DacRangeFor(volts));
}

void SimulatedRig::DacSelectRange(std::uint8_t range) {
    if (!Ready(RigModule::Dac) || DacLimit(range) == 0.0)
        return;
    // The code stays: on another range the same code is another voltage, as on the
    // hardware, until the program writes its code for the range.
    dacRange_ = range;
    ApplyOutput();
}

std::uint8_t SimulatedRig::DacCurrentRange() {
    return dacRange_;
}

std::uint16_t SimulatedRig::DacVoltsToCode(Real6 volts) {
    return ranges::VoltsToCode(volts.value(), DacLimit(dacRange_));
}

// While the module is not ready the code is dropped, not kept for later: dacCode_ and the output
// stay as they were.
void SimulatedRig::DacOutputCode(std::uint16_t code) {
    if (!Ready(RigModule::Dac))
        return;
    dacCode_ = code;
    ApplyOutput();
}

// The code is worked out for the range selected at this moment, so the range has to be chosen
// first.
void SimulatedRig::DacOutputVolts(Real6 volts) {
    DacOutputCode(DacVoltsToCode(volts));
}

// Derives the output from dacRange_ and dacCode_ together, so a change of either must end here.
// The range indexes the tables unchecked and relies on DacSelectRange having refused unknown ones.
void SimulatedRig::ApplyOutput() {
    const std::size_t r = dacRange_ - rig::firstDacRange;
    const double nominal = ranges::CodeToVolts(dacCode_, rig::dacLimits[r]);
    // On the 1 V range a nominal 0.5 V comes out as 0.5 x 0.991 - 0.0021 = 0.4934 V.
    trueOutput_ = nominal * (1.0 + rig::dacGainError[r]) + rig::dacZeroVolts[r];
    // The run writes the same code at every step; only a change reaches the shared state,
    // where velmora-sim shows it as a voltmeter would.
    if (sharedOutput_ && *sharedOutput_ == trueOutput_)
        return;
    // Empty until the first output, so that one is shared even at 0 V; later an unchanged range
    // and code give the identical double, which the exact comparison needs.
    sharedOutput_ = trueOutput_;
    // The output is marked with the process driving it, even when the options name another process
    // as holder.
    const ProcessIdentity self = ThisProcess();
    const double volts = trueOutput_;
    Change([&](RigState& state) {
        state.outputVolts = volts;
        state.outputProcess = self;
    });
}

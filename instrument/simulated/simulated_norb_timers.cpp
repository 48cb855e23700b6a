// The simulated NORB potentiostat and timer modules.
#include "instrument/simulated/simulated_instruments.h"

#include "instrument/ranges.h"

#include <cmath>

// Ready looks at the shared state file at most once per rig::stateCheckSeconds unless a forced
// refresh comes first, so a change made by another program can show up here a moment late.
bool SimulatedRig::NorbReady() {
    return Ready(RigModule::Norb);
}
CountedString SimulatedRig::NorbModuleName() {
    return "NORB potentiostat (simulated)";
}
void SimulatedRig::NorbSetOwner(const CountedString& owner) {
    SetOwnerOf(RigModule::Norb, owner);
}
CountedString SimulatedRig::NorbOwner() {
    return OwnerOf(RigModule::Norb);
}

bool SimulatedRig::NorbHasElectrodes(std::uint8_t count) {
    return count >= rig::minElectrodes && count <= rig::maxElectrodes;
}

// A count outside the limits, or a module that is not ready, leaves the old setting without
// telling the caller.
void SimulatedRig::NorbSetElectrodes(std::uint8_t count) {
    if (Ready(RigModule::Norb) && NorbHasElectrodes(count))
        electrodes_ = count;
}

// Idle disconnects the electrodes as well: after NorbOff and NorbOn no current flows until
// NorbElectrodesOn, which is what the converter zero of a current range is measured with.
void SimulatedRig::NorbOff() {
    if (!Ready(RigModule::Norb))
        return;
    norbOn_ = false;
    electrodesOn_ = false;
}

void SimulatedRig::NorbOn() {
    if (Ready(RigModule::Norb))
        norbOn_ = true;
}

// This does not need the potentiostat to be on: CellAmperes asks for both flags, so electrodes
// connected while it is off start to carry current at the next NorbOn.
void SimulatedRig::NorbElectrodesOn() {
    if (Ready(RigModule::Norb))
        electrodesOn_ = true;
}

void SimulatedRig::NorbElectrodesOff() {
    if (Ready(RigModule::Norb))
        electrodesOn_ = false;
}

std::uint8_t SimulatedRig::NorbFirstRange() {
    return rig::firstNorbRange;
}
std::uint8_t SimulatedRig::NorbLastRange() {
    return static_cast<std::uint8_t>(rig::firstNorbRange + rig::norbFactors.size() - 1);
}

CountedString SimulatedRig::NorbRangeName(std::uint8_t range) {
    // The index is signed so that a code below the first range turns negative and fails the check
    // instead of wrapping to a large one.
    const int i = range - rig::firstNorbRange;
    if (i < 0 || i >= static_cast<int>(rig::norbFactors.size()))
        return {};
    return CountedString(ranges::WithPrefix(rig::norbFactors[static_cast<std::size_t>(i)], "A/V"));
}

Real6 SimulatedRig::NorbRangeFactorOf(std::uint8_t range) {
    const int i = range - rig::firstNorbRange;
    if (i < 0 || i >= static_cast<int>(rig::norbFactors.size()))
        return Real6{};
    return Real6::of(rig::norbFactors[static_cast<std::size_t>(i)]);
}

Real6 SimulatedRig::NorbRangeFactor() {
    return NorbRangeFactorOf(norbRange_);
}

std::uint8_t SimulatedRig::NorbRangeFor(Real6 amperes) {
    return static_cast<std::uint8_t>(rig::firstNorbRange +
                                     ranges::SmallestCovering(rig::norbFactors, amperes.value()));
}

CountedString SimulatedRig::NorbRangeNameFor(Real6 amperes) {
    return NorbRangeName(NorbRangeFor(amperes));
}

// InputVolts indexes its range tables with norbRange_ and does no check of its own, so a code
// outside the table must be dropped here; the range selected before then stays.
void SimulatedRig::NorbSelectRange(std::uint8_t range) {
    if (Ready(RigModule::Norb) && range >= rig::firstNorbRange &&
        range < rig::firstNorbRange + rig::norbFactors.size())
        norbRange_ = range;
}

void SimulatedRig::NorbSelectRangeFor(Real6 amperes) {
    NorbSelectRange(NorbRangeFor(amperes));
}

Real6 SimulatedRig::NorbMaxPotential() {
    return Real6::of(rig::maxPotential);
}

// Timers. The millisecond counter keeps counting even while the module does not answer
// its ready query: a sampling step paced by it must always come to an end.

bool SimulatedRig::TimerReady() {
    return Ready(RigModule::Timers);
}
CountedString SimulatedRig::TimerModuleName() {
    return "TIMERS 4 channels (simulated)";
}

std::uint8_t SimulatedRig::TimerFindFree() {
    // The forced look keeps the answer from resting on an old copy of the holders. Zero means no
    // channel, since channels count from 1. Finding one does not reserve it: that takes
    // TimerSetOwner, which leaves the name in place if another program has claimed the channel in
    // between.
    Refresh(true);
    if (StateUnknown() || !state_.readyOf(RigModule::Timers))
        return 0;
    for (int channel = 1; channel <= rigTimerChannels; ++channel)
        if (!state_.timerHolders[static_cast<std::size_t>(channel - 1)].held())
            return static_cast<std::uint8_t>(channel);
    return 0;
}

void SimulatedRig::TimerSetOwner(std::uint8_t channel, const CountedString& owner) {
    if (channel < 1 || channel > rigTimerChannels)
        return;
    // Channel 1 is holder 0. The change runs on the state read under the file lock, and an empty
    // owner name gives up a claim of this process.
    Change([&](RigState& state) { SetHolder(state.timerHolders[channel - 1u], owner); });
}

std::int32_t SimulatedRig::TimerMilliseconds() {
    // The remainder is taken while still a double, which keeps the integer conversion in range
    // however long the clock has run. A count of 4294967301 ms gives 5, and 3000000000 ms gives
    // -1294967296.
    const double ms = std::floor(clock_->Seconds() * 1000.0);
    // A 32-bit counter that wraps; only differences between readings matter.
    const auto count =
        static_cast<std::uint64_t>(static_cast<long long>(std::fmod(ms, 4294967296.0)));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count));
}

void SimulatedRig::TimerWait(Real6 milliseconds) {
    const double wait = milliseconds.value();
    // The negated test also returns for a NaN, which a plain "wait <= 0" would let through.
    if (!(wait > 0))
        return;
    clock_->WaitUntil(clock_->Seconds() + wait / 1000.0);
}

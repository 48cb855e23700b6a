// The simulated rig's construction, its share of the common state (faults, holder names,
// cell settings) and the signal at the analog input.
#include "instrument/simulated/simulated_instruments.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::unique_ptr<Instruments> MakeSimulatedInstruments(SimulatedRigOptions options) {
    return std::make_unique<SimulatedRig>(std::move(options));
}

SimulatedRig::SimulatedRig(SimulatedRigOptions options)
    : options_(std::move(options)),
      clock_(options_.clock ? options_.clock : std::make_shared<SteadyRigClock>()),
      stateFile_(options_.stateDirectory), cell_(0) {
    holder_ = options_.holder ? *options_.holder : ThisProcess();
    state_ = stateFile_.Read();
    nextCheck_ = SteadySeconds() + rig::stateCheckSeconds;
    cell_.SetSchedule(state_.scheduleSeconds);
    cell_.SetSeries(state_.seriesStart, state_.series);
    cell_.SetMatrix(state_.matrix);
    cell_.SetSensitivity(state_.sensitivity);
    Reseed(options_.seed ? *options_.seed : state_.seed ? *state_.seed : std::random_device{}());
    // At power-on the output sits at code zero of its first range, zero error included.
    trueOutput_ = rig::dacZeroVolts[0];
    FollowReplay();
}

void SimulatedRig::Reseed(std::uint64_t seed) {
    seedInUse_ = seed;
    noise_.seed(seed);
    gauss_.reset();
    cell_ = FlowCell(seed);
    cell_.SetSchedule(state_.scheduleSeconds);
    cell_.SetSeries(state_.seriesStart, state_.series);
    cell_.SetMatrix(state_.matrix);
    cell_.SetSensitivity(state_.sensitivity);
    cachedCurrentTime_ = -1e300;
}

void SimulatedRig::Refresh(bool force) {
    const double now = SteadySeconds();
    if (!force && now < nextCheck_)
        return;
    nextCheck_ = now + rig::stateCheckSeconds;
    const RigState before = state_;
    if (stateFile_.ReadIfChanged(state_))
        TakeOver(before);
}

void SimulatedRig::TakeOver(const RigState& before) {
    if (state_.injections > before.injections) {
        // Every request since the last look becomes an injection now; a burst of them
        // (a file from an earlier session) is not replayed beyond a series' worth.
        const std::uint64_t count =
            std::min<std::uint64_t>(state_.injections - before.injections, 4);
        for (std::uint64_t n = state_.injections - count + 1; n <= state_.injections; ++n) {
            std::optional<double> fromTray;
            if (n > state_.trayFrom && n - state_.trayFrom <= state_.tray.size())
                fromTray = state_.tray[n - state_.trayFrom - 1];
            cell_.Inject(clock_->Seconds(), fromTray);
        }
    }
    cell_.SetSchedule(state_.scheduleSeconds);
    cell_.SetSeries(state_.seriesStart, state_.series);
    cell_.SetMatrix(state_.matrix);
    cell_.SetSensitivity(state_.sensitivity);
    FollowReplay();
    if (!options_.seed && state_.seed && state_.seed != seedInUse_)
        Reseed(*state_.seed);
    cachedCurrentTime_ = -1e300;
}

void SimulatedRig::FollowReplay() {
    if (state_.replayGeneration == replayGeneration_)
        return;
    // A new replay request (or its end) starts now, on this rig's clock; a rig made while a
    // replay is on starts it when it is made. A trace file that cannot be read leaves the
    // flow cell in place.
    replayGeneration_ = state_.replayGeneration;
    replay_.reset();
    std::string text;
    if (!state_.replayFile.empty() && ReadSmallFile(state_.replayFile, text) == 0)
        replay_ = ReplayTrace::Parse(text);
    replayStart_ = clock_->Seconds();
}

void SimulatedRig::Change(const std::function<void(RigState&)>& change) {
    const RigState before = state_;
    state_ = stateFile_.Update(change);
    TakeOver(before);
}

bool SimulatedRig::Ready(RigModule module) {
    Refresh();
    return state_.readyOf(module);
}

void SimulatedRig::SetHolder(RigHolder& holder, const CountedString& owner) const {
    const std::string name = CleanHolderName(owner.str());
    const bool ours = holder.process == holder_;
    if (!ours && holder.held())
        return; // another program holds it: its name stays
    if (name.empty())
        holder = RigHolder{};
    else
        holder = RigHolder{name, holder_};
}

CountedString SimulatedRig::HolderName(const RigHolder& holder) const {
    return holder.held() ? CountedString(holder.name) : CountedString();
}

// The holder names are kept by the module libraries, not by the modules, so they work
// whether or not a module answers: a program can always give up its claim.
void SimulatedRig::SetOwnerOf(RigModule module, const CountedString& owner) {
    Change([&](RigState& state) { SetHolder(*state.holderOf(module), owner); });
}

bool SimulatedRig::StateUnknown() {
    const std::string& problem = stateFile_.problem();
    if (problem != reportedProblem_ && !problem.empty())
        std::fprintf(stderr, "velmora: the simulated rig's state: %s\n", problem.c_str());
    reportedProblem_ = problem;
    return !problem.empty();
}

CountedString SimulatedRig::OwnerOf(RigModule module) {
    // Owners are always read fresh: a claim must not rest on a look a moment old.
    Refresh(true);
    if (StateUnknown()) // shown as the holder wherever holders are shown
        return CountedString(CleanHolderName("unknown: " + stateFile_.problem()));
    return HolderName(*state_.holderOf(module));
}

double SimulatedRig::CellAmperes(double time) {
    if (!norbOn_ || !electrodesOn_ || !state_.readyOf(RigModule::Norb))
        return 0.0;
    const double volts = std::clamp(trueOutput_, -rig::maxPotential, rig::maxPotential);
    if (state_.resistorOhms > 0)
        return volts / state_.resistorOhms;
    if (replay_)
        return replay_->CurrentAt((time - replayStart_) * state_.replaySpeed, state_.replayLoop);
    if (std::fabs(time - cachedCurrentTime_) > 1e-4 || volts != cachedCurrentVolts_) {
        cachedCurrent_ = cell_.Current(time, volts);
        cachedCurrentTime_ = time;
        cachedCurrentVolts_ = volts;
    }
    return cachedCurrent_;
}

double SimulatedRig::CellCurrent() {
    return CellAmperes(clock_->Seconds());
}

double SimulatedRig::InputVolts(double time) {
    const double noise = gauss_(noise_);
    if (input_ != rig::currentInput)
        return rig::groundedZeroVolts + rig::groundedNoiseVolts * noise;
    return CellAmperes(time) / rig::norbFactors[norbRange_] + rig::converterZeroVolts[norbRange_] +
           rig::currentNoiseVolts * noise;
}

double SimulatedRig::VoltmeterReading() const {
    return std::round(trueOutput_ / rig::voltmeterResolutionVolts) * rig::voltmeterResolutionVolts;
}

#pragma once
// The simulated flow-injection rig: one implementation of the four modules that behaves
// like the hardware (see readme.md of this folder). Nothing in the program asks whether it
// is simulated; MakeSimulatedInstruments hands it the rig as its Instruments.

#include "instrument/modules.h"
#include "instrument/simulated/flow_cell.h"
#include "instrument/simulated/replay.h"
#include "instrument/simulated/rig_clock.h"
#include "instrument/simulated/rig_figures.h"
#include "instrument/simulated/rig_state.h"
#include "instrument/simulated/state_file.h"

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

struct SimulatedRigOptions {
    // The shared state's directory; empty for DefaultRigDirectory().
    std::string stateDirectory;
    // The rig's time base; the system's monotonic clock when none is given.
    std::shared_ptr<RigClock> clock;
    // A seed for this rig alone, before the one of "velmora-sim seed"; with neither a new
    // seed is drawn.
    std::optional<std::uint64_t> seed;
    // The process holder names are stored with; this process when empty. velmora-sim's
    // hold gives the shell that ran it.
    std::optional<ProcessIdentity> holder;
};

std::unique_ptr<Instruments> MakeSimulatedInstruments(SimulatedRigOptions options = {});

class SimulatedRig final : public Instruments,
                           public AdcModule,
                           public DacModule,
                           public TimerModule,
                           public NorbModule {
public:
    explicit SimulatedRig(SimulatedRigOptions options = {});

    AdcModule& Adc() override { return *this; }
    DacModule& Dac() override { return *this; }
    TimerModule& Timers() override { return *this; }
    NorbModule& Norb() override { return *this; }
    // The shared state's lock, held from the look at the holders to the last name set.
    bool BeginClaim(std::string* problem) override { return stateFile_.Hold(problem); }
    void EndClaim() override { stateFile_.EndHold(); }

    // What an external voltmeter on the electrode leads shows, in volts: the true output
    // potential with the output's zero and gain errors, to the voltmeter's resolution.
    double VoltmeterReading() const;
    // The true output potential, unrounded.
    double TrueOutputVolts() const { return trueOutput_; }
    // The current through the working electrode now, in amperes.
    double CellCurrent();
    RigClock& clock() { return *clock_; }
    // Takes over a change of the shared state now instead of at the next look, a few
    // milliseconds on; for tests that must know the moment of an injection.
    void SyncSharedState() { Refresh(true); }
    const FlowCell& cell() const { return cell_; }
    // The recorded run the cell plays, if any.
    const std::optional<ReplayTrace>& replay() const { return replay_; }

#include "instrument/module_overrides.inc"

private:
    // Looks at the shared state when stateCheckSeconds have passed (or always when forced)
    // and takes over what changed: faults, holders, injections, schedule, resistor, seed.
    void Refresh(bool force = false);
    void TakeOver(const RigState& before);
    // Applies a change to the shared state under its lock and takes over the result.
    void Change(const std::function<void(RigState&)>& change);
    void Reseed(std::uint64_t seed);
    // Starts, changes or ends the replay when the shared state asks for another one.
    void FollowReplay();
    bool Ready(RigModule module);
    // The owner rule: a name is set only on a free module or on one this process holds;
    // an empty name clears only this process's claim or a dead holder's.
    void SetHolder(RigHolder& holder, const CountedString& owner) const;
    CountedString HolderName(const RigHolder& holder) const;
    void SetOwnerOf(RigModule module, const CountedString& owner);
    // While the shared state cannot be read, no module is free: a claim on a state nobody
    // knows could take a module from its holder. Says so once on standard error.
    bool StateUnknown();
    std::string reportedProblem_;
    CountedString OwnerOf(RigModule module);

    // Converter volts at the analog input now, noise included; the reading saturates in
    // the conversion to a code.
    double InputVolts(double time);
    // Amperes through the working electrode at a moment: none unless the potentiostat is
    // on with its electrodes connected; then the reference resistor's or the cell's.
    double CellAmperes(double time);
    void ApplyOutput();
    double DacLimit(std::uint8_t range) const;

    SimulatedRigOptions options_;
    std::shared_ptr<RigClock> clock_;
    RigStateFile stateFile_;
    RigState state_;
    double nextCheck_ = 0; // on the steady clock, whatever the rig's clock is
    ProcessIdentity holder_;

    FlowCell cell_;
    std::optional<ReplayTrace> replay_;
    std::uint64_t replayGeneration_ = 0; // the request the replay belongs to
    double replayStart_ = 0;             // rig seconds at its start
    std::mt19937_64 noise_;
    std::normal_distribution<double> gauss_{0.0, 1.0};
    std::optional<std::uint64_t> seedInUse_;

    // The cell current is worth recomputing only every tenth of a millisecond: nothing in
    // the cell changes faster than its 0.4 s rise.
    double cachedCurrentTime_ = -1e300;
    double cachedCurrentVolts_ = 0;
    double cachedCurrent_ = 0;

    std::uint8_t input_ = rig::firstInput;
    double conversionStart_ = 0;
    bool converting_ = false;
    std::uint16_t lastCode_ = 32768;
    bool lastReadMeasured_ = false;

    std::uint8_t dacRange_ = rig::firstDacRange;
    std::uint16_t dacCode_ = 32768;
    double trueOutput_ = 0;
    std::optional<double> sharedOutput_; // what this process last wrote into the state

    bool norbOn_ = false;
    bool electrodesOn_ = false;
    std::uint8_t electrodes_ = rig::defaultElectrodes;
    std::uint8_t norbRange_ = rig::firstNorbRange;
};

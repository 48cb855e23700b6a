#pragma once
// The simulated rig's injection valve as an injector (instrument/injector.h): turned to
// inject, it makes the injection "velmora-sim inject" makes, one more request in the rig's
// shared state, which every rig of the user's programs takes over within a few milliseconds
// (rig::stateCheckSeconds), so the peak follows the request as it follows the command. The
// rig's own schedule stays as it is: manual work and the schedule still inject as before.
//
// The valve starts in load. A move fails only when the shared state cannot be written (its
// reason, the file and why, in Problem()); the position is this valve's own. Standard C++.

#include <optional>
#include <string>

#include "instrument/injector.h"
#include "instrument/simulated/state_file.h"

class RigValve final : public Injector {
public:
    // The shared state's directory; empty for DefaultRigDirectory().
    explicit RigValve(std::string stateDirectory = {});

    std::string Name() override { return "Simulated rig's injection valve"; }
    bool Open() override;
    void Release() override {}
    bool MoveTo(ValvePosition position) override;
    std::optional<ValvePosition> Position() override { return position_; }
    std::string Problem() override { return problem_; }

    // Injections this valve has made.
    unsigned long long injections() const { return injections_; }

private:
    RigStateFile file_;
    ValvePosition position_ = ValvePosition::load;
    unsigned long long injections_ = 0;
    std::string problem_;
};

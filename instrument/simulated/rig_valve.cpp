/*
 * Turns a move to inject into one locked increment of the shared injection counter, and takes the
 * new position only once that increment is written.
 */
#include "instrument/simulated/rig_valve.h"

RigValve::RigValve(std::string stateDirectory) : file_(std::move(stateDirectory)) {}

bool RigValve::Open() {
    file_.Read();
    problem_ = file_.problem().empty()
                   ? std::string()
                   : "the simulated rig's state cannot be read (" + file_.problem() + ")";
    return problem_.empty();
}

bool RigValve::MoveTo(ValvePosition position) {
    problem_.clear();
    // Asking for inject twice in a row counts one injection; the valve must go back to load before
    // it can inject again.
    if (position == position_)
        return true;
    if (position == ValvePosition::inject) {
        bool written = false;
        file_.Update([](RigState& state) { ++state.injections; }, &written);
        if (!written) {
            problem_ = "the simulated rig's valve did not inject: its state cannot be written (" +
                       file_.problem() + ")";
            return false;
        }
        ++injections_;
    }
    position_ = position;
    return true;
}

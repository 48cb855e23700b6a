// The simulated rig's shared state file against arbitrary text: a state is accepted whole or
// refused with the line that spoiled it, and an accepted state writes back as a text that
// reads as the same state.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "instrument/simulated/rig_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const RigStateParse parse = ParseRigState(text);
    check(parse.state.has_value() == parse.problem.empty());
    if (!parse.state) {
        check(parse.problem.rfind("line ", 0) == 0);
        return 0;
    }
    const RigState& s = *parse.state;
    check(RigScheduleAllowed(s.scheduleSeconds) && RigResistorAllowed(s.resistorOhms));
    const RigStateParse again = ParseRigState(FormatRigState(s));
    check(again.state.has_value() && *again.state == s);
    return 0;
}

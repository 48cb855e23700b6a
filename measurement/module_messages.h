#pragma once
// The line of detail under "System not ready" and "System is used by other program": which
// module does not answer, who holds it, and what became of a run that a silent module
// ended. Modules are named as their libraries are: ADC, DAC, TIMERS, NORB. The checks stop
// at the first module that fails them (nothing more is asked of the modules than before),
// so the line names that one.

#include <cstddef>
#include <string>

namespace run {

// "The ADC module does not answer."
std::string NotAnsweringDetail(const std::string& module);

// "The NORB module is held by Velmora (process 4242)." with the holder name as its library
// keeps it.
std::string HeldDetail(const std::string& module, const std::string& holder);

// A timer module without a free channel.
inline constexpr const char* noFreeTimerChannel = "No channel of the TIMERS module is free.";

// "The NORB module stopped answering; the run was stopped and the 120 points measured so
// far are kept."
std::string StoppedRunDetail(const std::string& module, std::size_t points);

// The same for a device that names itself: "The USB potentiostat on /dev/ttyACM0 stopped
// answering (the device did not answer getCurr within 250 ms); the run was stopped and the
// 120 points measured so far are kept." The reason in brackets only when one is known.
std::string DeviceStoppedRunDetail(const std::string& device, const std::string& problem,
                                   std::size_t points);
// "The USB potentiostat on /dev/ttyACM0 does not answer (no device answers at ...)."
std::string DeviceNotAnsweringDetail(const std::string& device, const std::string& problem);

// "The current read is no number a data file can hold; the run was stopped and the 120
// points measured so far are kept."
std::string UnmeasurableCurrentDetail(std::size_t points);

} // namespace run

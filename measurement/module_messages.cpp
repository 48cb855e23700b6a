/*
 * Builds the operator's lines of detail about failed modules and devices; the texts for a stopped
 * run share one helper that adds to the cause what became of the points.
 */
#include "measurement/module_messages.h"

namespace run {

std::string NotAnsweringDetail(const std::string& module) {
    return "The " + module + " module does not answer.";
}

std::string HeldDetail(const std::string& module, const std::string& holder) {
    return "The " + module + " module is held by " + holder + ".";
}

namespace {

// The cause must come without a closing mark, since the semicolon follows it directly; zero, one
// and several points each need their own ending to read correctly.
std::string Stopped(const std::string& why, std::size_t points) {
    const std::string stopped = why + "; the run was stopped and ";
    if (points == 0)
        return stopped + "no point had been measured.";
    if (points == 1)
        return stopped + "the 1 point measured so far is kept.";
    return stopped + "the " + std::to_string(points) + " points measured so far are kept.";
}

} // namespace

std::string StoppedRunDetail(const std::string& module, std::size_t points) {
    return Stopped("The " + module + " module stopped answering", points);
}

namespace {
// Brings its own leading space, so callers append it straight to a word and an unknown reason
// leaves no gap before the punctuation that follows.
std::string Because(const std::string& problem) {
    return problem.empty() ? std::string() : " (" + problem + ")";
}
} // namespace

std::string DeviceStoppedRunDetail(const std::string& device, const std::string& problem,
                                   std::size_t points) {
    return Stopped(device + " stopped answering" + Because(problem), points);
}

std::string DeviceNotAnsweringDetail(const std::string& device, const std::string& problem) {
    return device + " does not answer" + Because(problem) + ".";
}

std::string UnmeasurableCurrentDetail(std::size_t points) {
    return Stopped("The current read is no number a data file can hold", points);
}

} // namespace run

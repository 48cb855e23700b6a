// velmora-sim valve: opens a pseudo-terminal that answers as a universal electric actuator
// on a two-position injection valve does (valve_device.h).
//
// It prints "port PATH" and then reads, one a line on its standard input, until "quit", the
// end of its input or a signal:
//
//   fault none       answer and move as the valve does
//   fault silent     read, answer nothing, move not
//   fault stuck      moves start and never end; CP answers the position left
//   report           prints "valve A|B|moving to X|stuck between A and B, moves N"
#include "valve_command.h"

#include "emulator_console.h"
#include "pseudo_terminal.h"
#include "valve_device.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sstream>
#include <unistd.h>

const char* const valveUsage =
    "  valve [--link PATH] [--fault F]\n"
    "                             a two-position injection valve on a universal electric\n"
    "                             actuator, on a pseudo-terminal; prints \"port PATH\", then\n"
    "                             reads \"fault none|silent|stuck\", \"report\", \"quit\" on\n"
    "                             standard input\n";

namespace {

bool SetFault(const std::string& name, ValveFaults& faults) {
    if (name == "none")
        faults = {};
    else if (name == "silent")
        faults = {true, false};
    else if (name == "stuck")
        faults = {false, true};
    else
        return false;
    return true;
}

} // namespace

int ValveCommand(const Words& words) {
    std::string link;
    EmulatedValve valve;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--link" && i + 1 < words.size())
            link = words[++i];
        else if (words[i] == "--fault" && i + 1 < words.size() &&
                 SetFault(words[i + 1], valve.faults))
            ++i;
        else
            return UsageError("usage: velmora-sim valve [--link PATH] [--fault F]");
    }
    Terminal terminal;
    if (!terminal.Open(link)) {
        std::fprintf(stderr, "velmora-sim: cannot open a pseudo-terminal\n");
        return 1;
    }
    StopOnSignals();
    std::printf("port %s\n", terminal.shownPath().c_str());
    std::fflush(stdout);

    bool inputOpen = true;
    std::string received, request;
    while (!stopRequested) {
        pollfd fds[2] = {{inputOpen ? 0 : -1, POLLIN, 0}, {terminal.fd(), POLLIN, 0}};
        ::poll(fds, 2, 20);
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n <= 0)
                inputOpen = false;
            request.append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            for (std::size_t end; (end = request.find('\n')) != std::string::npos;) {
                std::istringstream line(request.substr(0, end));
                request.erase(0, end + 1);
                std::string w, arg;
                line >> w >> arg;
                if (w == "quit") {
                    stopRequested = 1;
                } else if (w == "fault" && SetFault(arg, valve.faults)) {
                } else if (w == "report") {
                    std::printf("%s\n", valve.Report(MonotonicSeconds()).c_str());
                    std::fflush(stdout);
                } else if (!w.empty()) {
                    std::fprintf(stderr, "velmora-sim: unknown request '%s'\n", w.c_str());
                }
            }
            if (!inputOpen)
                stopRequested = 1;
        }
        if (fds[1].revents & POLLIN) {
            char buffer[256];
            const ssize_t n = ::read(terminal.fd(), buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, static_cast<std::size_t>(n));
            // Commands end with the delimiter DEL set (CR unless told); a command the valve
            // takes may change it for the next.
            for (std::size_t end; (end = received.find(valve.delimiter())) != std::string::npos;) {
                const std::string command = received.substr(0, end);
                received.erase(0, end + valve.delimiter().size());
                if (command.empty())
                    continue;
                for (const std::string& reply : valve.Receive(command, MonotonicSeconds()))
                    if (::write(terminal.fd(), reply.data(), reply.size()) < 0 && errno != EAGAIN)
                        break;
            }
            // A line that never ends is no command.
            if (received.size() > 256)
                received.clear();
        }
    }
    return 0;
}

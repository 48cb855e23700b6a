// velmora-sim methodscript: opens a pseudo-terminal that answers as a MethodSCRIPT
// potentiostat does (methodscript_device.h), with the simulated rig's flow cell at its
// electrodes: the rig's seed, schedule and list of concentrations, and every "velmora-sim
// inject" while it runs.
//
// It prints "port PATH" and then reads, one a line on its standard input, until "quit",
// the end of its input or a signal:
//
//   fault none           answer as the device does
//   fault silent         read, answer nothing, send no package
//   fault garbled        send packages that are none
//   fault script-error   refuse every script with an error line
//   report               prints "cell on|off, potential V V, range A A, interval S s,
//                        loops N" (EmulatedMethodScript::Report)
//   unplug / plug        the device gone (the terminal closes), and back on a new one
#include "methodscript_command.h"

#include "emulator_console.h"
#include "instrument/simulated/state_file.h"
#include "methodscript_device.h"
#include "pseudo_terminal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <random>
#include <sstream>
#include <unistd.h>

const char* const methodScriptUsage =
    "  methodscript [--link PATH] [--fault F]\n"
    "                             a MethodSCRIPT potentiostat on a pseudo-terminal, the\n"
    "                             rig's cell at its electrodes; prints \"port PATH\", then\n"
    "                             reads \"fault none|silent|garbled|script-error\",\n"
    "                             \"report\", \"unplug\", \"plug\", \"quit\" on standard\n"
    "                             input\n";

namespace {

bool SetFault(const std::string& name, MethodScriptFaults& faults) {
    if (name == "none")
        faults = {};
    else if (name == "silent")
        faults = {true, false, false};
    else if (name == "garbled")
        faults = {false, true, false};
    else if (name == "script-error")
        faults = {false, false, true};
    else
        return false;
    return true;
}

void Announce(const Terminal& terminal) {
    std::printf("port %s\n", terminal.shownPath().c_str());
    std::fflush(stdout);
}

} // namespace

int MethodScriptCommand(const Words& words) {
    std::string link;
    MethodScriptFaults faults;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--link" && i + 1 < words.size())
            link = words[++i];
        else if (words[i] == "--fault" && i + 1 < words.size() && SetFault(words[i + 1], faults))
            ++i;
        else
            return UsageError("usage: velmora-sim methodscript [--link PATH] [--fault F]");
    }
    RigStateFile rigFile;
    RigState rig = rigFile.Read();
    EmulatedMethodScript device(rig.seed ? *rig.seed : std::random_device{}());
    device.faults = faults;
    device.cell().SetSchedule(rig.scheduleSeconds);
    device.cell().SetSeries(rig.seriesStart, rig.series);

    Terminal terminal;
    if (!terminal.Open(link)) {
        std::fprintf(stderr, "velmora-sim: cannot open a pseudo-terminal\n");
        return 1;
    }
    StopOnSignals();
    Announce(terminal);

    bool plugged = true, inputOpen = true;
    std::string received, command;
    double nextRigLook = 0;
    const auto send = [&](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            const std::string out = line + "\n";
            if (plugged && ::write(terminal.fd(), out.data(), out.size()) < 0 && errno != EAGAIN)
                return;
        }
    };
    while (!stopRequested) {
        pollfd fds[2] = {{inputOpen ? 0 : -1, POLLIN, 0},
                         {plugged ? terminal.fd() : -1, POLLIN, 0}};
        ::poll(fds, 2, 2);
        const double now = MonotonicSeconds();
        if (now >= nextRigLook) {
            nextRigLook = now + 0.05;
            const RigState before = rig;
            if (rigFile.ReadIfChanged(rig)) {
                for (auto k = before.injections; k < rig.injections && k < before.injections + 4;
                     ++k)
                    device.cell().Inject(now);
                device.cell().SetSchedule(rig.scheduleSeconds);
                device.cell().SetSeries(rig.seriesStart, rig.series);
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n <= 0)
                inputOpen = false;
            command.append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            for (std::size_t end; (end = command.find('\n')) != std::string::npos;) {
                std::istringstream line(command.substr(0, end));
                command.erase(0, end + 1);
                std::string w, arg;
                line >> w >> arg;
                if (w == "quit") {
                    stopRequested = 1;
                } else if (w == "fault" && SetFault(arg, device.faults)) {
                } else if (w == "report") {
                    std::printf("%s\n", device.Report().c_str());
                    std::fflush(stdout);
                } else if (w == "unplug" && plugged) {
                    terminal.Close();
                    plugged = false;
                    std::printf("unplugged\n");
                    std::fflush(stdout);
                } else if (w == "plug" && !plugged) {
                    plugged = terminal.Open(link);
                    if (plugged)
                        Announce(terminal);
                } else if (!w.empty()) {
                    std::fprintf(stderr, "velmora-sim: unknown request '%s'\n", w.c_str());
                }
            }
            if (!inputOpen)
                stopRequested = 1;
        }
        if (plugged && (fds[1].revents & POLLIN)) {
            char buffer[1024];
            const ssize_t n = ::read(terminal.fd(), buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = received.find('\n')) != std::string::npos;) {
                const std::string line = received.substr(0, end);
                received.erase(0, end + 1);
                send(device.Receive(line, now));
            }
        }
        send(device.Due(MonotonicSeconds()));
    }
    return 0;
}

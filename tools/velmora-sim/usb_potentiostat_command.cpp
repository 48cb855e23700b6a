// velmora-sim usb-potentiostat: opens a pseudo-terminal that answers as the open USB
// potentiostat does (usb_potentiostat_device.h), with the simulated rig's flow cell at its
// electrodes: the rig's seed and schedule, and every "velmora-sim inject" while it runs.
//
// It prints "port PATH" (the link when --link is given, else the pseudo-terminal) and then
// reads faults from its standard input, one a line, until "quit", the end of its input or
// a signal:
//
//   fault none          answer every request
//   fault silent        read requests, answer none
//   fault garbled       answer with bytes that are not JSON
//   fault slow MS       answer each request MS milliseconds late
//   fault reading TEXT  answer getCurr with TEXT as its reading (1e300, "x", null)
//   report              prints "cell connected|open, output V V, range NAME"
//   unplug              the device is gone: the pseudo-terminal closes, the link goes
//   plug                back again on a new pseudo-terminal (a new "port PATH" line)
#include "usb_potentiostat_command.h"

#include "emulator_console.h"
#include "instrument/simulated/state_file.h"
#include "pseudo_terminal.h"
#include "usb_potentiostat_device.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <random>
#include <sstream>
#include <termios.h>
#include <unistd.h>

const char* const usbPotentiostatUsage =
    "  usb-potentiostat [--link PATH] [--variant V] [--firmware F] [--id N] [--fault F]\n"
    "                             the USB potentiostat on a pseudo-terminal, the rig's\n"
    "                             cell at its electrodes (default 10V_microAmpV0.2\n"
    "                             FW0.1.0); prints \"port PATH\", then reads\n"
    "                             \"fault none|silent|garbled|slow MS|reading TEXT\",\n"
    "                             \"report\", \"unplug\", \"plug\",\n"
    "                             \"quit\" on standard input\n";

namespace {

enum class Fault { None, Silent, Garbled, Slow, Reading };

struct Faults {
    Fault kind = Fault::None;
    int slowMs = 0;
    std::string reading; // the JSON text getCurr answers with
};

// "none", "silent", "garbled", "slow MS" or "reading TEXT"; nothing for anything else.
std::optional<Faults> ParseFault(const std::vector<std::string>& words) {
    if (words.size() == 1 && words[0] == "none")
        return Faults{Fault::None, 0, {}};
    if (words.size() == 1 && words[0] == "silent")
        return Faults{Fault::Silent, 0, {}};
    if (words.size() == 1 && words[0] == "garbled")
        return Faults{Fault::Garbled, 0, {}};
    if (words.size() == 2 && words[0] == "slow") {
        char* end = nullptr;
        const long ms = std::strtol(words[1].c_str(), &end, 10);
        if (*end == '\0' && end != words[1].c_str() && ms >= 0 && ms <= 60000)
            return Faults{Fault::Slow, static_cast<int>(ms), {}};
    }
    if (words.size() == 2 && words[0] == "reading" && !words[1].empty())
        return Faults{Fault::Reading, 0, words[1]};
    return std::nullopt;
}

struct Options {
    std::string link;
    EmulatedDeviceOptions device;
    Faults faults;
};

std::optional<Options> ParseOptions(const Words& words, std::string& problem) {
    Options o;
    std::string variant, firmware;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool hasValue = i + 1 < words.size();
        if (w == "--link" && hasValue) {
            o.link = words[++i];
        } else if (w == "--variant" && hasValue) {
            variant = words[++i];
        } else if (w == "--firmware" && hasValue) {
            firmware = words[++i];
        } else if (w == "--id" && hasValue) {
            char* end = nullptr;
            const unsigned long id = std::strtoul(words[++i].c_str(), &end, 10);
            if (*end != '\0' || words[i].empty() || words[i][0] == '-' || id > 0xffffffffUL) {
                problem = "bad device id '" + words[i] + "': 0 to 4294967295";
                return std::nullopt;
            }
            o.device.deviceId = static_cast<std::uint32_t>(id);
        } else if (w == "--fault" && hasValue) {
            std::vector<std::string> fault{words[++i]};
            if ((fault[0] == "slow" || fault[0] == "reading") && i + 1 < words.size())
                fault.push_back(words[++i]);
            const auto parsed = ParseFault(fault);
            if (!parsed) {
                problem = "bad fault: none, silent, garbled, slow MS or reading TEXT";
                return std::nullopt;
            }
            o.faults = *parsed;
        } else {
            problem = "usage: velmora-sim usb-potentiostat [--link PATH] [--variant V] "
                      "[--firmware F] [--id N] [--fault F]";
            return std::nullopt;
        }
    }
    if (!variant.empty() || !firmware.empty()) {
        const rodeostat::Build* build =
            rodeostat::FindBuild(variant.empty() ? o.device.build.variant : variant, firmware);
        if (!build) {
            problem = "no firmware build answers '" + variant + (firmware.empty() ? "" : " ") +
                      firmware + "' (" + rodeostat::BuildList() + ")";
            return std::nullopt;
        }
        o.device.build = *build;
    }
    return o;
}

struct Pending {
    double due;
    std::string line;
};

std::string Garbled(std::string line) {
    // Bytes lost and others changed on the way: what a bad cable or a wrong baud rate gives.
    for (std::size_t i = 0; i < line.size(); i += 3)
        line[i] = static_cast<char>(line[i] ^ 0x5a);
    return line.substr(0, line.size() / 2);
}

void Announce(const Terminal& terminal) {
    std::printf("port %s\n", terminal.shownPath().c_str());
    std::fflush(stdout);
}

} // namespace

int UsbPotentiostatCommand(const Words& words) {
    std::string problem;
    auto options = ParseOptions(words, problem);
    if (!options)
        return UsageError(problem);
    // The rig's cell: its seed and schedule, as every program on the rig sees them.
    RigStateFile rigFile;
    RigState rig = rigFile.Read();
    options->device.seed = rig.seed ? *rig.seed : std::random_device{}();
    options->device.scheduleSeconds = rig.scheduleSeconds;
    options->device.series = rig.series;
    options->device.seriesStart = rig.seriesStart;
    EmulatedPotentiostat device(options->device);
    Faults faults = options->faults;

    Terminal terminal;
    if (!terminal.Open(options->link)) {
        std::fprintf(stderr, "velmora-sim: cannot open a pseudo-terminal%s\n",
                     options->link.empty() ? "" : (" linked as " + options->link).c_str());
        return 1;
    }
    StopOnSignals();
    Announce(terminal);

    bool plugged = true;
    bool inputOpen = true;
    std::string request, command;
    std::deque<Pending> pending;
    double nextRigLook = 0;
    while (!stopRequested) {
        pollfd fds[2] = {{inputOpen ? 0 : -1, POLLIN, 0},
                         {plugged ? terminal.fd() : -1, POLLIN, 0}};
        ::poll(fds, 2, 2);
        const double now = MonotonicSeconds();

        if (now >= nextRigLook) {
            // Injections asked for with velmora-sim inject, and a changed schedule.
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
                std::vector<std::string> w;
                for (std::string word; line >> word;)
                    w.push_back(word);
                if (w.empty())
                    continue;
                if (w[0] == "quit") {
                    stopRequested = 1;
                } else if (w[0] == "fault" && ParseFault({w.begin() + 1, w.end()})) {
                    faults = *ParseFault({w.begin() + 1, w.end()});
                } else if (w[0] == "report") {
                    std::printf("%s\n", device.Report().c_str());
                    std::fflush(stdout);
                } else if (w[0] == "unplug" && plugged) {
                    terminal.Close();
                    plugged = false;
                    pending.clear();
                    std::printf("unplugged\n");
                    std::fflush(stdout);
                } else if (w[0] == "plug" && !plugged) {
                    plugged = terminal.Open(options->link);
                    if (plugged)
                        Announce(terminal);
                } else {
                    std::fprintf(stderr, "velmora-sim: unknown request '%s'\n", w[0].c_str());
                }
            }
            if (!inputOpen)
                stopRequested = 1;
        }

        if (plugged && (fds[1].revents & POLLIN)) {
            char buffer[512];
            const ssize_t n = ::read(terminal.fd(), buffer, sizeof buffer);
            if (n > 0)
                request.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = request.find('\n')) != std::string::npos;) {
                const std::string line = request.substr(0, end);
                request.erase(0, end + 1);
                if (faults.kind == Fault::Silent)
                    continue;
                device.SetReadingText(faults.kind == Fault::Reading
                                          ? std::optional<std::string>(faults.reading)
                                          : std::nullopt);
                std::string answer = device.Answer(line, now);
                if (faults.kind == Fault::Garbled)
                    answer = Garbled(answer);
                const double delay = faults.kind == Fault::Slow ? faults.slowMs / 1000.0 : 0.0;
                pending.push_back({now + delay, answer + "\r\n"});
            }
        }
        while (plugged && !pending.empty() && pending.front().due <= MonotonicSeconds()) {
            const std::string& out = pending.front().line;
            if (::write(terminal.fd(), out.data(), out.size()) < 0 && errno != EAGAIN)
                break;
            pending.pop_front();
        }
    }
    return 0;
}

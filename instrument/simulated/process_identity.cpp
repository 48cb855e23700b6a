#include "instrument/simulated/process_identity.h"

#include "instrument/simulated/state_file.h"

#include <cerrno>
#include <csignal>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

struct ProcStat {
    char state = '?';
    long long startTime = 0;
};

// Fields 3 (state) and 22 (start time) of /proc/PID/stat. The second field is the command
// name in parentheses and may itself hold spaces and parentheses, so the count starts
// after its last ')'.
ProcStat ReadProcStat(int pid) {
    ProcStat stat;
    std::string line;
    if (ReadSmallFile("/proc/" + std::to_string(pid) + "/stat", line) != 0)
        return stat;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return stat;
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i) {
        if (!(rest >> field))
            return stat;
        if (i == 3)
            stat.state = field[0];
    }
    try {
        stat.startTime = std::stoll(field);
    } catch (...) {
        stat.startTime = 0;
    }
    return stat;
}

long long StartTimeOf(int pid) {
    return ReadProcStat(pid).startTime;
}

bool PidExists(int pid) {
    if (pid <= 0)
        return false;
    return kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

ProcessIdentity ThisProcess() {
    static const ProcessIdentity self{static_cast<int>(getpid()),
                                      StartTimeOf(static_cast<int>(getpid()))};
    // A forked child is another process: look again when the id has changed.
    if (self.pid != static_cast<int>(getpid()))
        return IdentityOf(static_cast<int>(getpid()));
    return self;
}

ProcessIdentity IdentityOf(int pid) {
    if (!PidExists(pid))
        return {};
    return {pid, StartTimeOf(pid)};
}

bool ProcessAlive(const ProcessIdentity& process) {
    if (!PidExists(process.pid))
        return false;
    const ProcStat stat = ReadProcStat(process.pid);
    // A process that was killed but not yet reaped by its parent is a zombie: it holds
    // nothing any more.
    if (stat.state == 'Z' || stat.state == 'X')
        return false;
    // Where /proc cannot be read the id alone has to do.
    if (process.startTime == 0 || stat.startTime == 0)
        return true;
    return stat.startTime == process.startTime;
}

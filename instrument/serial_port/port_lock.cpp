#include "instrument/serial_port/port_lock.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <unistd.h>

namespace serialport {
namespace {

bool Alive(int pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

int PidInLockFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    return HolderInLockText(
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

} // namespace

int HolderInLockText(const std::string& text) {
    // Four bytes are the old binary integer unless they are a short text ("123\n"): a
    // binary id below the kernel's limit has a zero byte, which no text has.
    if (text.size() == sizeof(std::int32_t) &&
        text.find_first_not_of("0123456789 \t\r\n") != std::string::npos) {
        std::int32_t pid = 0;
        std::memcpy(&pid, text.data(), sizeof pid);
        return pid > 0 ? pid : 0; // a negative id names no process
    }
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    long pid = 0;
    const char* const last = text.c_str() + text.size();
    const auto [end, error] = std::from_chars(p, last, pid);
    return error == std::errc() && end != p && pid > 0 && pid <= INT_MAX ? static_cast<int>(pid)
                                                                         : 0;
}

std::string ResolvedDevicePath(const std::string& device) {
    char resolved[PATH_MAX];
    if (::realpath(device.c_str(), resolved))
        return resolved;
    return device;
}

std::string LockFilePath(const std::string& device, const std::string& lockDirectory) {
    std::string name = ResolvedDevicePath(device);
    if (name.rfind("/dev/", 0) == 0)
        name.erase(0, 5);
    else if (const auto slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    for (char& c : name)
        if (c == '/')
            c = '_';
    return lockDirectory + "/LCK.." + name;
}

std::optional<int> OtherHolder(const std::string& device) {
    const int pid = PidInLockFile(LockFilePath(device));
    if (pid != 0 && pid != static_cast<int>(getpid()) && Alive(pid))
        return pid;
    // No lock file of a live program: perhaps one that locks the node itself.
    const int fd =
        ::open(ResolvedDevicePath(device).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY ? std::optional<int>(0) : std::nullopt;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // closing also drops the probe's own flock
    return locked ? std::optional<int>(0) : std::nullopt;
}

bool LockNode(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

std::string OtherProgram(int pid) {
    return pid > 0 ? "another program (process " + std::to_string(pid) + ")"
                   : std::string("another program");
}

} // namespace serialport

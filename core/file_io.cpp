#include "core/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

FileError errorFor(const std::string& path, int err) {
    return {path, std::strerror(err)};
}

} // namespace

std::string NotRegularReason(unsigned mode) {
    if (S_ISDIR(mode))
        return "is a directory";
    if (S_ISFIFO(mode))
        return "is a pipe (FIFO), not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a file";
    if (S_ISSOCK(mode))
        return "is a socket, not a file";
    return "is not a regular file";
}

ReadResult ReadWholeDescriptor(int fd, const std::string& name, std::size_t maxBytes) {
    ReadResult r;
    std::uint8_t buffer[65536];
    while (r.bytes.size() < maxBytes) {
        const std::size_t want = std::min<std::size_t>(sizeof buffer, maxBytes - r.bytes.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A pipe opened without blocking: wait for its writer rather than take the
                // bytes seen so far for the whole input.
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, -1) >= 0 || errno == EINTR)
                    continue;
            }
            r.error = errorFor(name, errno);
            r.bytes.clear();
            return r;
        }
        if (n == 0)
            break;
        r.bytes.insert(r.bytes.end(), buffer, buffer + n);
    }
    r.status = ReadStatus::Ok;
    return r;
}

ReadResult ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    ReadResult r;
    // O_NONBLOCK: opening a FIFO must not wait for a writer that may never come; the kind of
    // file is checked before anything is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            r.status = ReadStatus::Missing;
            return r;
        }
        r.error = errorFor(path, errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = errorFor(path, errno);
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        r.error = {path, NotRegularReason(st.st_mode)};
        return r;
    }
    r = ReadWholeDescriptor(fd, path, maxBytes);
    ::close(fd);
    return r;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr)
        return {};
    return buffer;
}

std::optional<FileError> ChangeDirectory(const std::string& directory) {
    if (::chdir(directory.c_str()) != 0)
        return errorFor(directory, errno);
    return std::nullopt;
}

std::optional<std::uint64_t> FreeSpace(const std::string& directory) {
    struct statvfs fs {};
    if (::statvfs(directory.c_str(), &fs) != 0)
        return std::nullopt;
    // Blocks free to unprivileged users: the reserve kept for the system administrator is
    // not ours to fill.
    return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
}

std::string FreeFileName(const std::string& directory, const std::string& stem,
                         const std::string& extension) {
    // lstat: a dangling link or anything else of that name counts as taken.
    const auto taken = [&](const std::string& name) {
        struct stat info;
        return ::lstat((directory.empty() ? name : JoinPath(directory, name)).c_str(), &info) ==
                   0 ||
               errno != ENOENT;
    };
    std::string name = stem + extension;
    for (int n = 2; taken(name) && n < 100000; ++n)
        name = stem + " " + std::to_string(n) + extension;
    return name;
}

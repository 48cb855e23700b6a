#include "core/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

FileError errorFor(const std::string& path, int err) { return {path, std::strerror(err)}; }

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const std::uint8_t* p, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

ReadResult ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    ReadResult r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            r.status = ReadStatus::Missing;
            return r;
        }
        r.error = errorFor(path, errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        r.error = {path, "is a directory"};
        return r;
    }
    std::uint8_t buffer[65536];
    while (r.bytes.size() < maxBytes) {
        const std::size_t want = std::min<std::size_t>(sizeof buffer, maxBytes - r.bytes.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            r.error = errorFor(path, errno);
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        if (n == 0)
            break;
        r.bytes.insert(r.bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    r.status = ReadStatus::Ok;
    return r;
}

std::optional<FileError> WriteFileAtomically(const std::string& path, const void* data,
                                             std::size_t size) {
    const std::string dir = directoryOf(path);
    std::string tmpl = path + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return errorFor(path, errno);
    const std::string tmp(name.data());

    auto fail = [&](int err) -> std::optional<FileError> {
        ::close(fd);
        ::unlink(tmp.c_str());
        return errorFor(path, err);
    };
    // mkstemp creates 0600; a record file is an ordinary file for its owner and group.
    if (::fchmod(fd, 0644) != 0)
        return fail(errno);
    if (!writeAll(fd, static_cast<const std::uint8_t*>(data), size))
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return errorFor(path, err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return errorFor(path, err);
    }
    // The rename is only durable once the directory itself is on disk.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return std::nullopt;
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

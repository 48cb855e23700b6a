// The atomic writer of core/file_io.h and the clean-up of what interrupted saves left.
#include "core/file_io.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t randomLength = 6;

FileError errorFor(const std::string& path, int err) {
    return {path, std::strerror(err)};
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save of `path` really replaces: the end of its chain of symbolic links, so the
// link stays and the file it names gets the new bytes. Empty, with the reason in err, when
// the chain cannot be followed.
std::string FollowLinks(const std::string& path, int& err) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
        if (n < 0) {
            if (errno == EINVAL || errno == ENOENT)
                return current; // not a link, or nothing there yet: this is the file
            err = errno;
            return {};
        }
        std::string next(target, static_cast<std::size_t>(n));
        // A relative link is relative to the folder that holds the link.
        if (next.front() != '/' && current.find('/') != std::string::npos)
            next = JoinPath(directoryOf(current), next);
        current = next;
    }
    err = ELOOP;
    return {};
}

std::string RandomSuffix() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator(
        std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::string s(randomLength, 'a');
    for (char& c : s)
        c = alphabet[generator() % (sizeof alphabet - 1)];
    return s;
}

bool writeAll(int fd, const std::uint8_t* p, std::size_t size, int& err) {
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            // A file system that takes nothing and reports no error would be retried for
            // ever; it is as good as full.
            err = ENOSPC;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Syncing a folder is not possible on every file system; where it is not, there is nothing
// more that could be done for the rename.
bool SyncUnsupported(int err) {
    return err == EINVAL || err == ENOTSUP || err == EROFS;
}

} // namespace

std::string TemporaryPrefix(const std::string& path) {
    // FNV-1a of the file's own name: temporaries of different files in one folder are told
    // apart without the name itself, which may already be as long as a name can be.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : baseNameOf(path)) {
        hash ^= c;
        hash *= 16777619u;
    }
    char text[24];
    std::snprintf(text, sizeof text, ".vm-%08x-", hash);
    return text;
}

void RemoveStaleTemporaries(const std::string& path) {
    int err = 0;
    const std::string target = FollowLinks(path, err);
    if (target.empty())
        return;
    const std::string dir = directoryOf(target);
    const std::string prefix = TemporaryPrefix(target);
    DIR* listing = ::opendir(dir.c_str());
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + randomLength || name.compare(0, prefix.size(), prefix))
            continue;
        const std::string stale = JoinPath(dir, name);
        const int fd = ::open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {
        }, named{};
        // A save under way holds its lock; only a temporary nobody holds is left over.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(stale.c_str(), &named) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlink(stale.c_str());
        ::close(fd);
    }
    ::closedir(listing);
}

std::optional<FileError> WriteFileAtomically(const std::string& path, const void* data,
                                             std::size_t size) {
    int err = 0;
    const std::string target = FollowLinks(path, err);
    if (target.empty())
        return errorFor(path, err);
    struct stat old {};
    bool replacing = false;
    if (::stat(target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            return errorFor(path, EISDIR);
        if (!S_ISREG(old.st_mode)) // never put a file in place of a device or a pipe
            return FileError{path, NotRegularReason(old.st_mode)};
        // The rename needs only the folder's write right: a write-protected file would be
        // replaced behind its owner's back. It is refused as writing into it would be.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return errorFor(path, errno);
        replacing = true;
    } else if (errno != ENOENT) {
        return errorFor(path, errno);
    }
    RemoveStaleTemporaries(target);

    const std::string dir = directoryOf(target);
    const std::string prefix = JoinPath(dir, TemporaryPrefix(target));
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tmp = prefix + RandomSuffix();
        // 0666: the kernel takes the umask (and a folder's default ACL) off, as for any new
        // file the user makes.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errorFor(path, errno);
    }
    if (fd < 0)
        return errorFor(path, EEXIST);
    // Held until the rename is done; a file system without locks still gets its save.
    ::flock(fd, LOCK_EX | LOCK_NB);

    auto fail = [&](int error) -> std::optional<FileError> {
        ::close(fd);
        ::unlink(tmp.c_str());
        return errorFor(path, error);
    };
    if (replacing) {
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return fail(errno);
        // Another owner's file keeps its owner and group where we may give them (as root);
        // elsewhere the new file is ours, as any editor's would be.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            if (::fchown(fd, old.st_uid, old.st_gid) == 0)
                ::fchmod(fd, old.st_mode & 07777); // chown clears set-id bits
    }
    if (!writeAll(fd, static_cast<const std::uint8_t*>(data), size, err))
        return fail(err);
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        // After a failed close the descriptor is gone either way; only the name is left.
        err = errno;
        ::unlink(tmp.c_str());
        return errorFor(path, err);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return errorFor(path, err);
    }
    // The rename is only durable once the directory itself is on disk.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return errorFor(path, errno);
    const bool synced = ::fsync(dfd) == 0 || SyncUnsupported(errno);
    err = errno;
    ::close(dfd); // nothing was written through it
    // The new bytes are in place but may not survive a power cut: not a success to report.
    if (!synced)
        return errorFor(path, err);
    return std::nullopt;
}

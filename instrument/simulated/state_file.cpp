#include "instrument/simulated/state_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void MakeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    mkdir(path.c_str(), 0700);
}

} // namespace

std::string RuntimeDirectory() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return runtime;
    struct stat st {};
    if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode))
        return "/dev/shm";
    return "/tmp";
}

std::string DefaultRigDirectory() {
    if (const char* dir = std::getenv("VELMORA_SIM_DIR"); dir && *dir)
        return dir;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/velmora-sim";
    // Shared directories: the user's id keeps the users of one machine apart.
    return RuntimeDirectory() + "/velmora-sim-" + std::to_string(getuid());
}

int ReadSmallFile(const std::string& path, std::string& text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Half a file is no file: a failed read gives nothing, never what came first.
            const int error = errno;
            close(fd);
            text.clear();
            return error;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > 1 << 20) {
            close(fd);
            text.clear();
            return EFBIG; // no state or /proc line is this long
        }
    }
    close(fd);
    return 0;
}

RigStateFile::RigStateFile(std::string directory)
    : directory_(directory.empty() ? DefaultRigDirectory() : std::move(directory)),
      statePath_(directory_ + "/state"), lockPath_(directory_ + "/lock") {
    MakeDirectories(directory_);
}

RigStateFile::~RigStateFile() {
    if (lockFd_ >= 0)
        close(lockFd_);
}

RigStateFile::Stamp RigStateFile::CurrentStamp() const {
    struct stat st {};
    if (stat(statePath_.c_str(), &st) != 0)
        return Stamp{};
    return Stamp{st.st_ino, static_cast<long long>(st.st_size),
                 static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

bool RigStateFile::ReadFile(RigState& state, Stamp& stamp) {
    // The stamp is taken before the text, so a change during the read is seen next time.
    stamp = CurrentStamp();
    std::string text;
    const int error = ReadSmallFile(statePath_, text);
    std::optional<RigState> read;
    if (error == ENOENT) {
        read = RigState{}; // no program has set anything yet
    } else if (error != 0) {
        problem_ = statePath_ + ": cannot be read: " + std::strerror(error);
    } else if (RigStateParse parse = ParseRigState(text); parse.state) {
        read = parse.state;
    } else {
        problem_ = statePath_ + ": damaged, " + parse.problem +
                   "; it is kept as it is (remove it to start from the defaults)";
    }
    if (!read) {
        stamp = Stamp{0, -2, 0}; // matches no file: the next look reads again
        return false;
    }
    problem_.clear();
    state = last_ = *read;
    return true;
}

RigState RigStateFile::Read() {
    RigState state = last_;
    ReadFile(state, seen_);
    return state;
}

bool RigStateFile::ReadIfChanged(RigState& state) {
    if (CurrentStamp() == seen_)
        return false;
    RigState read = state;
    if (!ReadFile(read, seen_))
        return false;
    state = read;
    return true;
}

bool RigStateFile::WriteFile(const RigState& state) {
    const std::string temporary = statePath_ + ".new." + std::to_string(getpid());
    const std::string text = FormatRigState(state);
    auto fail = [&](int error) {
        problem_ = statePath_ + ": cannot be written: " + std::strerror(error);
        return false;
    };
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            close(fd);
            unlink(temporary.c_str());
            return fail(error);
        }
        done += static_cast<std::size_t>(n);
    }
    // Not synced: the state lives on a memory file system and a power cut ends every claim.
    if (close(fd) != 0 || rename(temporary.c_str(), statePath_.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return fail(error);
    }
    return true;
}

bool RigStateFile::Lock() {
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return true;
    }
    if (lockFd_ < 0)
        lockFd_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0)
        return false;
    while (flock(lockFd_, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    lockDepth_ = 1;
    return true;
}

void RigStateFile::Unlock() {
    if (lockDepth_ > 0 && --lockDepth_ == 0)
        flock(lockFd_, LOCK_UN);
}

bool RigStateFile::Hold(std::string* problem) {
    if (Lock())
        return true;
    if (problem)
        *problem = lockPath_ + ": cannot be locked: " + std::strerror(errno);
    return false;
}

void RigStateFile::EndHold() {
    Unlock();
}

RigState RigStateFile::Update(const std::function<void(RigState&)>& change, bool* written) {
    if (written)
        *written = false;
    if (!Lock()) {
        problem_ = lockPath_ + ": cannot be locked: " + std::strerror(errno);
        return last_;
    }
    Stamp stamp;
    RigState before = last_;
    if (!ReadFile(before, stamp)) {
        // What cannot be read cannot be changed: a claim on a state we do not know could
        // take a module from its holder, and writing would reset every other setting.
        seen_ = stamp;
        Unlock();
        return last_;
    }
    RigState after = before;
    change(after);
    bool ok = true;
    if (!(after == before))
        ok = WriteFile(after);
    // Our own write counts as read; the stamp is taken while no one else can write.
    seen_ = CurrentStamp();
    Unlock();
    if (written)
        *written = ok;
    return ok ? after : before;
}

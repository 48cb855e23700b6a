#include "instrument/simulated/state_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

bool ReadSmallFile(const std::string& path, std::string& text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > 1 << 20)
            break; // no state is this long; the rest is not ours to read
    }
    close(fd);
    return true;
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

RigState RigStateFile::ReadFile(Stamp& stamp) const {
    // The stamp is taken before the text, so a change during the read is seen next time.
    stamp = CurrentStamp();
    std::string text;
    if (!ReadSmallFile(statePath_, text))
        return RigState{};
    return ParseRigState(text);
}

RigState RigStateFile::Read() {
    return ReadFile(seen_);
}

bool RigStateFile::ReadIfChanged(RigState& state) {
    if (CurrentStamp() == seen_)
        return false;
    state = ReadFile(seen_);
    return true;
}

bool RigStateFile::WriteFile(const RigState& state) const {
    const std::string temporary = statePath_ + ".new." + std::to_string(getpid());
    const std::string text = FormatRigState(state);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            unlink(temporary.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0 || rename(temporary.c_str(), statePath_.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool RigStateFile::Lock() {
    if (lockFd_ < 0)
        lockFd_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0)
        return false;
    while (flock(lockFd_, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

void RigStateFile::Unlock() {
    if (lockFd_ >= 0)
        flock(lockFd_, LOCK_UN);
}

RigState RigStateFile::Update(const std::function<void(RigState&)>& change, bool* written) {
    if (written)
        *written = false;
    if (!Lock())
        return ReadFile(seen_);
    Stamp stamp;
    const RigState before = ReadFile(stamp);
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

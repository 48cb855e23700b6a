#include "instrument/simulated/state_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void MakeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    mkdir(path.c_str(), 0700);
}

} // namespace

std::string DefaultRigDirectory() {
    if (const char* dir = std::getenv("VELMORA_SIM_DIR"); dir && *dir)
        return dir;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/velmora-sim";
    return "/tmp/velmora-sim-" + std::to_string(getuid());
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
    std::ifstream file(statePath_, std::ios::binary);
    if (!file)
        return RigState{};
    std::ostringstream text;
    text << file.rdbuf();
    return ParseRigState(text.str());
}

RigState RigStateFile::Read() { return ReadFile(seen_); }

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

/*
 * Opens both ends of a pseudo-terminal, sets it raw and gives it an optional link. An Open that
 * fails midway leaves its descriptors to Close, which the destructor also calls.
 */
#include "pseudo_terminal.h"

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

bool Terminal::Open(const std::string& link) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        return false;
    path_ = ptsname(master_);
    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0)
        return false;
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    link_ = link;
    if (!link_.empty()) {
        ::unlink(link_.c_str());
        if (::symlink(path_.c_str(), link_.c_str()) != 0)
            return false;
    }
    return true;
}

void Terminal::Close() {
    if (!link_.empty())
        ::unlink(link_.c_str());
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    // Marks both as closed, so the destructor after an explicit Close closes no descriptor twice.
    master_ = slave_ = -1;
}

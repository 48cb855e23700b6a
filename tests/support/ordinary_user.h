#pragma once
// Work done as an ordinary user: the suite may run as root, who may write any file, so what a
// write-protected file does to a writer is seen in a child process that has become the user
// nobody (or stays the ordinary user the suite runs as).

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

constexpr uid_t ordinaryUserId = 65534; // nobody

// Gives the path to the ordinary user when this process is root; true when it is theirs.
inline bool HandToOrdinaryUser(const std::string& path) {
    return ::geteuid() != 0 || ::chown(path.c_str(), ordinaryUserId, ordinaryUserId) == 0;
}

// Runs `work` in a child process as the ordinary user and gives back the text it returned;
// nothing when the child could not become that user or did not end normally.
inline std::optional<std::string> AsOrdinaryUser(const std::function<std::string()>& work) {
    int said[2];
    if (::pipe(said) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(said[0]);
        if (::geteuid() == 0 && (::setgid(ordinaryUserId) != 0 || ::setuid(ordinaryUserId) != 0))
            ::_exit(3);
        const std::string text = work();
        (void)!::write(said[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(said[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(said[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

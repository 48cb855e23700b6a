/*
 * The ending signals only set a flag, since a handler may do little more; an emulator's loop polls
 * it and returns normally.
 */
#include "emulator_console.h"

#include <chrono>

volatile std::sig_atomic_t stopRequested = 0;

void StopOnSignals() {
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGHUP, [](int) { stopRequested = 1; });
    std::signal(SIGPIPE, SIG_IGN);
}

double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

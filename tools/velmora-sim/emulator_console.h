#pragma once
// What every emulated device of velmora-sim shares: the flag its loop runs on, set by the
// signals that end it, and the monotonic clock its answers are timed by.

#include <csignal>

// Set by SIGTERM, SIGINT and SIGHUP once StopOnSignals has run, or by the emulator itself
// ("quit", the end of its input).
extern volatile std::sig_atomic_t stopRequested;
// Installs the handlers, and ignores SIGPIPE (a program that closed the port is no reason to
// end).
void StopOnSignals();
double MonotonicSeconds();

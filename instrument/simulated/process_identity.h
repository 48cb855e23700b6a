#pragma once
// Processes as holders of the simulated modules. A process id alone may be reused by a
// later process after the holder died, so a holder also keeps the start time of its
// process and a process with the same id but another start time is not the holder.

struct ProcessIdentity {
    int pid = 0;
    long long startTime = 0; // clock ticks since boot; 0 where it cannot be read
    friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};

ProcessIdentity ThisProcess();
// The identity of a running process; pid 0 when there is none with that id.
ProcessIdentity IdentityOf(int pid);
bool ProcessAlive(const ProcessIdentity& process);

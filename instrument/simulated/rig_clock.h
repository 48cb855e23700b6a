#pragma once
// The time base of the simulated rig: seconds on a monotonic clock.
//
// The rig's own clock paces the converter and the timer module. The steady clock is the
// system's monotonic clock, the same in every process of the machine, so injections
// scheduled on it line up between programs. A test gives the rig a manual clock that moves
// only when the rig waits, so a run of minutes takes no time and repeats exactly.

#include <memory>

class RigClock {
public:
    virtual ~RigClock() = default;
    virtual double Seconds() = 0;
    // Returns once Seconds() has reached the moment.
    virtual void WaitUntil(double seconds) = 0;
};

class SteadyRigClock final : public RigClock {
public:
    double Seconds() override;
    // Sleeps through the bulk of a long wait and spins for the last fraction of a
    // millisecond, since a sleep alone overshoots by far more than a conversion lasts.
    void WaitUntil(double seconds) override;
};

class ManualRigClock final : public RigClock {
public:
    explicit ManualRigClock(double start = 1000.0) : now_(start) {}
    double Seconds() override { return now_; }
    void WaitUntil(double seconds) override {
        if (seconds > now_)
            now_ = seconds;
    }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_;
};

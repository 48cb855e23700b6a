/*
 * Reads the steady clock as seconds since its epoch and waits for moments on that same scale.
 */
#include "instrument/simulated/rig_clock.h"

#include <chrono>
#include <thread>

double SteadyRigClock::Seconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

void SteadyRigClock::WaitUntil(double seconds) {
    constexpr double spinSeconds = 0.0005;
    double remaining = seconds - Seconds();
    // A 10 us wait stays below the 0.0005 s threshold and only spins; a moment already past does
    // neither.
    if (remaining > spinSeconds)
        std::this_thread::sleep_for(std::chrono::duration<double>(remaining - spinSeconds));
    while (Seconds() < seconds) {
    }
}

#include "instrument/simulated/flow_cell.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr std::size_t seriesLength = std::size(cell::standards);

double RawShape(double t) {
    return (1.0 - std::exp(-t / cell::riseSeconds)) * std::exp(-t / cell::decaySeconds);
}

// Maximum of (1 - e^(-t/r)) e^(-t/d): where its derivative vanishes, t = r ln(1 + d/r).
double ShapeMaximumAfterArrival() {
    return cell::riseSeconds * std::log(1.0 + cell::decaySeconds / cell::riseSeconds);
}

} // namespace

FlowCell::FlowCell(std::uint64_t seed) {
    std::mt19937_64 random(seed ^ 0x5eed'ce11ULL);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
    driftPhase1_ = phase(random);
    driftPhase2_ = phase(random);
}

void FlowCell::Inject(double time) {
    requested_.push_back({time, cell::standards[requestCount_ % seriesLength]});
    ++requestCount_;
    // Injections long over add nothing any more.
    std::erase_if(requested_,
                  [&](const Injection& i) { return time - i.time > cell::peakLifetimeSeconds; });
}

double FlowCell::PeakMaximumSeconds() {
    return cell::transportDelaySeconds + ShapeMaximumAfterArrival();
}

double FlowCell::PeakShape(double secondsSinceInjection) {
    const double t = secondsSinceInjection - cell::transportDelaySeconds;
    if (t <= 0)
        return 0.0;
    return RawShape(t) / RawShape(ShapeMaximumAfterArrival());
}

double FlowCell::Wave(double volts) {
    return 1.0 / (1.0 + std::exp(-(volts - cell::halfWavePotential) / cell::waveSlope));
}

double FlowCell::Peaks(double time) const {
    double sum = 0;
    if (schedule_ > 0) {
        const auto last = static_cast<long long>(std::floor(time / schedule_));
        const auto first =
            static_cast<long long>(std::floor((time - cell::peakLifetimeSeconds) / schedule_));
        for (long long k = std::max(first, last - 1000); k <= last; ++k) {
            const auto n = static_cast<long long>(seriesLength);
            const auto index = static_cast<std::size_t>(((k % n) + n) % n);
            sum += cell::standards[index] * PeakShape(time - static_cast<double>(k) * schedule_);
        }
    }
    for (const Injection& injection : requested_)
        sum += injection.standard * PeakShape(time - injection.time);
    return sum;
}

double FlowCell::Baseline(double time, double volts) const {
    const double twoPi = 2.0 * std::numbers::pi;
    const double drift = cell::driftAmperes * std::sin(twoPi * time / 600.0 + driftPhase1_) +
                         0.5 * cell::driftAmperes * std::sin(twoPi * time / 173.0 + driftPhase2_);
    return cell::backgroundAmperes + cell::backgroundAmperesPerVolt * volts + drift;
}

double FlowCell::Current(double time, double volts) const {
    return Baseline(time, volts) + cell::limitingAmperesPerUnit * Wave(volts) * Peaks(time);
}

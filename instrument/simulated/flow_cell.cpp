/*
 * The current is worked out in closed form for whatever moment is asked: a drifting baseline plus
 * the overlapping peaks of the injections, scaled by the wave of the potential and the electrode's
 * sensitivity. SetSeries and Inject only record what was injected and draw its random amounts, so
 * Current and the functions beneath it change nothing. Random draws come from the seed, so equal
 * seeds and equal calls give equal curves.
 */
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
    // With r = 0.4 and d = 3 this is 0.4 ln 8.5, about 0.86 s after arrival.
    return cell::riseSeconds * std::log(1.0 + cell::decaySeconds / cell::riseSeconds);
}

} // namespace

FlowCell::FlowCell(std::uint64_t seed) : seed_(seed) {
    std::mt19937_64 random(seed ^ 0x5eed'ce11ULL);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
    driftPhase1_ = phase(random);
    driftPhase2_ = phase(random);
}

void FlowCell::SetSeries(double start, std::vector<double> concentrations) {
    // The rig hands the shared state over every few milliseconds; the errors of the
    // injections are drawn only when the list changes.
    if (start == seriesStart_ && concentrations == series_)
        return;
    seriesStart_ = start;
    series_ = std::move(concentrations);
    // A fresh generator makes the error of injection j depend on the seed and j alone, so a
    // changed start or longer list leaves earlier errors as they were.
    std::mt19937_64 random(seed_ ^ 0x10ad'5eedULL);
    std::normal_distribution<double> amount(1.0, cell::injectionRepeatability);
    amounts_.clear();
    for (std::size_t j = 0; j < series_.size(); ++j)
        amounts_.push_back(amount(random));
}

double FlowCell::SeriesAmount(std::size_t j) const {
    return j < amounts_.size() ? amounts_[j] : 1.0;
}

void FlowCell::Inject(double time, std::optional<double> concentration) {
    if (concentration) {
        // Each injection's own draw, the same in every program that sees it.
        std::mt19937_64 random(seed_ ^ 0x7a4e'0000ULL ^ trayCount_++);
        std::normal_distribution<double> amount(1.0, cell::injectionRepeatability);
        requested_.push_back({time, *concentration * amount(random)});
    } else {
        // Counted apart from the tray, so an injection of given concentration does not advance the
        // standards.
        requested_.push_back({time, cell::standards[requestCount_ % seriesLength]});
        ++requestCount_;
    }
    // Injections long over add nothing any more.
    std::erase_if(requested_,
                  [&](const Injection& i) { return time - i.time > cell::peakLifetimeSeconds; });
}

double FlowCell::PeakMaximumSeconds() {
    return cell::transportDelaySeconds + ShapeMaximumAfterArrival();
}

double FlowCell::PeakShape(double secondsSinceInjection) {
    const double t = secondsSinceInjection - cell::transportDelaySeconds;
    // Needed beyond the delay itself: for negative t the raw shape is negative, and an injection
    // still to come would lower the current.
    if (t <= 0)
        return 0.0;
    return RawShape(t) / RawShape(ShapeMaximumAfterArrival());
}

double FlowCell::Wave(double volts) {
    return 1.0 / (1.0 + std::exp(-(volts - cell::halfWavePotential) / cell::waveSlope));
}

double FlowCell::Peaks(double time) const {
    double sum = 0;
    if (schedule_ > 0 && !series_.empty()) {
        // The injections of the list that can still add to the current now.
        const double since = time - seriesStart_;
        // Rounding down may take in one peak already over, which adds next to nothing: 65 s into a
        // 30 s schedule gives 0 to 2. Before the start, last is negative and the loop does not
        // run.
        const auto last = static_cast<long long>(std::floor(since / schedule_));
        const auto first =
            static_cast<long long>(std::floor((since - cell::peakLifetimeSeconds) / schedule_));
        const auto end = static_cast<long long>(series_.size()) - 1;
        for (long long j = std::max(first, 0LL); j <= std::min(last, end); ++j) {
            const auto index = static_cast<std::size_t>(j);
            sum += series_[index] * SeriesAmount(index) * Matrix(index) *
                   PeakShape(since - static_cast<double>(j) * schedule_);
        }
    } else if (schedule_ > 0) {
        const auto last = static_cast<long long>(std::floor(time / schedule_));
        const auto first =
            static_cast<long long>(std::floor((time - cell::peakLifetimeSeconds) / schedule_));
        // At most 1001 terms, however short the period.
        for (long long k = std::max(first, last - 1000); k <= last; ++k) {
            const auto n = static_cast<long long>(seriesLength);
            // The remainder of a negative k is negative in C++: k = -1 gives -1, then 3, the
            // standard 10.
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
    // The two waves together stay within 15 nA of zero.
    const double drift = cell::driftAmperes * std::sin(twoPi * time / 600.0 + driftPhase1_) +
                         0.5 * cell::driftAmperes * std::sin(twoPi * time / 173.0 + driftPhase2_);
    return cell::backgroundAmperes + cell::backgroundAmperesPerVolt * volts + drift;
}

// Sensitivity scales the peaks alone; a fouled electrode keeps its baseline.
double FlowCell::Current(double time, double volts) const {
    return Baseline(time, volts) +
           sensitivity_ * cell::limitingAmperesPerUnit * Wave(volts) * Peaks(time);
}

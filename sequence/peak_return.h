#pragma once
// Whether the peak of a sequence's last injection has risen and come back to the baseline:
// the moment the sequence may end without cutting that peak short. It hears every sample of
// the run (its moment and current) and each injection.
//
// How "back" is decided, so that neither noise nor the previous peak can end the run early:
//   - The noise is the spread of the samples' second differences over the ten seconds before
//     the last injection (the median absolute value, scaled for white noise): the smooth
//     flanks of a peak or a drifting baseline hardly touch it. On a converter so quiet that
//     it mostly repeats its codes, the smallest step it made in the run. The samples are read
//     through a running mean of five, whose own noise is less than half of that.
//   - The foot is the level at the injection, followed down to the lowest the running mean
//     reaches before the peak rises: on the decaying tail of the previous peak the foot keeps
//     falling with the tail, and the tail alone never rises above it.
//   - The peak has come once the running mean stands ten times the noise above the foot (the
//     height a quantification asks for, far beyond what noise reaches). Until then nothing is
//     "back": a tail sinking to the baseline before the peak has arrived does not count.
//   - It is back once, for a second (and five samples; one noisy sample low on the tail is
//     not enough), the trace has stopped falling and stands near the foot. Stopped falling:
//     the mean of the last second no more than three noises (of such a difference of means)
//     or 0.5 % of the height below the mean of the second before; a tail that decays with a
//     time constant of 3 s does so at a remainder of 1.8 % of the height. Near the foot:
//     within a tenth of the height or three noises. The slope decides, not the level alone,
//     since a baseline drifts: one that fell before the injection and turns back up under the
//     peak stands above its foot ever after, yet is flat. The foot of a peak injected on the
//     previous peak's tail lies on that falling tail, and both tails together soon sink below
//     it while the new peak still stands high: the trace is flat only once both are down. A
//     baseline that drifted upward along a straight line before the injection (its residuals
//     no larger than noise) carries the foot up with it; a falling one does not lower it, so
//     a sinking tail is never taken for drift.
//   - The peaks' direction is learnt from the run: the largest excursion from the level at the
//     first injection, upward (oxidation) unless the run's peaks went downward.
// An injection that gives no peak (a blank, a loop of air) is never "back": the sequence then
// ends at its latest end, one interval after the last injection.

#include <cstddef>
#include <deque>
#include <optional>

namespace sequence {

class PeakReturn {
public:
    // Each sample of the run, in time order.
    void Sample(double seconds, double amperes);
    // An injection at `seconds` (after the samples up to it); `last` for the sequence's last.
    void Injected(double seconds, bool last);

    // The moment the last injection's peak was found back at the baseline; none before.
    std::optional<double> backAt() const { return backAt_; }
    // The moment of that peak's top (of the running mean); none before it has risen.
    std::optional<double> topAt() const;
    // The noise of one sample measured before the last injection (amperes); none before it.
    std::optional<double> noise() const { return noise_; }

    static constexpr std::size_t meanOf = 5;      // samples in the running mean
    static constexpr double noiseWindow = 10;     // seconds before the injection
    static constexpr double riseInNoise = 10;     // the peak has come at this many noises
    static constexpr double backInNoise = 3;      // near the foot: this many noises ...
    static constexpr double backOfHeight = 0.1;   // ... or this fraction of the height
    static constexpr double holdSeconds = 1;      // for this long
    static constexpr std::size_t holdSamples = 5; // and this many samples
    static constexpr double flatSeconds = 1;      // falling no more from one second ...
    static constexpr double flatInNoise = 3;      // ... to the next than this many noises
    static constexpr double flatOfHeight = 0.005; // ... or this fraction of the height

private:
    struct Point {
        double t, y;
    };
    void Watch(double seconds, double mean);
    bool Flat(double seconds, double height) const;
    double Mean() const;
    void MeasureBefore(double seconds);

    std::deque<Point> recent_; // the samples of the last noiseWindow seconds
    double smallestStep_ = 0;  // amperes, the smallest change from one sample to the next
    // The level at the first injection and the run's largest excursions from it, for the
    // peaks' direction.
    std::optional<double> firstLevel_;
    double above_ = 0, below_ = 0;

    bool watching_ = false;
    double direction_ = 1;
    double injectedAt_ = 0;
    std::optional<double> noise_;
    double slope_ = 0; // amperes a second of an upward drift, in the peaks' direction
    double foot_ = 0;  // in the peaks' direction (times direction_)
    std::optional<double> top_;
    double topAt_ = 0;
    std::optional<double> lowSince_;
    std::size_t lowSamples_ = 0;
    std::optional<double> backAt_;
};

} // namespace sequence

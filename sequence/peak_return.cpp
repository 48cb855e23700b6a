#include "sequence/peak_return.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sequence {

namespace {

// However fast the run samples, the ten seconds kept stay this small.
constexpr std::size_t keptAtMost = 20000;

double Median(std::vector<double> v) {
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

} // namespace

double PeakReturn::Mean() const {
    const std::size_t n = std::min(meanOf, recent_.size());
    double sum = 0;
    for (std::size_t k = recent_.size() - n; k < recent_.size(); ++k)
        sum += recent_[k].y;
    return n ? sum / static_cast<double>(n) : 0.0;
}

std::optional<double> PeakReturn::topAt() const {
    if (!top_)
        return std::nullopt;
    return topAt_;
}

void PeakReturn::Sample(double seconds, double amperes) {
    if (!recent_.empty()) {
        const double step = std::abs(amperes - recent_.back().y);
        if (step > 0 && (smallestStep_ == 0 || step < smallestStep_))
            smallestStep_ = step;
    }
    recent_.push_back({seconds, amperes});
    while (recent_.size() > meanOf &&
           (recent_.size() > keptAtMost || seconds - recent_.front().t > noiseWindow))
        recent_.pop_front();
    const double mean = Mean();
    if (firstLevel_) {
        above_ = std::max(above_, mean - *firstLevel_);
        below_ = std::max(below_, *firstLevel_ - mean);
    }
    if (watching_ && !backAt_)
        Watch(seconds, mean);
}

void PeakReturn::Injected(double seconds, bool last) {
    if (recent_.empty())
        return; // no sample yet: nothing to measure the peak against
    if (!firstLevel_)
        firstLevel_ = Mean();
    if (!last)
        return;
    // A second last injection (it cannot happen) starts the watch anew.
    watching_ = true;
    injectedAt_ = seconds;
    top_.reset();
    lowSince_.reset();
    lowSamples_ = 0;
    backAt_.reset();
    MeasureBefore(seconds);
    foot_ = direction_ * Mean();
}

void PeakReturn::MeasureBefore(double seconds) {
    std::vector<Point> before;
    for (const Point& p : recent_)
        if (p.t <= seconds)
            before.push_back(p);
    noise_.reset();
    direction_ = 1;
    slope_ = 0;
    if (before.size() < meanOf) {
        watching_ = false; // too few samples to tell a peak from noise: the latest end holds
        return;
    }
    std::vector<double> second;
    for (std::size_t k = 1; k + 1 < before.size(); ++k)
        second.push_back(std::abs(before[k + 1].y - 2 * before[k].y + before[k - 1].y));
    // For white noise a second difference has sqrt(6) times the samples' spread, and the
    // median of its magnitude is 0.6745 of its own.
    double noise = Median(second) / 0.6745 / std::sqrt(6.0);
    // A quiet converter repeats its codes: the smallest step it made in the run stands for the
    // noise, which a window of repeated codes alone would take for none.
    if (noise == 0)
        noise = smallestStep_;
    if (noise == 0)
        noise = 1e-15; // a current that never moved: a femtoampere is still far below any peak
    noise_ = noise;
    // Downward only when the run's peaks went down: its largest excursion a peak's, not noise.
    direction_ = below_ > above_ && below_ > riseInNoise * noise ? -1.0 : 1.0;

    // A straight upward drift before the injection goes on under the peak.
    const double n = static_cast<double>(before.size());
    double st = 0, sy = 0;
    for (const Point& p : before) {
        st += p.t;
        sy += p.y;
    }
    const double mt = st / n, my = sy / n;
    double stt = 0, sty = 0;
    for (const Point& p : before) {
        stt += (p.t - mt) * (p.t - mt);
        sty += (p.t - mt) * (p.y - my);
    }
    if (stt <= 0)
        return;
    const double slope = sty / stt;
    double residuals = 0;
    for (const Point& p : before) {
        const double r = p.y - my - slope * (p.t - mt);
        residuals += r * r;
    }
    const bool straight = std::sqrt(residuals / n) <= 1.5 * noise;
    if (straight && direction_ * slope > 0)
        slope_ = direction_ * slope;
}

bool PeakReturn::Flat(double seconds, double height) const {
    // The means of the last second and of the second before it, in the peaks' direction.
    double sums[2] = {0, 0};
    std::size_t counts[2] = {0, 0};
    for (auto p = recent_.rbegin(); p != recent_.rend() && seconds - p->t < 2 * flatSeconds; ++p) {
        const int which = seconds - p->t < flatSeconds ? 0 : 1;
        sums[which] += direction_ * p->y;
        ++counts[which];
    }
    if (counts[0] < 3 || counts[1] < 3)
        return false;
    const double fall =
        sums[1] / static_cast<double>(counts[1]) - sums[0] / static_cast<double>(counts[0]);
    const double spread = *noise_ * std::sqrt(1.0 / static_cast<double>(counts[0]) +
                                              1.0 / static_cast<double>(counts[1]));
    return fall <= std::max(flatInNoise * spread, flatOfHeight * height);
}

void PeakReturn::Watch(double seconds, double mean) {
    // In the peaks' direction, less the drift measured before the injection.
    const double level = direction_ * mean - slope_ * (seconds - injectedAt_);
    const double noise = *noise_;
    if (!top_) {
        foot_ = std::min(foot_, level);
        if (level - foot_ > riseInNoise * noise) {
            top_ = level;
            topAt_ = seconds;
        }
        return;
    }
    if (level > *top_) {
        top_ = level;
        topAt_ = seconds;
        lowSince_.reset();
        lowSamples_ = 0;
        return;
    }
    const double height = *top_ - foot_;
    const double tolerance = std::max(backOfHeight * height, backInNoise * noise);
    if (level > foot_ + tolerance || !Flat(seconds, height)) {
        lowSince_.reset();
        lowSamples_ = 0;
        return;
    }
    if (!lowSince_)
        lowSince_ = seconds;
    ++lowSamples_;
    if (seconds - *lowSince_ >= holdSeconds && lowSamples_ >= holdSamples)
        backAt_ = seconds;
}

} // namespace sequence

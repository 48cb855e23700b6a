#include "quantification/tracked_peaks.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "analysis/peak_analysis.h"
#include "analysis/peak_valleys.h"

namespace quantification {

namespace {

// The lowest value of y from `before` seconds before each point to `after` seconds after
// it, in one pass with a queue of candidates (each point enters and leaves once).
std::vector<double> MovingMinimum(const std::vector<double>& t, const std::vector<double>& y,
                                  double before, double after) {
    const std::size_t n = y.size();
    std::vector<double> out(n);
    std::deque<std::size_t> q; // indices with increasing y
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (; next < n && t[next] <= t[i] + after; ++next) {
            while (!q.empty() && y[q.back()] >= y[next])
                q.pop_back();
            q.push_back(next);
        }
        while (t[q.front()] < t[i] - before)
            q.pop_front();
        out[i] = y[q.front()];
    }
    return out;
}

// The tracked baseline: the higher of the lowest values in the peak width before and after
// each point. Either side alone reaches a valley between injections; taking the higher of
// the two follows a sloping background, which a window reaching both ways would lag by the
// slope times the width.
std::vector<double> TrackedFloor(const std::vector<double>& t, const std::vector<double>& y,
                                 double width) {
    std::vector<double> floor = MovingMinimum(t, y, width, 0);
    const std::vector<double> ahead = MovingMinimum(t, y, 0, width);
    for (std::size_t i = 0; i < floor.size(); ++i)
        floor[i] = std::max(floor[i], ahead[i]);
    return floor;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// The standard deviation of white noise from second differences: y[i-1] - 2 y[i] + y[i+1]
// has the variance 6 sigma^2, and the median of its magnitude is 0.6745 of its deviation.
double NoiseOf(const std::vector<double>& y) {
    std::vector<double> d;
    d.reserve(y.size());
    for (std::size_t i = 1; i + 1 < y.size(); ++i)
        d.push_back(std::fabs(y[i - 1] - 2 * y[i] + y[i + 1]));
    return Median(std::move(d)) / (0.6745 * std::sqrt(6.0));
}

} // namespace

std::vector<MeasuredPeak> FindTrackedPeaks(std::span<const DataPoint> points, double shift,
                                           double peakWidth, TrackedDetection* detection) {
    std::vector<MeasuredPeak> peaks;
    const std::size_t n = points.size();
    if (n < 5 || !(peakWidth > 0))
        return peaks;
    std::vector<double> t(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        t[i] = analysis::StoredTime(points[i]);
        y[i] = analysis::RoundToStoredPrecision(analysis::StoredCurrent(points[i]) + shift);
    }
    // Which way the peaks go: the larger excursion from the tracked floor or ceiling.
    std::vector<double> floor = TrackedFloor(t, y, peakWidth);
    std::vector<double> negated(n);
    for (std::size_t i = 0; i < n; ++i)
        negated[i] = -y[i];
    std::vector<double> ceiling = TrackedFloor(t, negated, peakWidth);
    double up = 0, down = 0;
    for (std::size_t i = 0; i < n; ++i) {
        up = std::max(up, y[i] - floor[i]);
        down = std::max(down, negated[i] - ceiling[i]);
    }
    const double sign = down > up ? -1.0 : 1.0;
    if (sign < 0) {
        y.swap(negated);
        floor.swap(ceiling);
    }
    const double largest = std::max(up, down);
    const double noise = NoiseOf(y);
    const double threshold = std::max(10 * noise, 0.01 * largest);
    if (detection)
        *detection = {noise, threshold};
    if (!(threshold > 0))
        return peaks;

    std::vector<analysis::PeakSpan> spans;
    for (std::size_t i = 0; i < n; ++i) {
        if (y[i] - floor[i] <= threshold)
            continue;
        // It ends where it falls back below half the threshold, or at a valley from which
        // the current rises again by the threshold: the next injection on this one's tail.
        analysis::PeakSpan s{i, i, i, 1};
        std::size_t low = i;
        bool rose = false;
        for (; i < n && y[i] - floor[i] > threshold / 2; ++i) {
            if (y[i] > y[s.top]) {
                s.top = low = i;
            } else if (y[i] < y[low]) {
                low = i;
            } else if (y[i] - y[low] > threshold) {
                rose = true;
                break;
            }
        }
        s.last = rose ? low : std::min(i, n - 1);
        spans.push_back(s);
        if (rose)
            i = low; // the next peak's rise starts at the valley (the loop steps past it)
    }

    const std::vector<analysis::Valleys> valleys = analysis::FindValleys(t, y, spans, peakWidth);
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const analysis::PeakSpan& s = spans[k];
        const analysis::Valleys& v = valleys[k];
        const std::size_t left = v.left, right = v.right;
        const double yl = v.leftLevel, yr = v.rightLevel;
        const double tl = t[left], tr = t[right];
        const double line = v.At(tl, tr, t[s.top]);
        double area = 0;
        for (std::size_t j = left; j < right; ++j)
            area += (y[j] + y[j + 1]) / 2 * (t[j + 1] - t[j]);
        MeasuredPeak m;
        m.time = t[s.top];
        m.height = sign * y[s.top];
        m.area = sign * area;
        m.heightAboveBaseline = sign * (y[s.top] - line);
        m.areaAboveBaseline = sign * (area - (yl + yr) / 2 * (tr - tl));
        m.startTime = tl;
        m.endTime = tr;
        m.startLevel = sign * yl;
        m.endLevel = sign * yr;
        peaks.push_back(m);
    }
    return peaks;
}

} // namespace quantification

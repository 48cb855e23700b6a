#include "analysis/peak_valleys.h"

#include <algorithm>

namespace analysis {

namespace {

// The level at a valley: the mean of the five points that end at it or of the five that
// start at it, whichever lies lower (for a negative peak higher). One side is the flat
// stretch between injections; the other may be a tail or the next rise, which would lift it.
double LevelAt(std::span<const double> y, std::size_t i, double sign) {
    const std::size_t a = i >= 4 ? i - 4 : 0, b = std::min(y.size() - 1, i + 4);
    double before = 0, after = 0;
    for (std::size_t j = a; j <= i; ++j)
        before += y[j];
    for (std::size_t j = i; j <= b; ++j)
        after += y[j];
    before /= static_cast<double>(i - a + 1);
    after /= static_cast<double>(b - i + 1);
    return sign * before <= sign * after ? before : after;
}

} // namespace

std::vector<Valleys> FindValleys(std::span<const double> t, std::span<const double> y,
                                 std::span<const PeakSpan> spans, double peakWidth) {
    std::vector<Valleys> out;
    out.reserve(spans.size());
    const std::size_t n = y.size();
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const PeakSpan& s = spans[k];
        const double sign = s.sign < 0 ? -1.0 : 1.0;
        const std::size_t fromLeft = k > 0 ? std::min(spans[k - 1].last, s.first) : 0;
        const std::size_t toRight =
            k + 1 < spans.size() ? std::max(spans[k + 1].first, s.last) : n - 1;
        Valleys v;
        v.left = s.first;
        v.right = std::min(s.last, n - 1);
        for (std::size_t j = s.first; j-- > fromLeft && t[j] >= t[s.first] - 2 * peakWidth;)
            if (sign * y[j] < sign * y[v.left])
                v.left = j;
        for (std::size_t j = v.right; j <= toRight && j < n && t[j] <= t[s.top] + 2 * peakWidth;
             ++j)
            if (sign * y[j] < sign * y[v.right])
                v.right = j;
        v.leftLevel = LevelAt(y, v.left, sign);
        v.rightLevel = LevelAt(y, v.right, sign);
        out.push_back(v);
    }
    return out;
}

} // namespace analysis

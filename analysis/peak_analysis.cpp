#include "analysis/peak_analysis.h"

#include "core/fixed_point.h"

#include <array>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace analysis {

namespace {

// The constants of the old program were 6-byte reals; these are their exact values.
double Stored(double value) {
    return Real6::of(value).value();
}

struct Constants {
    double startFraction = Stored(0.012); // per percent of cut-off level
    double endFraction = Stored(0.008);
    std::array<ChargeUnit, 5> chargeUnits{{{1.0, "C"},
                                           {Stored(1e-3), "mC"},
                                           {Stored(1e-6), "uC"},
                                           {Stored(1e-9), "nC"},
                                           {Stored(1e-12), "pC"}}};
};

const Constants& constants() {
    static const Constants c;
    return c;
}

} // namespace

double RoundToStoredPrecisionSlow(double value) {
    if (value == 0.0 || !std::isfinite(value))
        return value;
    const auto stored = Real6::fromDouble(value);
    return stored ? stored->value() : value;
}

PeakScanner::PeakScanner(const PeakInputs& inputs)
    : points_(inputs.points), shift_(inputs.currentShift.value()),
      halfWidth_(inputs.peakWidth.value() / 2), calculated_(inputs.method == calculatedMethod) {
    const double level = inputs.cutOffLevel.value();
    const double fullScale = inputs.currentRange.maxAbs.value();
    // Formed in this order and rounded after each product, as the stored arithmetic did.
    startThreshold_ = RoundToStoredPrecision(
        RoundToStoredPrecision(level * constants().startFraction) * fullScale);
    endThreshold_ =
        RoundToStoredPrecision(RoundToStoredPrecision(level * constants().endFraction) * fullScale);
}

PeakScanner::Step PeakScanner::Next(Peak& peak) {
    if (failed_)
        return Step::calculationError;
    const std::size_t n = points_.size();
    const double start = startThreshold_, end = endThreshold_;
    std::size_t i = i_; // a local index keeps the scan in registers
    // Index 0 is never a peak start: the scan begins by stepping to index 1.
    while (n > 0 && i < n - 1) {
        ++i;
        double y = Y(i);
        if (!(std::fabs(y) > start))
            continue;
        double ymax = y;
        std::size_t imax = i;
        while (i < n - 1) {
            ++i;
            y = Y(i);
            // Strictly larger: the earliest of equal maxima stays the maximum.
            if (std::fabs(y) > std::fabs(ymax)) {
                ymax = y;
                imax = i;
            }
            if (std::fabs(y) < end)
                break;
        }
        // The point that ended the peak is not looked at again: the next scan steps past it.
        i_ = i;
        peak.largestSample = imax;
        peak.time = T(imax);
        peak.height = ymax;
        if (calculated_ && !FitVertex(imax, ymax, T(imax), peak.time, peak.height)) {
            failed_ = true;
            return Step::calculationError;
        }
        peak.area = Area(imax, peak.time);
        return Step::peak;
    }
    i_ = i;
    return Step::end;
}

// Least-squares parabola y = q2 dt^2 + q1 dt + q0 (dt from the largest sample's time) through
// the points between the two half-height edges; its vertex gives time and height. False for
// a degenerate fit.
bool PeakScanner::FitVertex(std::size_t imax, double ymax, double tmax, double& time,
                            double& height) const {
    const std::size_t n = points_.size();
    const double yh = ymax / 2;
    // Signed comparisons: for a negative peak a neighbour deeper than half the maximum
    // already stops the walk. The left edge stops at index 1 unless it started there.
    std::size_t j1 = imax;
    do {
        if (j1 == 0)
            break;
        --j1;
    } while (!(Y(j1) <= yh) && j1 != 1);
    std::size_t j2 = imax;
    do {
        if (j2 + 1 >= n)
            break;
        ++j2;
    } while (!(Y(j2) <= yh) && j2 != n - 2);

    // Normal equations: A[r][col] is the sum of dt^(6 - r - col), A[r][4] the sum of
    // dt^(3 - r) x Y, powers by repeated multiplication. Entries with equal powers are the
    // same sum taken in the same order, so each is accumulated once.
    double sumPower[5] = {}, sumPowerY[3] = {};
    for (std::size_t j = j1; j <= j2; ++j) {
        const double dt = T(j) - tmax;
        const double y = Y(j);
        double power = 1;
        for (int e = 0; e <= 4; ++e) {
            sumPower[e] += power;
            if (e <= 2)
                sumPowerY[e] += power * y;
            power *= dt;
        }
    }
    // Rows and columns counted from 1, as the elimination reads.
    double a[4][5] = {};
    for (int r = 1; r <= 3; ++r) {
        for (int col = 1; col <= 3; ++col)
            a[r][col] = sumPower[6 - r - col];
        a[r][4] = sumPowerY[3 - r];
    }

    // Gauss-Jordan elimination with partial pivoting. Setting the pivot's place to P - 1
    // makes the general row update leave the pivot row divided by P, so one loop both
    // normalises row k and clears column k from the other rows.
    for (int k = 1; k <= 3; ++k) {
        int p = k;
        double pivot = a[k][k];
        for (int r = k + 1; r <= 3; ++r)
            if (std::fabs(a[r][k]) >= std::fabs(pivot)) { // a later equal magnitude wins
                pivot = a[r][k];
                p = r;
            }
        if (pivot == 0)
            return false;
        a[p][k] = a[k][k];
        a[k][k] = pivot - 1;
        for (int col = k + 1; col <= 4; ++col) {
            std::swap(a[p][col], a[k][col]);
            const double t = a[k][col] / pivot;
            for (int r = 1; r <= 3; ++r)
                a[r][col] -= a[r][k] * t;
        }
    }
    const double q2 = a[1][4];
    const double q1 = a[2][4];
    const double q0 = a[3][4];
    if (q2 == 0)
        return false; // a straight line has no vertex
    time = tmax - q1 / (2 * q2);
    height = q0 - q1 * q1 / (4 * q2);
    // A nearly flat fit can put the vertex beyond any representable time; that is as
    // degenerate as a flat one and must not reach the table as "inf".
    return std::isfinite(time) && std::isfinite(height);
}

// Trapezoidal charge over [Tp - W/2, Tp + W/2], walked outwards from the largest sample; each
// part includes the first point at or beyond its limit.
double PeakScanner::Area(std::size_t imax, double peakTime) const {
    const std::size_t n = points_.size();
    double sum = 0;
    // Each step adds (Y(j-1) + Y(j)) x (T(j) - T(j-1)) / 2; the previous point's values are
    // carried along rather than read again.
    const double right = RoundToStoredPrecision(halfWidth_ + peakTime);
    double yPrev = Y(imax), tPrev = T(imax);
    for (std::size_t j = imax; j + 1 < n;) {
        ++j;
        const double y = Y(j), t = T(j);
        sum += (yPrev + y) * (t - tPrev) / 2;
        if (t >= right)
            break;
        yPrev = y;
        tPrev = t;
    }
    const double left = RoundToStoredPrecision(peakTime - halfWidth_);
    yPrev = Y(imax);
    tPrev = T(imax);
    // The left part ends at index 1 unless the largest sample is index 1 itself.
    for (std::size_t j = imax; j > 0;) {
        --j;
        const double y = Y(j), t = T(j);
        sum += (yPrev + y) * (tPrev - t) / 2;
        if (t <= left || j <= 1)
            break;
        yPrev = y;
        tPrev = t;
    }
    return sum;
}

ChargeUnit ChargeUnitFor(double currentMaxAbs) {
    const auto& units = constants().chargeUnits;
    for (const auto& unit : units)
        if (unit.factor <= currentMaxAbs)
            return unit;
    return units.back();
}

int AreaDecimals(double area) {
    const double magnitude = std::fabs(area);
    if (magnitude > 1000)
        return 0;
    if (magnitude > 100)
        return 1;
    if (magnitude > 10)
        return 2;
    if (magnitude > 1)
        return 3;
    return 4;
}

std::string FormatTableNumber(double value, int decimals) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    // A negative value keeps its sign even when it rounds to zero.
    return (value < 0 ? "-" : "") + SignificantFixedPoint(std::fabs(value), std::max(decimals, 0));
}

namespace {

std::string NotShownLine(std::size_t count) {
    return "(" + std::to_string(count) + (count == 1 ? " more peak" : " more peaks") +
           " not shown)\r\n";
}

} // namespace

std::string AnalysePeaks(const PeakInputs& inputs) {
    if (inputs.points.empty())
        return noDataText;

    const ChargeUnit charge = ChargeUnitFor(inputs.currentRange.maxAbs.value());
    const double timeFactor = inputs.timeRange.unitFactor.value();
    const double currentFactor = inputs.currentRange.unitFactor.value();

    std::string text;
    text.reserve(resultLimit + 256); // never more than the limit and one line past it
    text += "Peak\tTime\tHeight\tArea\r\n";
    text += "number\t[" + inputs.timeRange.unitText.str() + "]\t[" +
            inputs.currentRange.unitText.str() + "]\t[" + charge.text + "]\r\n";
    text += "---------\t---------\t---------\t---------\r\n";
    const std::size_t headerEnd = text.size();

    // Line ends of the peak lines shown so far; lines stop being added once the text has
    // passed the limit, but every peak is still computed and counted.
    std::vector<std::size_t> lineEnds;
    std::size_t found = 0;
    bool overflowing = false;
    PeakScanner scanner(inputs);
    Peak peak;
    for (;;) {
        const auto step = scanner.Next(peak);
        if (step == PeakScanner::Step::end)
            break;
        if (step == PeakScanner::Step::calculationError)
            return calculationErrorText;
        ++found;
        if (overflowing)
            continue;
        const double area = peak.area / charge.factor;
        text += std::to_string(found);
        text += '\t';
        text += FormatTableNumber(peak.time / timeFactor, inputs.timeRange.decimals);
        text += '\t';
        text += FormatTableNumber(peak.height / currentFactor, inputs.currentRange.decimals);
        text += '\t';
        text += FormatTableNumber(area, AreaDecimals(area));
        text += "\r\n";
        if (text.size() <= resultLimit)
            lineEnds.push_back(text.size());
        else
            overflowing = true;
    }

    if (text.size() > resultLimit) {
        // Keep as many whole lines as leave room for the closing count.
        std::size_t shown = lineEnds.size();
        const auto endOf = [&](std::size_t lines) {
            return lines == 0 ? headerEnd : lineEnds[lines - 1];
        };
        while (shown > 0 && endOf(shown) + NotShownLine(found - shown).size() > resultLimit)
            --shown;
        text.resize(endOf(shown));
        text += NotShownLine(found - shown);
    }
    return text;
}

} // namespace analysis

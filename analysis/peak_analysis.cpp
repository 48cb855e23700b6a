#include "analysis/peak_analysis.h"

#include "core/fixed_point.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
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

// The first non-negative double whose stored-precision rounding passes `reached`, a test that
// stays passed for larger values; infinity when none does. Found by halving the range of bit
// patterns: non-negative doubles order like their bits, and the rounding never decreases.
template <typename Test> double FirstRoundingThat(Test reached) {
    const auto passes = [&](std::uint64_t bits) {
        return reached(RoundToStoredPrecision(std::bit_cast<double>(bits)));
    };
    std::uint64_t lo = 0, hi = std::bit_cast<std::uint64_t>(HUGE_VAL);
    if (passes(lo))
        return 0.0;
    while (hi - lo > 1) { // lo fails, hi passes (or is infinity)
        const std::uint64_t mid = lo + (hi - lo) / 2;
        (passes(mid) ? hi : lo) = mid;
    }
    return std::bit_cast<double>(hi);
}

// The largest exponent byte B for which no stored current c with an exponent byte up to B
// gives a shifted current that could start a peak (-1 if there is none): such a c is zero or
// below 2^(B - 128) in magnitude, so |c + shift| formed in double is at most
// 2^(B - 128) + |shift| formed in double (the rounding of a sum never decreases), and that
// lies below `firstStart`, the smallest magnitude that starts one.
int QuietExponent(double shift, double firstStart) {
    const double s = std::fabs(shift);
    if (!(s < firstStart))
        return -1;
    int quiet = 0;
    double bound = 0x1p-127; // 2^(B - 128) for B = quiet + 1
    while (quiet < 255 && bound + s < firstStart) {
        ++quiet;
        bound *= 2;
    }
    return quiet;
}

} // namespace

double RoundToStoredPrecisionSlow(double value) {
    if (value == 0.0 || !std::isfinite(value))
        return value;
    const auto stored = Real6::fromDouble(value);
    return stored ? stored->value() : value;
}

PeakScanner::PeakScanner(const PeakInputs& inputs, std::size_t after)
    : points_(inputs.points), shift_(inputs.currentShift.value()),
      halfWidth_(inputs.peakWidth.value() / 2), calculated_(inputs.method == calculatedMethod),
      around_(points_, shift_), i_(after) {
    const double level = inputs.cutOffLevel.value();
    const double fullScale = inputs.currentRange.maxAbs.value();
    // Formed in this order and rounded after each product, as the stored arithmetic did.
    startThreshold_ = RoundToStoredPrecision(
        RoundToStoredPrecision(level * constants().startFraction) * fullScale);
    endThreshold_ =
        RoundToStoredPrecision(RoundToStoredPrecision(level * constants().endFraction) * fullScale);
    // The rounding is symmetric about zero and never decreases, so |Y| > start exactly when
    // the magnitude before rounding reaches the first value that rounds above start, and
    // |Y| < end exactly when it stays below the first value that rounds to end or more.
    const double start = startThreshold_, end = endThreshold_;
    startBeforeRounding_ = FirstRoundingThat([start](double y) { return y > start; });
    endBeforeRounding_ = FirstRoundingThat([end](double y) { return y >= end; });
    quietExponent_ = QuietExponent(shift_, startBeforeRounding_);
}

PeakScanner::Step PeakScanner::Next(Peak& peak) {
    if (failed_)
        return Step::calculationError;
    const std::size_t n = points_.size();
    const double start = startBeforeRounding_, end = endBeforeRounding_;
    const int quiet = quietExponent_;
    std::size_t i = i_; // a local index keeps the scan in registers
    // Index 0 is never a peak start: the scan begins by stepping to index 1.
    while (n > 0 && i < n - 1) {
        ++i;
        if (points_[i].current.bytes()[0] <= quiet)
            continue;
        double x = Unrounded(i);
        if (!(std::fabs(x) >= start))
            continue;
        double ymax = RoundToStoredPrecision(x);
        double largest = std::fabs(ymax);
        std::size_t imax = i;
        peak.firstSample = i;
        peak.closed = false;
        while (i < n - 1) {
            ++i;
            x = Unrounded(i);
            // Strictly larger: the earliest of equal maxima stays the maximum. A value not
            // above the maximum (a stored-precision value) does not rise above it by rounding,
            // so only a candidate is rounded.
            if (std::fabs(x) > largest) {
                const double y = RoundToStoredPrecision(x);
                if (std::fabs(y) > largest) {
                    ymax = y;
                    largest = std::fabs(y);
                    imax = i;
                }
            }
            if (std::fabs(x) < end) {
                peak.closed = true;
                break;
            }
        }
        // The point that ended the peak is not looked at again: the next scan steps past it.
        i_ = i;
        around_.Forget();
        peak.largestSample = imax;
        peak.time = around_.T(imax);
        peak.height = ymax;
        if (calculated_ && !FitVertex(imax, ymax, peak.time, peak.time, peak.height)) {
            failed_ = true;
            return Step::calculationError;
        }
        peak.area = Area(imax, peak.time, peak);
        return Step::peak;
    }
    i_ = i;
    return Step::end;
}

void PeakScanner::Neighbourhood::Extend(std::size_t j) {
    // A walk goes on the way it came, so a few more points that way are decoded with j.
    constexpr std::size_t ahead = 16;
    const std::size_t n = points_.size();
    const bool fresh = lo_ == hi_;
    std::size_t lo = fresh ? j : lo_, hi = fresh ? j + 1 : hi_;
    if (j <= lo)
        lo = j - std::min(j, ahead);
    if (j + 1 >= hi)
        hi = std::min(n, j + 1 + ahead);

    if (lo < base_ || hi > base_ + decoded_.size()) {
        // Room for twice the stretch, centred on it, the decoded points kept in place.
        const std::size_t span = hi - lo;
        const std::size_t size = std::max({decoded_.size(), 2 * span, std::size_t{256}});
        const std::size_t base = lo - std::min(lo, (size - span) / 2);
        if (size != decoded_.size() || !fresh) {
            std::vector<Decoded> moved(size);
            if (!fresh)
                std::copy(decoded_.begin() + (lo_ - base_), decoded_.begin() + (hi_ - base_),
                          moved.begin() + (lo_ - base));
            decoded_.swap(moved);
        }
        base_ = base;
    }
    if (fresh) {
        Decode(lo, hi);
    } else {
        Decode(lo, lo_);
        Decode(hi_, hi);
    }
    lo_ = lo;
    hi_ = hi;
}

void PeakScanner::Neighbourhood::Decode(std::size_t from, std::size_t to) {
    const DataPoint* const points = points_.data();
    const double shift = shift_;
    Decoded* out = decoded_.data() + (from - base_);
    // Without a shift the stored current already is at the stored precision.
    if (shift == 0.0) {
        for (std::size_t k = from; k < to; ++k)
            *out++ = {StoredTime(points[k]), StoredCurrent(points[k])};
    } else {
        for (std::size_t k = from; k < to; ++k)
            *out++ = {StoredTime(points[k]),
                      RoundToStoredPrecision(StoredCurrent(points[k]) + shift)};
    }
}

// Least-squares parabola y = q2 dt^2 + q1 dt + q0 (dt from the largest sample's time) through
// the points between the two half-height edges; its vertex gives time and height. False for
// a degenerate fit.
bool PeakScanner::FitVertex(std::size_t imax, double ymax, double tmax, double& time,
                            double& height) {
    const std::size_t n = points_.size();
    const double yh = ymax / 2;
    // Signed comparisons: for a negative peak a neighbour deeper than half the maximum
    // already stops the walk. The left edge stops at index 1 unless it started there.
    std::size_t j1 = imax;
    do {
        if (j1 == 0)
            break;
        --j1;
    } while (!(around_.Y(j1) <= yh) && j1 != 1);
    std::size_t j2 = imax;
    do {
        if (j2 + 1 >= n)
            break;
        ++j2;
    } while (!(around_.Y(j2) <= yh) && j2 != n - 2);

    // Normal equations: A[r][col] is the sum of dt^(6 - r - col), A[r][4] the sum of
    // dt^(3 - r) x Y, powers by repeated multiplication from 1. Entries with equal powers are
    // the same sum taken in the same order, so each is accumulated once.
    double sumPower[5] = {}, sumPowerY[3] = {};
    for (std::size_t j = j1; j <= j2; ++j) {
        const double dt = around_.T(j) - tmax;
        const double y = around_.Y(j);
        const double dt2 = dt * dt, dt3 = dt2 * dt, dt4 = dt3 * dt;
        sumPower[0] += 1;
        sumPower[1] += dt;
        sumPower[2] += dt2;
        sumPower[3] += dt3;
        sumPower[4] += dt4;
        sumPowerY[0] += y;
        sumPowerY[1] += dt * y;
        sumPowerY[2] += dt2 * y;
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

double PeakScanner::AreaWindowEnd(double peakTime) const {
    return RoundToStoredPrecision(halfWidth_ + peakTime);
}

// Trapezoidal charge over [Tp - W/2, Tp + W/2], walked outwards from the largest sample; each
// part includes the first point at or beyond its limit.
double PeakScanner::Area(std::size_t imax, double peakTime, Peak& peak) {
    const std::size_t n = points_.size();
    double sum = 0;
    // Each step adds (Y(j-1) + Y(j)) x (T(j) - T(j-1)) / 2; the previous point's values are
    // carried along rather than read again.
    const double right = AreaWindowEnd(peakTime);
    double yPrev = around_.Y(imax), tPrev = around_.T(imax);
    peak.areaFirst = peak.areaLast = imax;
    for (std::size_t j = imax; j + 1 < n;) {
        ++j;
        const double y = around_.Y(j), t = around_.T(j);
        sum += (yPrev + y) * (t - tPrev) / 2;
        peak.areaLast = j;
        if (t >= right)
            break;
        yPrev = y;
        tPrev = t;
    }
    const double left = RoundToStoredPrecision(peakTime - halfWidth_);
    yPrev = around_.Y(imax);
    tPrev = around_.T(imax);
    // The left part ends at index 1 unless the largest sample is index 1 itself.
    for (std::size_t j = imax; j > 0;) {
        --j;
        const double y = around_.Y(j), t = around_.T(j);
        sum += (yPrev + y) * (tPrev - t) / 2;
        peak.areaFirst = j;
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

namespace {

// FormatTableNumber appended to `out`, without a string of its own.
void AppendTableNumber(std::string& out, double value, int decimals) {
    if (!std::isfinite(value)) {
        out += NonFiniteText(value);
        return;
    }
    // A negative value keeps its sign even when it rounds to zero.
    if (value < 0)
        out += '-';
    AppendSignificantFixedPoint(out, std::fabs(value), std::max(decimals, 0));
}

} // namespace

std::string FormatTableNumber(double value, int decimals) {
    std::string text;
    AppendTableNumber(text, value, decimals);
    return text;
}

namespace {

// The closing line of a table that does not show every peak.
struct NotShownLine {
    explicit NotShownLine(std::size_t count) {
        const char* const words =
            count == 1 ? " more peak not shown)\r\n" : " more peaks not shown)\r\n";
        text[0] = '(';
        char* end = std::to_chars(text + 1, text + 24, count).ptr;
        for (const char* c = words; *c != '\0'; ++c)
            *end++ = *c;
        size = static_cast<std::size_t>(end - text);
    }
    char text[64];
    std::size_t size;
};

} // namespace

PeakTableWriter::PeakTableWriter(const PeakInputs& inputs)
    : charge_(ChargeUnitFor(inputs.currentRange.maxAbs.value())),
      timeFactor_(inputs.timeRange.unitFactor.value()),
      currentFactor_(inputs.currentRange.unitFactor.value()),
      timeDecimals_(inputs.timeRange.decimals), currentDecimals_(inputs.currentRange.decimals) {
    text_.reserve(resultLimit + 256); // never more than the limit and one line past it
    text_ += "Peak\tTime\tHeight\tArea\r\nnumber\t[";
    text_ += inputs.timeRange.unitText.str();
    text_ += "]\t[";
    text_ += inputs.currentRange.unitText.str();
    text_ += "]\t[";
    text_ += charge_.text;
    text_ += "]\r\n---------\t---------\t---------\t---------\r\n";
    headerEnd_ = text_.size();
}

PeakTableWriter::PeakTableWriter(const PeakInputs& inputs, std::string_view concentrationUnit)
    : PeakTableWriter(inputs) {
    labelled_ = true;
    // The report's three header lines, each with the two columns more.
    const std::size_t first = text_.find("\r\n");
    text_.insert(first, "\tSample\tConcentration");
    const std::size_t second = text_.find("\r\n", first + 2 + 21);
    const std::string unit = "\tname\t[" + std::string(concentrationUnit) + "]";
    text_.insert(second, unit);
    text_.insert(text_.size() - 2, "\t---------\t---------");
    headerEnd_ = text_.size();
}

bool PeakTableWriter::AddNumbers(const Peak& peak) {
    // Peak lines stop being added once the text has passed the limit, but every peak is
    // still counted.
    ++found_;
    if (text_.size() > resultLimit)
        return false;
    const double area = peak.area / charge_.factor;
    char number[24];
    text_.append(number, std::to_chars(number, number + sizeof number, found_).ptr);
    text_ += '\t';
    AppendTableNumber(text_, peak.time / timeFactor_, timeDecimals_);
    text_ += '\t';
    AppendTableNumber(text_, peak.height / currentFactor_, currentDecimals_);
    text_ += '\t';
    AppendTableNumber(text_, area, AreaDecimals(area));
    return true;
}

void PeakTableWriter::EndLine() {
    text_ += "\r\n";
    ++written_;
}

void PeakTableWriter::Add(const Peak& peak) {
    if (!AddNumbers(peak))
        return;
    if (labelled_)
        text_ += "\t\t";
    EndLine();
}

void PeakTableWriter::Add(const Peak& peak, std::string_view sampleName,
                          std::string_view concentration) {
    if (!AddNumbers(peak))
        return;
    if (labelled_) {
        text_ += '\t';
        text_ += sampleName;
        text_ += '\t';
        text_ += concentration;
    }
    EndLine();
}

std::string PeakTableWriter::Finish() {
    if (text_.size() > resultLimit) {
        // Drop whole lines from the end (the one past the limit first) until the closing
        // count fits beside the lines left.
        std::size_t shown = written_, end = text_.size();
        while (shown > 0 && end + NotShownLine(found_ - shown).size > resultLimit) {
            --shown;
            end = shown == 0 ? headerEnd_ : text_.rfind("\r\n", end - 3) + 2;
        }
        text_.resize(end);
        const NotShownLine line(found_ - shown);
        text_.append(line.text, line.size);
    }
    return std::move(text_);
}

std::string AnalysePeaks(const PeakInputs& inputs) {
    if (inputs.points.empty())
        return noDataText;
    PeakTableWriter table(inputs);
    PeakScanner scanner(inputs);
    Peak peak;
    for (;;) {
        const auto step = scanner.Next(peak);
        if (step == PeakScanner::Step::end)
            break;
        if (step == PeakScanner::Step::calculationError)
            return calculationErrorText;
        table.Add(peak);
    }
    return table.Finish();
}

} // namespace analysis

#pragma once
// Peak analysis: the injection peaks of a recorded trace, each with its time, its height and
// its area (the charge that passed the electrode), as the tab-separated table the report
// dialog shows and prints.
//
// A peak starts where the shifted current's magnitude rises above the start threshold and
// ends at the first point below the (lower) end threshold, both a fraction of the current
// axis's larger end, so one number, the cut-off level, tunes the detection. The height is the
// largest sample, or the vertex of a least-squares parabola through the peak's upper half.
// The area is the trapezoidal integral over a window of the peak width centred on the peak
// time, walked outwards from the largest sample.
//
// How the arithmetic is done. Stored values are 6-byte reals; the program computes in double
// and rounds to the 6-byte real's precision (40 significant bits) at three named points only,
// the values the old 6-byte arithmetic compared against stored sample times and currents:
//   - the shifted current Y = current + shift of every sample;
//   - the two thresholds, each product rounded in the order it is formed;
//   - the two limits of the area window, Tp + W/2 and Tp - W/2.
// The limits matter most: on an evenly timed run the window end usually falls on a sample
// time, and a limit formed in double (5 + 0.3 carries more bits than the stored 5.3) can miss
// the stored time by one unit in the last place and add or drop a whole trapezoid. Rounded to
// the stored precision, a limit that lands on a sample time equals that time, and the walk
// counts that sample as the first one at or beyond the limit. Everything else (the sums, the
// parabola fit, the divisions into display units) is done in double, which is at least as
// accurate as the old arithmetic; the fit in particular is badly conditioned for wide peaks
// and gains from the wider format. Printed values are rounded to 12 significant digits (the
// precision of the stored values) before they are rounded to their decimals, halves away
// from zero, so that 1234.5 computed as 1234.4999999999 still prints as 1235.
//
// How it is kept fast without changing a bit of that. The rounding never decreases and is
// symmetric about zero, so a threshold test on a rounded shifted current equals a test of the
// unrounded sum against the first value that rounds past the threshold; the scan rounds only a
// candidate for a new largest sample. Over the baseline it mostly reads one byte, the stored
// current's exponent, which alone shows that the current is too small to start a peak. The
// fit and the area walks read the points around a peak from a stretch decoded once.
//
// The result text never exceeds resultLimit characters. When the peak lines do not all fit,
// the table keeps the first peaks that fit together with one closing line
// "(N more peaks not shown)" (singular "(1 more peak not shown)"). All peaks are still
// computed, so a degenerate fit in a hidden peak still gives "Calculation error".

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_point.h"
#include "core/real6.h"
#include "core/units.h"

namespace analysis {

// peakHeightMethod values of the options record.
constexpr std::uint16_t maximumValueMethod = 980;
constexpr std::uint16_t calculatedMethod = 981;

// The result text holds at most this many characters.
constexpr std::size_t resultLimit = 4501;

inline constexpr const char* noDataText = "No data for analysis";
inline constexpr const char* calculationErrorText = "Calculation error";

// The exact value of the 6-byte real held in the low 48 bits of `word` (byte 0 the lowest),
// decoded straight into the bits of a double; the bits above 47 do not matter.
inline double StoredValueOfWord(std::uint64_t word) {
    // Byte 0 the exponent, bytes 1..5 the fraction (least significant first), top bit the
    // sign. The 39 fraction bits become the top of the double's 52; every 6-byte exponent
    // (2^-128 .. 2^126) is a normal double exponent; exponent byte 0 is the value zero.
    const std::uint64_t exponent = word & 0xFF;
    const std::uint64_t bits =
        ((word >> 47) << 63) | ((exponent - 129 + 1023) << 52) | ((word << 5) & 0x000FFFFFFFFFE000);
    return std::bit_cast<double>(exponent == 0 ? 0 : bits);
}

// The exact value of a 6-byte real, as Real6::value() gives it: the analysis reads every
// sample's time and current and the general conversion would be most of its running time.
inline double StoredValue(const Real6& r) {
    const auto& b = r.bytes();
    // (Two loads of their own size: one 8-byte read of a 6-byte copy would stall on the
    // store it waits for.)
    std::uint64_t word;
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t low;
        std::uint16_t high;
        std::memcpy(&low, b.data(), 4);
        std::memcpy(&high, b.data() + 4, 2);
        word = low | (std::uint64_t{high} << 32);
    } else {
        word = 0;
        for (int i = 5; i >= 0; --i)
            word = (word << 8) | b[i];
    }
    return StoredValueOfWord(word);
}

// A stored sample's time and current, each read as one 8-byte word of the 12-byte point that
// covers its 6 bytes (the time the first 8 bytes, the current the last 8).
static_assert(sizeof(DataPoint) == 12 && offsetof(DataPoint, current) == 6);
inline double StoredTime(const DataPoint& p) {
    if constexpr (std::endian::native != std::endian::little)
        return StoredValue(p.time);
    std::uint64_t word;
    std::memcpy(&word, &p, 8);
    return StoredValueOfWord(word);
}
inline double StoredCurrent(const DataPoint& p) {
    if constexpr (std::endian::native != std::endian::little)
        return StoredValue(p.current);
    std::uint64_t word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&p) + 4, 8);
    return StoredValueOfWord(word >> 16);
}

// Rounds a double to the nearest 6-byte real (ties to even); values outside the 6-byte
// real's range are left as they are.
[[gnu::noinline]] double RoundToStoredPrecisionSlow(double value);
inline double RoundToStoredPrecision(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    // For 2^-127 <= |value| < 2^126 (biased double exponents 896 to 1148) the 6-byte real is
    // a double cut to 40 significant bits, and the cut can be done on the bits themselves:
    // add half of the 13 dropped bits (plus the last kept bit, for ties to even) and clear
    // them. A carry into the exponent is the right result too. Zero, the extremes and
    // non-finite values take the general path (kept out of line, so that loops calling this
    // keep their values in registers).
    if (((bits >> 52) & 0x7FF) - 896 < 253) {
        bits += 0xFFF + ((bits >> 13) & 1);
        bits &= ~std::uint64_t{0x1FFF};
        return std::bit_cast<double>(bits);
    }
    return RoundToStoredPrecisionSlow(value);
}

// Everything the analysis reads, taken when it starts. Any method other than 981 counts as
// the maximum value, the default, so a damaged options record still gives a table.
struct PeakInputs {
    std::span<const DataPoint> points; // item 0 the earliest
    Real6 currentShift;                // amperes, added to every current
    AxisRange timeRange;               // formats the time column
    AxisRange currentRange;            // maxAbs scales the thresholds; formats the height column
    Real6 peakWidth;                   // seconds, width of the area window
    Real6 cutOffLevel;                 // percent; 10 starts peaks above 12 % of maxAbs
    std::uint16_t method = maximumValueMethod;
};

// One peak in base units.
struct Peak {
    double time = 0;               // seconds: the largest sample's or the parabola vertex's
    double height = 0;             // amperes, shift included, signed
    double area = 0;               // coulombs, signed
    std::size_t largestSample = 0; // index where the area walks start
    // The points where the area walks ended: the area is the integral from the time of
    // areaFirst to the time of areaLast. Quantification draws its baseline between them.
    std::size_t areaFirst = 0;
    std::size_t areaLast = 0;
    std::size_t firstSample = 0; // the point that started it
    // A point below the end threshold closed it (its trailing edge has passed the cut-off);
    // false for a peak still above it at the last point.
    bool closed = false;
};

// Walks the trace once and hands out its peaks in order.
class PeakScanner {
public:
    enum class Step { peak, end, calculationError };

    // The scan looks for the first peak after point `after` (0: the whole trace, since
    // point 0 never starts a peak). A scan resumed after the point that closed a peak finds
    // exactly the peaks the whole scan finds from there on.
    explicit PeakScanner(const PeakInputs& inputs, std::size_t after = 0);

    // The next peak, or the end of the trace, or a degenerate fit (after which the scan is
    // over: the whole analysis has failed).
    Step Next(Peak& peak);

    double startThreshold() const { return startThreshold_; } // amperes
    double endThreshold() const { return endThreshold_; }     // amperes
    // The last point the scan has looked at: after a closed peak the point that closed it,
    // after the end the last point of the trace.
    std::size_t position() const { return i_; }
    // The end of a peak's area window, as the area walk compares it with sample times.
    double AreaWindowEnd(double peakTime) const;

private:
    // The decoded time and shifted current of the points around the peak in hand, each point
    // decoded once however often the fit and the area walks read it. It grows outwards as
    // the walks reach further, a few points ahead at a time.
    class Neighbourhood {
    public:
        Neighbourhood(std::span<const DataPoint> points, double shift)
            : points_(points), shift_(shift) {}
        void Forget() { lo_ = hi_ = 0; }
        double T(std::size_t j) {
            Reach(j);
            return decoded_[j - base_].t;
        }
        double Y(std::size_t j) {
            Reach(j);
            return decoded_[j - base_].y;
        }

    private:
        struct Decoded {
            double t, y;
        };
        void Reach(std::size_t j) {
            if (j < lo_ || j >= hi_) [[unlikely]]
                Extend(j);
        }
        void Extend(std::size_t j);
        void Decode(std::size_t from, std::size_t to);

        std::span<const DataPoint> points_;
        double shift_;
        std::vector<Decoded> decoded_; // point j at j - base_, decoded for j in [lo_, hi_)
        std::size_t base_ = 0, lo_ = 0, hi_ = 0;
    };

    // The shifted current of point i before its rounding: every test of a threshold is made
    // on it against the limit that rounding would have to pass (see the constructor), and
    // only a new largest sample is rounded.
    double Unrounded(std::size_t i) const { return StoredCurrent(points_[i]) + shift_; }
    bool FitVertex(std::size_t imax, double ymax, double tmax, double& time, double& height);
    double Area(std::size_t imax, double peakTime, Peak& peak);

    std::span<const DataPoint> points_;
    double shift_;
    double startThreshold_;
    double endThreshold_;
    // |Y| > start exactly when the magnitude before rounding lies above startBeforeRounding_,
    // and |Y| < end exactly when it lies below endBeforeRounding_.
    double startBeforeRounding_;
    double endBeforeRounding_;
    // Stored currents whose exponent byte is at most this are too small to start a peak
    // whatever their digits (-1: no exponent is that small); over the baseline the scan
    // mostly reads that one byte.
    int quietExponent_;
    double halfWidth_;
    bool calculated_;
    Neighbourhood around_;
    std::size_t i_ = 0;
    bool failed_ = false;
};

// The unit of the area column, chosen from the current axis's larger end.
struct ChargeUnit {
    double factor; // coulombs per unit
    const char* text;
};
ChargeUnit ChargeUnitFor(double currentMaxAbs);

// Digits after the point for an area in its unit: 4 up to 1, 3 above 1, 2 above 10, 1 above
// 100, 0 above 1000 (magnitudes).
int AreaDecimals(double area);

// Fixed point with exactly `decimals` digits (no point for 0), minus sign when negative, no
// leading spaces; rounded at 12 significant digits, then to `decimals`, halves away from zero.
std::string FormatTableNumber(double value, int decimals);

// The peak table as text: the header, then one line per peak added, kept within resultLimit
// with the closing "(N more peaks not shown)" line. The report's table and the live table
// are both written by it. Given a concentration unit, the table has two more columns after
// its own, "Sample" and "Concentration" [unit], and each line the texts given with its peak.
class PeakTableWriter {
public:
    explicit PeakTableWriter(const PeakInputs& inputs);
    PeakTableWriter(const PeakInputs& inputs, std::string_view concentrationUnit);
    void Add(const Peak& peak);
    void Add(const Peak& peak, std::string_view sampleName, std::string_view concentration);
    std::string Finish();

private:
    ChargeUnit charge_;
    double timeFactor_;
    double currentFactor_;
    int timeDecimals_;
    int currentDecimals_;
    bool AddNumbers(const Peak& peak);
    void EndLine();

    std::string text_;
    bool labelled_ = false;
    std::size_t headerEnd_ = 0;
    std::size_t found_ = 0, written_ = 0;
};

// The table the report dialog shows, with CR LF line ends; or "No data for analysis", or
// "Calculation error". The wait cursor is the caller's business.
std::string AnalysePeaks(const PeakInputs& inputs);

} // namespace analysis

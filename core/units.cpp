#include "core/units.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <locale.h>

#include "core/fixed_point.h"

namespace {

// Texts reach the parsers from 21-byte record fields; only this much of a longer text counts.
constexpr std::size_t consideredLength = 21;

// The fractional factors are the 6-byte reals nearest to the powers of ten; Real6::of rounds
// the nearest double, which for these powers is also the nearest 6-byte real (checked by the
// tests against the exact decimal reading).
UnitTable makeTable(std::initializer_list<std::pair<const char*, double>> rows) {
    UnitTable table;
    for (const auto& [name, factor] : rows)
        table.push_back({name, Real6::of(factor)});
    return table;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the number syntax: sign, digits with an optional point and digits (or a point and
// digits), optional exponent. The text must be exactly one number.
bool isNumberSyntax(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    std::size_t mantissaDigits = 0;
    while (i < t.size() && isDigit(t[i]))
        ++i, ++mantissaDigits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i]))
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0)
        return false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < t.size() && isDigit(t[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == t.size();
}

// The point is the decimal separator whatever the regional settings: read in the C locale.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// strtod in the given rounding direction; errno tells of overflow and underflow.
double readDouble(const std::string& text, int roundingMode, bool& rangeError) {
    const int saved = std::fegetround();
    std::fesetround(roundingMode);
    errno = 0;
    const double d = strtod_l(text.c_str(), nullptr, cLocale());
    rangeError = errno == ERANGE;
    std::fesetround(saved);
    return d;
}

bool hasNonZeroDigit(std::string_view t) {
    for (char c : t) {
        if (c == 'e' || c == 'E')
            break;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

// The nearest 6-byte real to the decimal magnitude in `text` (no sign). Reading first into a
// double and rounding that again would go wrong when the double lands exactly halfway between
// two 6-byte reals; then the directed readings tell on which side the decimal itself lies.
std::optional<Real6> nearestReal6(const std::string& text) {
    bool rangeError = false;
    const double nearest = readDouble(text, FE_TONEAREST, rangeError);
    if (!std::isfinite(nearest))
        return std::nullopt;
    double chosen = nearest;
    // A halfway double has the bit just below the 40 significant bits set and nothing below.
    if (nearest != 0.0) {
        int exponent = 0;
        const double m = std::frexp(nearest, &exponent);              // 0.5 <= m < 1
        const double scaled = std::ldexp(m, Real6::fractionBits + 2); // 41 bits above the point
        if (scaled == std::floor(scaled) && std::fmod(scaled, 2.0) == 1.0) {
            bool ignored = false;
            const double down = readDouble(text, FE_DOWNWARD, ignored);
            const double up = readDouble(text, FE_UPWARD, ignored);
            if (down == nearest && up > nearest)
                chosen = std::nextafter(nearest, INFINITY); // decimal above the halfway point
            else if (up == nearest && down < nearest)
                chosen = std::nextafter(nearest, 0.0); // decimal below it
        }
    }
    const auto r = Real6::fromDouble(chosen);
    if (!r)
        return std::nullopt;
    // A non-zero number too small for the format is outside its range, not zero.
    if (r->isZero() && (rangeError || hasNonZeroDigit(text)))
        return std::nullopt;
    return r;
}

// Step 1 of every parse: the considered characters without any space.
std::string withoutSpaces(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, consideredLength))
        if (c != ' ')
            out.push_back(c);
    return out;
}

// A number read as typed, and the table row of its unit (or none).
struct TypedQuantity {
    Real6 number;
    const UnitRow* unit = nullptr;
};

// Searches the rows from the last to the first; the first name found anywhere in the text
// wins, so "ms" is tried before "s" and "kohm" before "k". That one occurrence is removed and
// the rest must be a number.
bool readWithUnit(const std::string& text, const UnitTable& table, TypedQuantity& out) {
    for (auto row = table.rbegin(); row != table.rend(); ++row) {
        const auto at = text.find(row->name);
        if (at == std::string::npos)
            continue;
        std::string rest = text;
        rest.erase(at, row->name.size());
        Real6 number;
        if (!ReadNumber(rest, number))
            return false;
        out = {number, &*row};
        return true;
    }
    return false;
}

std::optional<Real6> product(const Real6& number, const Real6& factor) {
    return Real6::fromDouble(number.value() * factor.value());
}

Real6 magnitude(const Real6& r) {
    return Real6::of(std::fabs(r.value()));
}

// Digits after the point for an axis whose typed numbers reach m in magnitude.
std::uint8_t decimalsFor(double m) {
    if (m < 1)
        return 4;
    if (m < 10)
        return 3;
    if (m < 100)
        return 2;
    if (m < 1000)
        return 1;
    return 0;
}

} // namespace

const UnitTable& TimeUnits() {
    static const UnitTable t = makeTable({{"s", 1},
                                          {"min", 60},
                                          {"h", 3600},
                                          {"ms", 1e-3},
                                          {"us", 1e-6},
                                          {"ns", 1e-9},
                                          {"ps", 1e-12}});
    return t;
}

const UnitTable& CurrentUnits() {
    static const UnitTable t =
        makeTable({{"A", 1}, {"mA", 1e-3}, {"uA", 1e-6}, {"nA", 1e-9}, {"pA", 1e-12}});
    return t;
}

const UnitTable& PotentialUnits() {
    static const UnitTable t = makeTable({{"V", 1}, {"mV", 1e-3}, {"uV", 1e-6}, {"kV", 1000}});
    return t;
}

// The empty first row stands for a text without unit: it is searched last and always
// "found", so a text in which no other name occurs is read whole as ohms.
const UnitTable& ResistanceUnits() {
    static const UnitTable t = makeTable({{"", 1},
                                          {"ohm", 1},
                                          {"k", 1e3},
                                          {"kohm", 1e3},
                                          {"M", 1e6},
                                          {"Mohm", 1e6},
                                          {"G", 1e9},
                                          {"Gohm", 1e9}});
    return t;
}

bool ReadNumber(std::string_view text, Real6& value) {
    text = text.substr(0, consideredLength);
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    const std::string_view number = text.substr(start);
    if (!isNumberSyntax(number))
        return false;
    const bool negative = number[0] == '-';
    const std::size_t signLength = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    const auto magnitude = nearestReal6(std::string(number.substr(signLength)));
    if (!magnitude)
        return false;
    value = negative ? Real6::of(-magnitude->value()) : *magnitude;
    return true;
}

bool ReadInteger(std::string_view text, std::int16_t& value) {
    text = text.substr(0, consideredLength);
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > 32768)
            return false; // beyond every 16-bit value; also keeps the sum from overflowing
    }
    const long result = negative ? -magnitude : magnitude;
    if (result > 32767)
        return false;
    value = static_cast<std::int16_t>(result);
    return true;
}

bool ParseQuantity(std::string_view text, const UnitTable& table, Real6& value) {
    TypedQuantity q;
    if (!readWithUnit(withoutSpaces(text), table, q))
        return false;
    const auto result = product(q.number, q.unit->factor);
    if (!result)
        return false;
    value = *result;
    return true;
}

bool ParseCurrent(std::string_view text, Real6& amperes) {
    return ParseQuantity(text, CurrentUnits(), amperes);
}

bool ParsePotential(std::string_view text, Real6& volts) {
    return ParseQuantity(text, PotentialUnits(), volts);
}

bool ParseResistance(std::string_view text, Real6& ohms) {
    Real6 r;
    if (!ParseQuantity(text, ResistanceUnits(), r) || r.isNegative())
        return false;
    ohms = r;
    return true;
}

bool ParseRange(std::string_view lowerText, std::string_view upperText, const UnitTable& table,
                AxisRange& range) {
    // The lower text may be a bare number; it then takes the upper text's unit.
    const std::string lowerPlain = withoutSpaces(lowerText);
    TypedQuantity lower;
    if (!ReadNumber(lowerPlain, lower.number) && !readWithUnit(lowerPlain, table, lower))
        return false;
    TypedQuantity upper;
    if (!readWithUnit(withoutSpaces(upperText), table, upper))
        return false;

    // The digits shown follow the numbers as typed, before any unit factor.
    const double typed = std::max(std::fabs(lower.number.value()), std::fabs(upper.number.value()));

    const UnitRow& lowerUnit = lower.unit ? *lower.unit : *upper.unit;
    const auto minValue = product(lower.number, lowerUnit.factor);
    const auto maxValue = product(upper.number, upper.unit->factor);
    if (!minValue || !maxValue)
        return false;
    // Compared as stored: an axis whose two ends are the same 6-byte real has no span.
    if (*minValue == *maxValue)
        return false;

    range.min = *minValue;
    range.max = *maxValue;
    range.maxAbs = std::fabs(minValue->value()) >= std::fabs(maxValue->value())
                       ? magnitude(*minValue)
                       : magnitude(*maxValue);
    range.decimals = decimalsFor(typed);
    range.unitFactor = upper.unit->factor;
    range.unitText.assign(upper.unit->name);
    return true;
}

bool ParseTimeRange(std::string_view lowerText, std::string_view upperText, AxisRange& range) {
    return ParseRange(lowerText, upperText, TimeUnits(), range);
}

bool ParseCurrentRange(std::string_view lowerText, std::string_view upperText, AxisRange& range) {
    return ParseRange(lowerText, upperText, CurrentUnits(), range);
}

std::string FormatInAxisUnit(double value, const AxisRange& range) {
    const double q = value / range.unitFactor.value();
    if (!std::isfinite(q))
        return NonFiniteText(q);
    // Twelve significant digits first (what a 6-byte real holds): that absorbs the
    // representation error of a typed decimal (0.15 is not exact in binary) and of the
    // division by the unit factor.
    std::string text = SignificantFixedPoint(std::fabs(q), range.decimals);
    // A value that rounds to zero is shown without a sign.
    if (q < 0 && text.find_first_of("123456789") != std::string::npos)
        text.insert(text.begin(), '-');
    return text;
}

namespace {
std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}
} // namespace

std::string DateText() {
    const std::tm t = localNow();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d.%02d.%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buffer;
}

std::string TimeText() {
    const std::tm t = localNow();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

/*
 * Checks the reading of numbers, integers, quantities with units and axis ranges, and the writing
 * of values, dates and times. Most tests walk a table in which a text that must fail has no
 * expected value or a false flag. Outputs are filled with a recognisable value before the call, so
 * a failed read that touches them shows up. Results that involve a unit factor are compared with a
 * small tolerance, while the tests of exact rounding compare values or bytes.
 */
#include "core/units.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A result computed as number x factor may sit one unit of the last place away from the
// decimal written in the case; 2^-38 relative allows that and nothing coarser.
bool closeTo(const Real6& actual, double expected) {
    // A relative tolerance shrinks to nothing at zero, so an expected zero has to be met exactly.
    if (expected == 0)
        return actual.isZero();
    // For an expected 60 the permitted difference is 60 x 2^-38, about 2.2e-10.
    return std::fabs(actual.value() - expected) <= std::fabs(expected) * std::ldexp(1.0, -38);
}

// No case expects this value, so finding its bytes after a failure means that the output was left
// alone.
const Real6 sentinel = Real6::of(-12345.0);

enum class Kind { Number, Time, Current, Potential, Resistance };

// Gives the five readers one signature, so that a single table and loop can serve them; the result
// and the output are passed on as the reader left them.
bool parse(Kind kind, std::string_view text, Real6& out) {
    switch (kind) {
    case Kind::Number: return ReadNumber(text, out);
    case Kind::Time: return ParseQuantity(text, TimeUnits(), out);
    case Kind::Current: return ParseCurrent(text, out);
    case Kind::Potential: return ParsePotential(text, out);
    case Kind::Resistance: return ParseResistance(text, out);
    }
    return false;
}

struct QuantityCase {
    Kind kind;
    const char* text;
    std::optional<double> expected; // nullopt: the text fails
};

TEST(ValuesWithUnits, QuantitiesAndNumbers) {
    // The unit found is taken out and the rest is read as one number: "1mV5" leaves "15", which
    // times 1e-3 gives 15e-3, and "1mins" without "ns" leaves "1mi", which is no number. The range
    // is checked after the factor too: 1e38 fits the format, but 1e38 kV would be 1e41. A plain
    // number may have spaces in front but not behind. A text too small for the format, such as
    // "1e-50", fails, whereas one whose digits are all zero is accepted with any exponent.
    const QuantityCase cases[] = {
        // units, spaces anywhere
        {Kind::Time, "1 min", 60},
        {Kind::Time, "500ms", 0.5},
        {Kind::Time, "2 h", 7200},
        {Kind::Potential, "1 0 0 m V", 0.1},
        {Kind::Time, "3 us", 3e-6},
        {Kind::Time, "7ps", 7e-12},
        // "ns" is found before "min"; names are case-sensitive
        {Kind::Time, "1 mins", std::nullopt},
        {Kind::Time, "2 MS", std::nullopt},
        // the unit may stand before or inside the number; longer names first
        {Kind::Potential, "V5", 5},
        {Kind::Potential, "100mV", 0.1},
        {Kind::Potential, "1mV5", 15e-3},
        {Kind::Potential, "2kV", 2000},
        {Kind::Current, "1 uA", 1e-6},
        {Kind::Current, "-2.5nA", -2.5e-9},
        // a unit is required for currents and potentials
        {Kind::Current, "100", std::nullopt},
        {Kind::Potential, "100", std::nullopt},
        {Kind::Current, "", std::nullopt},
        {Kind::Current, "mA", std::nullopt},
        {Kind::Current, "1 mA mA", std::nullopt},
        // other white space is not removed
        {Kind::Current, "1\tmA", std::nullopt},
        // resistances: no unit means ohms, negative fails, zero is fine
        {Kind::Resistance, "-3 k", std::nullopt},
        {Kind::Resistance, "0 ohm", 0},
        {Kind::Resistance, "4.7k", 4700},
        {Kind::Resistance, "1000", 1000},
        {Kind::Resistance, "100 k", 1e5},
        {Kind::Resistance, "2kohm", 2000},
        {Kind::Resistance, "1.5 Mohm", 1.5e6},
        {Kind::Resistance, "3G", 3e9},
        {Kind::Resistance, "-0", 0},
        {Kind::Resistance, "", std::nullopt},
        // only the first 21 characters count: the unit here is the 22nd
        {Kind::Current, "000000000000000000001A", std::nullopt},
        {Kind::Current, "00000000000000000001A", 1},
        // plain numbers
        {Kind::Number, "5.", 5},
        {Kind::Number, ".5", 0.5},
        {Kind::Number, "  -1.25e+2", -125},
        {Kind::Number, "+3E-1", 0.3},
        {Kind::Number, "0", 0},
        {Kind::Number, "-0.000", 0},
        {Kind::Number, "1e38", 1e38},
        {Kind::Number, "5 ", std::nullopt},
        {Kind::Number, "", std::nullopt},
        {Kind::Number, "   ", std::nullopt},
        {Kind::Number, ".", std::nullopt},
        {Kind::Number, "-", std::nullopt},
        {Kind::Number, "1e", std::nullopt},
        {Kind::Number, "1e+", std::nullopt},
        {Kind::Number, "1,5", std::nullopt},
        {Kind::Number, "1.2.3", std::nullopt},
        {Kind::Number, "--1", std::nullopt},
        {Kind::Number, "0x10", std::nullopt},
        {Kind::Number, "inf", std::nullopt},
        {Kind::Number, "nan", std::nullopt},
        {Kind::Number, "\t1", std::nullopt},
        // outside the range of the format
        {Kind::Number, "1e39", std::nullopt},
        {Kind::Number, "-1e99999", std::nullopt},
        {Kind::Number, "1e-50", std::nullopt},
        {Kind::Number, "0e99999", 0},
        {Kind::Potential, "1e38kV", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Set anew for each case, so that a value read by an earlier case cannot pass for an
        // untouched output.
        Real6 value = sentinel;
        const bool ok = parse(c.kind, c.text, value);
        // This must stop the test on a mismatch, because the success branch below dereferences the
        // expected value.
        ASSERT_EQ(ok, c.expected.has_value());
        if (ok)
            EXPECT_TRUE(closeTo(value, *c.expected)) << value.value();
        else
            EXPECT_EQ(value.bytes(), sentinel.bytes()) << "a failed parse changed its output";
    }
}

TEST(ValuesWithUnits, ReadNumberGivesTheNearestRealEvenNextToAHalfwayDouble) {
    // 1 + 2^-40 lies halfway between the 6-byte reals 1 and 1 + 2^-39, and it is the nearest
    // double to both texts; only the decimal itself says which neighbour is nearer.
    Real6 above, below;
    // 2^-40 is 9.0949470177e-13, so the first text lies about 3e-19 above the halfway point and
    // the second about 7e-19 below it. Doubles near 1 are 2.2e-16 apart, so a reader that went
    // through a double would give the same result for both.
    ASSERT_TRUE(ReadNumber("1.000000000000909495", above));
    ASSERT_TRUE(ReadNumber("1.000000000000909494", below));
    EXPECT_EQ(above.value(), 1.0 + std::ldexp(1.0, -39));
    EXPECT_EQ(below.value(), 1.0);
    // Reading the examples of the format's description.
    Real6 tenth;
    ASSERT_TRUE(ReadNumber("0.1", tenth));
    EXPECT_EQ(tenth.bytes(), (std::array<std::uint8_t, 6>{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}));
}

TEST(ValuesWithUnits, TableFactorsAreTheNearestRealsToThePowersOfTen) {
    const UnitTable* tables[] = {&TimeUnits(), &CurrentUnits(), &PotentialUnits(),
                                 &ResistanceUnits()};
    for (const auto* table : tables)
        for (const auto& row : *table) {
            char text[32];
            // Six digits are few enough to round away the error of the stored factor and leave the
            // plain decimal. Reading that decimal gives the nearest real, with which the factor
            // must agree in every byte.
            std::snprintf(text, sizeof text, "%.6g", row.factor.value()); // "0.001", "1e-12"
            Real6 exact;
            ASSERT_TRUE(ReadNumber(text, exact)) << text;
            EXPECT_EQ(row.factor.bytes(), exact.bytes()) << row.name;
        }
    EXPECT_EQ(TimeUnits().size(), 7u);
    EXPECT_EQ(ResistanceUnits().front().name, "");
}

TEST(ValuesWithUnits, Integers) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    // The pairs 32767 and 32768, and -32768 and -32769, stand on either side of the 16-bit limits.
    // In the last text the first 21 characters are all zeros, so the result is 0 and the 42 is not
    // seen.
    const Case cases[] = {
        {"50", 50},          {"  -7", -7},     {"+12", 12},        {"32767", 32767},
        {"-32768", -32768},  {"32768", std::nullopt},              {"-32769", std::nullopt},
        {"99999999999999999999", std::nullopt},                    {"", std::nullopt},
        {"-", std::nullopt}, {"1 ", std::nullopt}, {"1.0", std::nullopt}, {"1e2", std::nullopt},
        {"00000000000000000000042", 0}, // only the first 21 characters count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int16_t value = 321;
        ASSERT_EQ(ReadInteger(c.text, value), c.expected.has_value());
        // One comparison serves both outcomes: the expected number after a success, and the
        // untouched 321 after a failure.
        EXPECT_EQ(value, c.expected.value_or(321));
    }
}

struct RangeCase {
    const char* lower;
    const char* upper;
    bool time; // time table, else current table
    bool ok;
    // min and max are the lower and upper ends as typed, not sorted; maxAbs is the larger
    // magnitude of the two.
    double min, max, maxAbs;
    int decimals;
    double unitFactor;
    const char* unitText;
};

TEST(ValuesWithUnits, AxisRanges) {
    // The upper text has to carry a unit, which becomes the unit of the axis; a lower text without
    // one takes it over, so "-1" to "1 uA" starts at -1e-6. With "-5 mA" to "1 uA" the lower end
    // keeps its own unit, but the axis is still in uA. A falling range such as 100 to 0 is
    // accepted. Ends that are equal after conversion are refused, as with "60 s" and "1 min", both
    // 60 seconds.
    const RangeCase cases[] = {
        {"0", "100 s", true, true, 0, 100, 100, 1, 1, "s"},
        {"-1", "1 uA", false, true, -1e-6, 1e-6, 1e-6, 3, 1e-6, "uA"},
        {"500 ms", "2 s", true, true, 0.5, 2, 2, 1, 1, "s"},
        {"100", "0 s", true, true, 100, 0, 100, 1, 1, "s"},
        {"-5 mA", "1 uA", false, true, -5e-3, 1e-6, 5e-3, 3, 1e-6, "uA"},
        {"0", "0.5 min", true, true, 0, 30, 30, 4, 60, "min"},
        {"0", "2000 ms", true, true, 0, 2, 2, 0, 1e-3, "ms"},
        {"0", "10 s", true, true, 0, 10, 10, 2, 1, "s"},
        {"0", "0 ms", true, false, 0, 0, 0, 0, 0, ""},
        {"60 s", "1 min", true, false, 0, 0, 0, 0, 0, ""},
        {"0 s", "100", true, false, 0, 0, 0, 0, 0, ""},
        {"", "100 s", true, false, 0, 0, 0, 0, 0, ""},
        {"0", "", true, false, 0, 0, 0, 0, 0, ""},
        {"abc", "1 s", true, false, 0, 0, 0, 0, 0, ""},
        {"0", "1 V", false, false, 0, 0, 0, 0, 0, ""},
    };
    // A valid range that differs from those in the table, so that a failed parse which resets or
    // partly fills its output is noticed.
    AxisRange previous;
    ASSERT_TRUE(ParseTimeRange("-3", "7 h", previous));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + " / " + c.upper);
        AxisRange range = previous;
        const bool ok = c.time ? ParseTimeRange(c.lower, c.upper, range)
                               : ParseCurrentRange(c.lower, c.upper, range);
        ASSERT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_EQ(range, previous) << "a failed parse changed the range";
            // The numbers in a failing row are only fillers and must not be compared.
            continue;
        }
        EXPECT_TRUE(closeTo(range.min, c.min)) << range.min.value();
        EXPECT_TRUE(closeTo(range.max, c.max)) << range.max.value();
        EXPECT_TRUE(closeTo(range.maxAbs, c.maxAbs)) << range.maxAbs.value();
        EXPECT_EQ(range.decimals, c.decimals);
        EXPECT_TRUE(closeTo(range.unitFactor, c.unitFactor));
        EXPECT_EQ(range.unitText.str(), c.unitText);
    }
}

TEST(ValuesWithUnits, FormatInAxisUnit) {
    AxisRange micro;
    ASSERT_TRUE(ParseCurrentRange("-1", "1 uA", micro)); // factor 1e-6, 3 decimals
    AxisRange seconds;
    ASSERT_TRUE(ParseTimeRange("0", "100 s", seconds)); // factor 1, 1 decimal
    AxisRange wide;
    ASSERT_TRUE(ParseTimeRange("0", "5000 s", wide)); // 0 decimals
    AxisRange fine;
    ASSERT_TRUE(ParseTimeRange("0", "0.5 s", fine)); // 4 decimals

    struct Case {
        double value;
        const AxisRange* range;
        const char* text;
    };
    // The value is divided by the axis factor and then rounded to the decimals of the range:
    // 1.2345e-6 in uA is 1.2345, and the half in the fourth decimal makes it 1.235. A carry may
    // add a digit in front, as 99.95 becomes 100.0. With four decimals 0.00005 is exactly the half
    // that rounds up, and 0.00004999 stays below it.
    const Case cases[] = {
        {2.5e-7, &micro, "0.250"},
        {-2.5e-7, &micro, "-0.250"},
        {1e-6, &micro, "1.000"},
        {0, &micro, "0.000"},
        {1.2345e-6, &micro, "1.235"},   // halves away from zero ...
        {-1.2345e-6, &micro, "-1.235"}, // ... on both sides
        {9.9996e-6, &micro, "10.000"},
        {-4e-10, &micro, "0.000"},      // rounds to zero: no minus sign
        {0.15, &seconds, "0.2"},        // the typed decimal, not its binary neighbour 0.1499...
        {0.25, &seconds, "0.3"},
        {99.95, &seconds, "100.0"},
        {-0.05, &seconds, "-0.1"},
        {0.04999, &seconds, "0.0"},
        {2.5, &wide, "3"},
        {-2.5, &wide, "-3"},
        {0.4, &wide, "0"},
        {1234567.0, &wide, "1234567"},
        {1e20, &wide, "100000000000000000000"},
        {0.00005, &fine, "0.0001"},
        {0.00004999, &fine, "0.0000"},
        {12.3456789, &fine, "12.3457"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatInAxisUnit(c.value, *c.range), c.text) << c.value;
}

TEST(ValuesWithUnits, DateAndTimeTexts) {
    // The two texts come from separate calls and are not compared with each other, so midnight
    // passing between them does no harm.
    const std::string date = DateText();
    const std::string time = TimeText();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The final %c matches only if something follows the day, so a count of exactly 3 also proves
    // that the text ends there.
    ASSERT_EQ(std::sscanf(date.c_str(), "%4d.%2d.%2d%c", &year, &month, &day, &tail), 3) << date;
    // The scan would accept a month or day of one digit as well; the length of 10 is what demands
    // the leading zeros.
    EXPECT_EQ(date.size(), 10u) << date;
    EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31) << date;
    EXPECT_GE(year, 2000);
    ASSERT_EQ(std::sscanf(time.c_str(), "%2d:%2d:%2d%c", &hour, &minute, &second, &tail), 3)
        << time;
    // A second of 60 is permitted because the C library's calendar time has room for a leap
    // second.
    EXPECT_TRUE(hour >= 0 && hour <= 23 && minute <= 59 && second <= 60) << time;
    // A colon in second place means an hour of one digit, where a single 0 is right for midnight;
    // only a two-digit hour is checked for a leading zero.
    if (time[1] != ':') {
        EXPECT_NE(time[0], '0') << "the hour has no leading zero: " << time;
    }
    // From the first colon on the text must be ":mm:ss", six characters, whichever length the hour
    // has.
    EXPECT_EQ(time.size() - time.find(':'), 6u) << "minute and second with two digits";
}

} // namespace

// The journal's text: whole records only. A journal cut anywhere (a crash in the middle of a
// write) gives every whole point before the cut and nothing of the torn record; a damaged
// record ends the journal there.
#include <gtest/gtest.h>

#include "datafile/run_journal.h"
#include "settings/records.h"

namespace {

// Both values pass through Real6, so tests compare parsed points with the rounded form and not
// with the doubles as typed.
DataPoint Point(double t, double a) {
    return DataPoint{Real6::of(t), Real6::of(a)};
}

// ends[k] is the offset just after record k, counted from zero, so k whole records fill ends[k -
// 1] bytes. Records must go in through add, which keeps text and ends in step.
struct Journal {
    std::string text;
    std::vector<std::size_t> ends; // where each record ends
    void add(const std::string& line) {
        text += line;
        ends.push_back(text.size());
    }
};

// Header, parameters, five points, changed parameters, three points.
Journal SampleJournal(ParameterRecord& first, ParameterRecord& second) {
    // The two records differ in potentialText alone, so a byte comparison tells which of them the
    // parser took. In ends, 0 is the header, 1 the first parameters, 2 to 6 the five points, 7 the
    // second parameters and 8 to 10 the last three points.
    first = DefaultParameterRecord();
    first.dateText.set("22.12.2026");
    second = first;
    second.potentialText.set("250 mV");
    Journal j;
    j.add(JournalHeaderLine());
    j.add(JournalParametersLine(first));
    for (int i = 1; i <= 5; ++i)
        j.add(JournalSampleLine(Point(0.1 * i, 1e-7 * i)));
    j.add(JournalParametersLine(second));
    for (int i = 6; i <= 8; ++i)
        j.add(JournalSampleLine(Point(0.1 * i, -3.3e-9 * i)));
    return j;
}

std::optional<JournalContents> Parse(const std::string& text) {
    return ParseJournal(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(JournalText, ACutAnywhereKeepsEveryWholeRecordAndNothingTorn) {
    ParameterRecord first, second;
    const Journal j = SampleJournal(first, second);
    // Twelve entries for 0 to 11 whole records. The count stays at 5 from seven to eight records
    // because the eighth holds parameters, not a point.
    const std::size_t pointsBefore[] = {0, 0, 0, 1, 2, 3, 4, 5, 5, 6, 7, 8}; // after k records
    for (std::size_t cut = 0; cut <= j.text.size(); ++cut) {
        SCOPED_TRACE(cut);
        const auto parsed = Parse(j.text.substr(0, cut));
        std::size_t whole = 0; // records wholly before the cut
        // A cut exactly at a record's end leaves that record whole, hence <= and not <.
        while (whole < j.ends.size() && j.ends[whole] <= cut)
            ++whole;
        if (whole < 2) {
            EXPECT_FALSE(parsed) << "no run's parameters yet";
            continue;
        }
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->points.size(), pointsBefore[whole]);
        // wholeBytes stops at the last whole record, however far the cut reaches into the next.
        EXPECT_EQ(parsed->wholeBytes, j.ends[whole - 1]);
        const ParameterRecord& expected = whole >= 8 ? second : first;
        EXPECT_EQ(std::memcmp(&parsed->parameters, &expected, sizeof expected), 0);
        if (!parsed->points.empty()) {
            const std::size_t k = parsed->points.size();
            EXPECT_EQ(parsed->points.back().time, Real6::of(0.1 * static_cast<double>(k)));
        }
    }
}

TEST(JournalText, ADamagedRecordEndsTheJournalThere) {
    ParameterRecord first, second;
    const Journal j = SampleJournal(first, second);
    // One byte changed inside the fourth point's record: the CRC no longer matches.
    const std::size_t inFourth = j.ends[4] + 10;
    for (const char replacement : {'0', '9', 'x', ',', '\n'}) {
        std::string damaged = j.text;
        if (damaged[inFourth] == replacement)
            continue;
        damaged[inFourth] = replacement;
        const auto parsed = Parse(damaged);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->points.size(), 3u) << replacement;
    }
    EXPECT_FALSE(Parse("not a journal\n" + j.text.substr(j.ends[0])));
    // The header is followed straight by points; the parameters that come after the fifth point do
    // not make up for it.
    EXPECT_FALSE(Parse(j.text.substr(0, j.ends[0]) + j.text.substr(j.ends[1]))) << "no P first";
    const auto limited =
        ParseJournal(reinterpret_cast<const std::uint8_t*>(j.text.data()), j.text.size(), 4);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->points.size(), 4u) << "never more than a run holds";
}

TEST(JournalText, ThePointsComeBackExactlyAndTheLineIsReadable) {
    const DataPoint p = Point(12.345678901, -1.23456789e-6);
    const std::string line = JournalSampleLine(p);
    // rfind from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(line.rfind("S,12.34", 0), 0u) << line;
    EXPECT_NE(line.find(",-1.23456"), std::string::npos) << line;
    const auto parsed =
        Parse(JournalHeaderLine() + JournalParametersLine(DefaultParameterRecord()) + line);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->points.size(), 1u);
    EXPECT_EQ(parsed->points[0].time, p.time);
    EXPECT_EQ(parsed->points[0].current, p.current);
}

TEST(JournalText, ASequencesInjectionsComeBackWithTheirRowsNamesAndExactMoments) {
    // A name with a comma and a byte beyond ASCII, an empty one, a moment no short decimal has.
    const std::vector<datafile::Injection> made = {{0, "Std 1, fresh", 5.0},
                                                   {1,
                                                    "R\xc3\xbc"
                                                    "be",
                                                    35.1 + 1e-12},
                                                   {2, "", 0.1 + 0.2}};
    std::string text = JournalHeaderLine() + JournalParametersLine(DefaultParameterRecord());
    for (std::size_t k = 0; k < made.size(); ++k)
        text += JournalSampleLine(Point(made[k].time, 1e-7)) + JournalInjectionLine(made[k]);
    const auto parsed = Parse(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->injections, made);
    EXPECT_EQ(parsed->points.size(), 3u);
    EXPECT_EQ(JournalInjectionLine(made[0]).rfind("I,1,5,", 0), 0u)
        << JournalInjectionLine(made[0]);
    // Cut inside an injection's record: the sample before it stays, the torn record goes.
    const std::size_t cut = text.size() - JournalInjectionLine(made[2]).size() / 2;
    const auto torn = Parse(text.substr(0, cut));
    ASSERT_TRUE(torn);
    EXPECT_EQ(torn->injections.size(), 2u);
    EXPECT_EQ(torn->points.size(), 3u);
}

} // namespace

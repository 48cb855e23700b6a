/*
 * Checks the text export byte for byte: eighteen header lines, then one line for each point, with
 * time and current in the axis's units and padded to a minimum width. Export gathers the points
 * into a PointCollection and returns what TextExportBytes makes of it; Lines cuts that text at CR
 * LF, so the first point is lines[18]. One test writes through WriteTextExport and compares the
 * file with the expected text, and a table of cases pins the rounding and padding of FormatFixed.
 */
#include "datafile/text_export.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/file_io.h"
#include "datafile/fixed_format.h"
#include "fixtures.h"

namespace {

using fixtures::Microamperes;
using fixtures::Point;
using fixtures::Range;
using fixtures::Seconds;

// Eighteen lines: five titles, six empty description lines, four settings, an empty line and two
// lines of column headings. The tests rely on this count when they index lines.
const char* const defaultHeader = "Velmora\r\n"
                                  "Date: \r\n"
                                  "Time: \r\n"
                                  "Name: \r\n"
                                  "Operator: \r\n"
                                  "\r\n\r\n\r\n\r\n\r\n\r\n"
                                  "Potential: 100 mV\r\n"
                                  "Current shift: 0.000 uA\r\n"
                                  "Damping:  50\r\n"
                                  "Period:   0.1\r\n"
                                  "\r\n"
                                  "Time\tCurrent\r\n"
                                  "[s]\t[uA]\r\n";

std::string Export(const std::vector<DataPoint>& points,
                   const ParameterRecord& p = DefaultParameterRecord(),
                   const AxisRange& time = Seconds(), const AxisRange& current = Microamperes()) {
    PointCollection c;
    for (const auto& point : points)
        c.append(point);
    return TextExportBytes(c, p, time, current);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A lone CR or LF stays inside its line. Text after the last CR LF is not returned; the check
    // below catches it, because start then falls short of the size.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line ends with CR LF too";
    return lines;
}

TEST(TextExport, EmptyRunIsExactlyTheEighteenHeaderLines) {
    const std::string text = Export({});
    EXPECT_EQ(text, defaultHeader);
    EXPECT_EQ(Lines(text).size(), 18u);
}

TEST(TextExport, HeaderCarriesTheDescriptionAsStored) {
    ParameterRecord p = DefaultParameterRecord();
    p.dateText.set("1996.05.07");
    p.timeText.set("9:05:30");
    // The hex escape ends at M, which is no hex digit, so this is the byte B5 followed by the
    // letter M.
    p.nameText.set("Dopamine \xB5M"); // an ANSI byte is written as it is
    p.operatorText.set("J. Novak");
    p.descriptionLines[0].set("first");
    p.descriptionLines[5].set("last");
    p.potentialText.set("0.65 V");
    p.damping.set(0);
    // 2.25 is an exact half in binary, so one decimal gives 2.3, rounded away from zero.
    p.period = Real6::of(2.25);
    const auto lines = Lines(Export({}, p));
    ASSERT_EQ(lines.size(), 18u);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 15);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "Velmora", "Date: 1996.05.07", "Time: 9:05:30", "Name: Dopamine \xB5M",
                        "Operator: J. Novak", "first", "", "", "", "", "last", "Potential: 0.65 V",
                        "Current shift: 0.000 uA", "Damping:  0", "Period:   2.3"}));
}

TEST(TextExport, PointLinesInTheAxisUnits) {
    const auto lines = Lines(Export({Point(12.5, 1.2345e-7), Point(0, -5e-7), Point(99.96, 1e-6)}));
    ASSERT_EQ(lines.size(), 21u);
    // 1.2345e-7 / 1e-6 = 0.12345, which three decimals round to 0.123; the time is padded to 7
    // characters and the current to 9.
    EXPECT_EQ(lines[18], "   12.5\t    0.123");
    EXPECT_EQ(lines[19], "    0.0\t   -0.500");
    EXPECT_EQ(lines[20], "  100.0\t    1.000");
}

TEST(TextExport, ShiftIsShownAndAddedToEveryCurrent) {
    ParameterRecord p = DefaultParameterRecord();
    const std::vector<DataPoint> points = {Point(1, 1.2345e-7), Point(2, -5e-7), Point(3, 0)};
    // Exported before p changes, so the two texts differ by the shift alone: 1.2345e-7 + 1e-7 =
    // 2.2345e-7, shown as 0.223 in place of 0.123.
    const auto plain = Lines(Export(points, p));
    p.currentShift = Real6::of(1e-7);
    const auto shifted = Lines(Export(points, p));
    EXPECT_EQ(shifted[12], "Current shift: 0.100 uA");
    EXPECT_EQ(plain[18], "    1.0\t    0.123");
    EXPECT_EQ(shifted[18], "    1.0\t    0.223");
    EXPECT_EQ(plain[19], "    2.0\t   -0.500");
    EXPECT_EQ(shifted[19], "    2.0\t   -0.400");
    EXPECT_EQ(shifted[20], "    3.0\t    0.100");
}

TEST(TextExport, WideValuesAreWrittenInFull) {
    // The time needs 8 characters where the column has 7: the width is a minimum, and no digit is
    // dropped to keep it.
    const auto lines = Lines(Export({Point(12345.67, 123.456e-3)}, DefaultParameterRecord(),
                                    Range("s", 1, 2), Range("mA", 1e-3, 4)));
    EXPECT_EQ(lines[17], "[s]\t[mA]");
    EXPECT_EQ(lines[18], "12345.67\t 123.4560");
}

TEST(TextExport, NoDecimalsMeansNoPoint) {
    // 1500 s / 1e-3 = 1500000 fills the 7 characters exactly, and 2.6e-9 / 1e-9 = 2.6 rounds to 3.
    const auto lines = Lines(Export({Point(1500, 2.6e-9)}, DefaultParameterRecord(),
                                    Range("ms", 1e-3, 0), Range("nA", 1e-9, 0)));
    EXPECT_EQ(lines[12], "Current shift: 0 nA");
    EXPECT_EQ(lines[18], "1500000\t        3");
}

TEST(TextExport, EveryPointIsWrittenOneLineEach) {
    std::vector<DataPoint> points;
    for (int i = 0; i < 16300; ++i)
        points.push_back(Point(i * 0.1, 5e-6)); // far outside the axis: still written
    const auto lines = Lines(Export(points));
    // 16300 points follow the 18 header lines; the last has i = 16299, so its time is 1629.9 s.
    ASSERT_EQ(lines.size(), 16318u);
    EXPECT_EQ(lines[18 + 16299], " 1629.9\t    5.000");
}

TEST(TextExport, WritesTheBytesToTheFile) {
    QTemporaryDir dir;
    const std::string path = JoinPath(dir.path().toStdString(), "run.txt");
    PointCollection c;
    c.append(Point(12.5, 1.2345e-7));
    ASSERT_FALSE(
        WriteTextExport(path, c, DefaultParameterRecord(), Seconds(), Microamperes()).has_value());
    const ReadResult r = ReadWholeFile(path);
    ASSERT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()),
              std::string(defaultHeader) + "   12.5\t    0.123\r\n");
    // The folder does not exist, so the write fails and the error must name the path it was given.
    const auto error = WriteTextExport("/nonexistent-folder/run.txt", c, DefaultParameterRecord(),
                                       Seconds(), Microamperes());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->path, "/nonexistent-folder/run.txt");
}

TEST(FixedFormat, DigitsRoundingAndWidth) {
    struct Case {
        double value;
        int decimals;
        int width;
        const char* text;
    };
    // Width 0 means no padding. 1.5e20 is beyond the range of a 64-bit integer, so its digits
    // cannot be made through one.
    const Case cases[] = {
        {12.5, 1, 7, "   12.5"},
        {0.12345, 3, 9, "    0.123"},
        {0.25, 1, 0, "0.3"}, // an exact half rounds away from zero
        {-0.25, 1, 0, "-0.3"},
        {0.125, 2, 0, "0.13"},
        {2.5, 0, 0, "3"},
        {0.35, 1, 0, "0.3"},      // 0.35 is stored just below the half
        {9.96, 1, 0, "10.0"},     // the carry adds a digit
        {999.95, 1, 0, "1000.0"}, // stored just above the half
        {99.995, 2, 0, "100.00"}, // just above
        {0, 3, 0, "0.000"},
        {-1e-4, 3, 0, "-0.000"}, // negative values keep their sign
        {1e-7 / 1e-6, 3, 0, "0.100"},
        {12345.67, 2, 7, "12345.67"},
        {-1234.5, 0, 3, "-1235"},
        {1.5e20, 1, 0, "150000000000000000000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.width), c.text)
            << c.value << " with " << c.decimals;
}

} // namespace

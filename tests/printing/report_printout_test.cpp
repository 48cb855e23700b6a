// The report page: its text, the rectangle and the font in printer dots, the line layout
// with tabs and ampersands, and the drawing cut off at the rectangle.
#include <gtest/gtest.h>

#include <QImage>

#include "analysis/report/fake_print_job.h"
#include "framework/qt/image_draw_context.h"
#include "printing/report_printout.h"
#include "support/case_name.h"

using namespace printing;

namespace {

// Follows a report page from its data to the drawn dots: the composed text, the text rectangle and
// font scaled to the printer's resolution, the split of a line into positioned runs, and finally
// the drawing. Page supplies a filled report that tests change before composing it, and Lines cuts
// the composed text up for comparison. Layout is tested with a made-up character width and drawing
// mostly through a recorded log, so the numbers don't depend on installed fonts; only the last
// test draws real glyphs.
ReportPage Page() {
    ReportPage page;
    page.caption = "Velmora - [RUN1.FIA]";
    page.parameters = DefaultParameterRecord();
    page.parameters.dateText.set("2026.12.22");
    page.parameters.timeText.set("9:05:30");
    page.parameters.nameText.set("Ascorbic acid");
    page.parameters.operatorText.set("Kim");
    // Emptied so that a test sees only the description lines it sets itself.
    for (auto& line : page.parameters.descriptionLines)
        line.set("");
    page.options = DefaultOptionsRecord();
    page.table = "Peak\tTime\r\n1\t20.0\r\n";
    return page;
}

// Whatever follows the last line break is kept, even if empty: "a\r\nb\r\n" gives "a", "b" and "".
// The expected lists therefore end in "" when the table ends in a line break.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

TEST(ReportText, HeaderDescriptionMethodThenTheTable) {
    ReportPage page = Page();
    page.parameters.descriptionLines[1].set("R&D buffer");
    page.parameters.descriptionLines[4].set("pH 7");
    const std::string rule(122, '-');
    EXPECT_EQ(Lines(ComposeReportText(page)),
              (std::vector<std::string>{"Velmora - [RUN1.FIA]", rule,
                                        "Date && time:  2026.12.22   9:05:30",
                                        "Name:  Ascorbic acid", "Operator:  Kim", "R&D buffer",
                                        "pH 7", "Method of peak height analysis: maximum value",
                                        rule, "Peak\tTime", "1\t20.0", ""}));
}

TEST(ReportText, EmptyDescriptionLinesGiveNoBlankLines) {
    const auto lines = Lines(ComposeReportText(Page()));
    // Caption, rule, date, name and operator take indices 0 to 4, so the method stands at 5 only
    // if no description line was output.
    EXPECT_EQ(lines[5], "Method of peak height analysis: maximum value");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 1); // only after the table
}

TEST(ReportText, CalculatedMethodAndAnyOtherNumberReadAsCalculation) {
    // Page leaves the method at its default, which reads "maximum value" in the tests above. The 0
    // shows that another number falls back to the calculation text.
    for (std::uint16_t method : {981, 0}) {
        ReportPage page = Page();
        page.method = method;
        EXPECT_EQ(Lines(ComposeReportText(page))[5], "Method of peak height analysis: calculation");
    }
}

TEST(ReportText, OfTheResultFieldOnlyTheFirst1999CharactersPrint) {
    ReportPage page = Page();
    // Makes 2000 characters. The first 1999 end in "xy", and the "z" is cut off.
    page.table = std::string(1998, 'x') + "yz";
    const std::string text = ComposeReportText(page);
    EXPECT_EQ(text.substr(text.size() - 2), "xy");
    page.table = "No data for analysis";
    EXPECT_EQ(Lines(ComposeReportText(page)).back(), "No data for analysis");
}

struct RectCase {
    int dpiX, dpiY;
    Rect expected;
};

// Each edge is rounded on its own: at 300 dpi the right edge is 18 cm, 18 * 300 / 2.54 = 2125.98,
// so 2126. Rounding the dots per centimetre to 118 first would give 2124. The 300 by 150 case
// shows that each axis uses its own resolution.
TEST(ReportRect, EdgesRoundedFromTheExactDotsPerCentimetre) {
    const OptionsRecord o = DefaultOptionsRecord(); // frame 16 x 24 cm, margins 2 and 1 cm
    const RectCase cases[] = {{300, 300, {236, 118, 2126, 2953}},
                              {600, 600, {472, 236, 4252, 5906}},
                              {300, 150, {236, 59, 2126, 1476}},
                              {96, 96, {76, 38, 680, 945}}};
    for (const auto& c : cases)
        EXPECT_EQ(ReportTextRect(o, c.dpiX, c.dpiY), c.expected) << c.dpiX << "x" << c.dpiY;
}

TEST(ReportFont, StoredHeightIsHundredthsOfAnInch) {
    LogFont f = DefaultOptionsRecord().printFont; // "Times New Roman", 12
    // 12 * 300 / 100 = 36 dots.
    EXPECT_EQ(PrinterFont(f, 300).height, 36);
    EXPECT_EQ(PrinterFont(f, 600).height, 72);
    EXPECT_EQ(PrinterFont(f, 96).height, 12); // 11.52
    f.height.set(25);
    EXPECT_EQ(PrinterFont(f, 150).height, 38); // 37.5, half away from zero
    // A negative stored height counts by its size: -10 at 300 dpi gives 30, the same as 10 would.
    f.height.set(-10);
    EXPECT_EQ(PrinterFont(f, 300).height, 30);
    const FontSpec wanted = PrinterFont(f, 300);
    EXPECT_EQ(wanted.face, "Times New Roman");
    EXPECT_EQ(wanted.weight, 400);
    EXPECT_FALSE(wanted.underline);
}

struct LayoutCase {
    std::string line;
    std::vector<TextRun> runs;
};

// GoogleTest finds this by argument type and uses it to show the line in a failure message;
// without it the parameter would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << "'" << c.line << "'";
}

class ReportLineLayout : public testing::TestWithParam<LayoutCase> {};

// Ten dots a character, tab stops every 100 dots from the left edge at 50.
TEST_P(ReportLineLayout, TabsAndAmpersands) {
    const auto& c = GetParam();
    const auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
    EXPECT_EQ(LayoutReportLine(c.line, 50, 100, width), c.runs);
}

// A tab always moves on: ten characters end at 50 + 100 = 150, exactly on a stop, so "b" goes to
// 250. In "&&&x" the first two ampersands print one and the third underlines the x. An ampersand
// at the end of the line or before a tab marks nothing and is dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReportLineLayout,
    testing::Values(LayoutCase{"R&D", {{50, "R", false}, {60, "D", true}}},
                    LayoutCase{"Date && time:", {{50, "Date & time:", false}}},
                    LayoutCase{"a\tb", {{50, "a", false}, {150, "b", false}}},
                    LayoutCase{"0123456789\tb", {{50, "0123456789", false}, {250, "b", false}}},
                    LayoutCase{"\t\tx", {{250, "x", false}}},
                    LayoutCase{"end&", {{50, "end", false}}},
                    LayoutCase{"a&\tb", {{50, "a", false}, {150, "b", false}}},
                    LayoutCase{"&&&x", {{50, "&", false}, {60, "x", true}}}, LayoutCase{"", {}}),
    [](const auto& info) { return case_name::Of(info.param.line); });

// Both "\r\n" and a bare "\n" end a line. Rows are 16 dots apart, and the tab after "two" leads to
// 236 + 80 = 316. The font is set before the underlined D and again after it; the log shows only
// face and height, so the underline itself is left to the last test.
TEST(ReportDrawing, LinesFromTheTopLeftOfTheRectangleClippedToIt) {
    std::vector<std::string> log;
    RecordingDrawContext dc(log, {2480, 3508}); // 8 x 16 per character
    DrawReportText(dc, "one\r\ntwo\tR&D\nthree", FontSpec{"Times New Roman", 36},
                   {236, 118, 2126, 2953});
    const std::vector<std::string> texts(
        std::find(log.begin(), log.end(), "setClip 236 118 2126 2953") + 1, log.end());
    // Average width 8, tab stops every 80 dots.
    EXPECT_EQ(texts, (std::vector<std::string>{"textOut 236 118 one", "textOut 236 134 two",
                                               "textOut 316 134 R", "setFont Times New Roman 36",
                                               "textOut 324 134 D", "setFont Times New Roman 36",
                                               "textOut 236 150 three", "clearClip"}));
}

// Lines start at 0, 16 and 32; the third begins inside the 40 dots and is drawn, though its foot
// is clipped, while the fourth would start at 48.
TEST(ReportDrawing, TextBelowTheRectangleIsNotDrawn) {
    std::vector<std::string> log;
    RecordingDrawContext dc(log, {2480, 3508});
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    DrawReportText(dc, text, FontSpec{}, {0, 0, 500, 40}); // room for three lines of 16
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.rfind("textOut", 0) == 0; }),
              3);
}

// On real glyphs: "R&D" differs from "RD" only by the line under the D.
TEST(ReportDrawing, AnAmpersandUnderlinesTheNextCharacter) {
    auto draw = [](const std::string& text) {
        QImage image = ImageDrawContext::makeImage({400, 100}, 300);
        ImageDrawContext dc(image);
        DrawReportText(dc, text, FontSpec{"Times New Roman", 36}, {10, 10, 390, 90});
        return image;
    };
    const QImage marked = draw("R&D"), plain = draw("RD");
    // Used only to measure the two glyphs, at the same resolution and in the same font as the
    // compared images.
    QImage scratch = ImageDrawContext::makeImage({10, 10}, 300);
    ImageDrawContext measure(scratch);
    measure.setFont(FontSpec{"Times New Roman", 36});
    const int rWidth = measure.textExtent("R").width;
    const int dWidth = measure.textExtent("D").width;
    int differing = 0, outside = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (marked.pixel(x, y) != plain.pixel(x, y)) {
                ++differing;
                // Counts differences outside the D's columns, which start at the rectangle's left
                // edge 10 plus the width of R, with two dots of tolerance on either side. A line
                // under the R or a shifted letter would show up here.
                outside += x < 10 + rWidth - 2 || x > 10 + rWidth + dWidth + 2;
            }
    EXPECT_GT(differing, dWidth / 2); // a line at least half as long as the D
    EXPECT_EQ(outside, 0);
}

} // namespace

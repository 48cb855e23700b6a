// What the page shows: the seventeen description lines, the frame, ticks, title and texts
// unless the selection range asks for the curve alone, and the curve clipped to the graph
// area.
#include <gtest/gtest.h>

#include <algorithm>

#include "print_fixture.h"
#include "printing/graph_printout.h"

using namespace printing;

namespace {

GraphPrintout DescribedRun() {
    GraphPrintout g = DefaultPrintout();
    ParameterRecord& p = g.parameters;
    p.dateText.set("2026.12.22");
    p.timeText.set("9:05:30");
    p.nameText.set("Ascorbic acid");
    p.operatorText.set("Ann");
    p.descriptionLines[0].set("Carrier 0.1 M KCl");
    p.descriptionLines[2].set("Flow 1 ml/min");
    p.potentialText.set("650 mV");
    p.currentShift = Real6::of(0.05e-6);
    p.damping.set(80);
    p.period = Real6::of(0.25);
    g.noFileName = false;
    g.documentName = "RUN1.FIA";
    return g;
}

TEST(DescriptionLines, SeventeenLinesInTheirOrder) {
    const std::vector<std::string> lines = DescriptionLines(DescribedRun());
    const std::vector<std::string> expected = {
        "File:     RUN1.FIA",
        "Date:     2026.12.22",
        "Time:     9:05:30",
        "Name:     Ascorbic acid",
        "Operator: Ann",
        "Carrier 0.1 M KCl",
        "",
        "Flow 1 ml/min",
        "",
        "",
        "",
        "Potential: 650 mV",
        "Current shift: 0.050 uA",
        "Damping:  80 %",
        "Period:   0.3 s", // 0.25 with one decimal, the half away from zero
        "X Axis:   0 .. 100 s",
        "Y Axis:   -1 .. 1 uA",
    };
    EXPECT_EQ(lines, expected);
}

TEST(DescriptionLines, FileStandsAloneForDataWithoutAFileName) {
    GraphPrintout g = DescribedRun();
    g.noFileName = true; // after a new run or New; the name of the last file stays behind
    EXPECT_EQ(DescriptionLines(g)[0], "File:");
}

TEST(DescriptionLines, FileShowsNameAndExtensionWithoutAFolder) {
    GraphPrintout g = DescribedRun();
    g.documentName = "C:\\DATA\\RUN7.FIA";
    EXPECT_EQ(DescriptionLines(g)[0], "File:     RUN7.FIA");
    g.documentName = "/home/lab/run 8.fia";
    EXPECT_EQ(DescriptionLines(g)[0], "File:     run 8.fia");
}

TEST(DescriptionLines, CurrentShiftInTheCurrentAxisUnitAndDecimals) {
    GraphPrintout g = DescribedRun();
    g.currentAxis = CurrentAxis("-100", "500 nA");
    g.parameters.currentShift = Real6::of(-12.5e-9);
    EXPECT_EQ(DescriptionLines(g)[12], "Current shift: -12.5 nA");
}

TEST(GraphPage, FullPageDrawsFrameTitleTextsAndCurve) {
    PrintRecord record;
    RecordingPrintJob job(record);
    GraphPrintout g = DescribedRun();
    const std::vector<DataPoint> points = {{Real6::of(0), Real6::of(-1e-6)},
                                           {Real6::of(50), Real6()},
                                           {Real6::of(100), Real6::of(1e-6)}};
    g.points = points;
    g.parameters.currentShift = Real6();
    DrawGraphPage(job.page(), g, false);
    const auto& log = record.log;

    EXPECT_EQ(Calls(log, "rectangle"), std::vector<std::string>{"rectangle 236 118 2126 2953"});
    // The frame's pen is black, the title and middle lines cross the frame.
    EXPECT_EQ(log[0], "setPen 0 1 0,0,0");
    auto has = [&](const std::string& call) {
        return std::find(log.begin(), log.end(), call) != log.end();
    };
    EXPECT_TRUE(has("moveTo 236 354") && has("lineTo 2126 354"));
    EXPECT_TRUE(has("moveTo 2126 1535") && has("lineTo 236 1535"));
    EXPECT_TRUE(has("moveTo 236 2244") && has("lineTo 2126 2244")); // zero-current line
    // Time ticks across the zero-current line, current ticks on it.
    EXPECT_TRUE(has("moveTo 1181 2233") && has("lineTo 1181 2255"));
    EXPECT_TRUE(has("moveTo 236 2244") && has("lineTo 247 2244"));

    // The printer font, 12 hundredths of an inch at 300 dpi, in the text colour.
    EXPECT_TRUE(has("setFont Times New Roman 36"));
    EXPECT_TRUE(has("setTextColor 0,0,0"));
    // "Velmora" is 56 x 16 on the recorder: centred in the band 236..2126 x 118..354.
    EXPECT_TRUE(has("textOut 1153 228 Velmora"));
    // The description is clipped to the frame; its lines start at 426 and end at 1412.
    const auto texts = Calls(log, "textOut");
    ASSERT_EQ(texts.size(), 1u + 13u); // the title and the thirteen lines that are not empty
    EXPECT_EQ(texts[1], "textOut 299 426 File:     RUN1.FIA");
    EXPECT_EQ(texts.back(), "textOut 299 1412 Y Axis:   -1 .. 1 uA");
    const auto clips = Calls(log, "setClip");
    EXPECT_EQ(clips, (std::vector<std::string>{"setClip 236 118 2126 2953",
                                               "setClip 236 1535 2126 2953"}));

    // The curve after the texts, in the line colour, clipped to the graph area.
    const auto curve = std::find(log.begin(), log.end(), "setClip 236 1535 2126 2953");
    ASSERT_NE(curve, log.end());
    const std::vector<std::string> tail(curve - 1, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"setPen 0 1 0,0,0", "setClip 236 1535 2126 2953",
                                              "moveTo 236 2953", "lineTo 1181 2244",
                                              "lineTo 2126 1535", "clearClip"}));
}

TEST(GraphPage, SelectionRangePrintsTheCurveAlone) {
    PrintRecord record;
    RecordingPrintJob job(record);
    GraphPrintout g = DescribedRun();
    g.pageSetup.printLineColor = ColorRef::rgb(0, 0, 255);
    const std::vector<DataPoint> points = {{Real6::of(10), Real6()}, {Real6::of(20), Real6()}};
    g.points = points;
    DrawGraphPage(job.page(), g, true);
    // Neither frame, ticks, title nor texts: only the curve in the lower half of the frame.
    // The shift of 0.05 uA lifts the points by 35 dots from the zero-current line.
    EXPECT_EQ(record.log,
              (std::vector<std::string>{"setPen 0 1 0,0,255", "setClip 236 1535 2126 2953",
                                        "moveTo 425 2209", "lineTo 614 2209", "clearClip"}));
}

TEST(GraphPage, EmptyRunPrintsFrameAndTextsWithoutACurve) {
    PrintRecord record;
    RecordingPrintJob job(record);
    DrawGraphPage(job.page(), DefaultPrintout(), false);
    EXPECT_EQ(Calls(record.log, "rectangle").size(), 1u);
    const auto& log = record.log;
    const auto curveClip = std::find(log.begin(), log.end(), "setClip 236 1535 2126 2953");
    ASSERT_NE(curveClip, log.end());
    EXPECT_EQ(*(curveClip + 1), "clearClip"); // nothing drawn in the graph area
    // Without a file name the first line is "File:" alone.
    EXPECT_EQ(Calls(log, "textOut")[1], "textOut 299 426 File:");
}

TEST(GraphPage, JobHasOneDocumentOfOnePage) {
    PrintRecord record;
    RecordingPrintJob job(record);
    EXPECT_TRUE(PrintGraphJob(job, DefaultPrintout(), false));
    EXPECT_EQ(record.titles, std::vector<std::string>{"Velmora"});
    EXPECT_EQ(record.newPages, 0); // ending the document ends its only page
    EXPECT_EQ(record.ends, 1);
    job.failAtEnd = true;
    EXPECT_FALSE(PrintGraphJob(job, DefaultPrintout(), false));
}

} // namespace

// "Mark peaks": after the curve, in the text colour and the print font, each baseline and
// the peak's number centred above its top (2 dots of gap at this page's size).
TEST(GraphPage, PeakMarksFollowTheCurve) {
    PrintRecord record;
    RecordingPrintJob job(record);
    GraphPrintout g = DefaultPrintout();
    g.pageSetup.printTextColor = ColorRef::rgb(0, 128, 0);
    g.peakMarks = {PeakMark{1, 50, 0.5e-6, 40, 0, 60, 0}};
    DrawGraphPage(job.page(), g, true);
    EXPECT_EQ(record.log,
              (std::vector<std::string>{"setPen 0 1 0,0,0", "setClip 236 1535 2126 2953",
                                        "setPen 0 1 0,128,0", "setFont Times New Roman 36",
                                        "setTextColor 0,128,0", "moveTo 992 2244",
                                        "lineTo 1370 2244", "textOut 1177 1872 1", "clearClip"}));
}

// "Numbered grid": the value at each tick inside the graph area, the times above the bottom
// ticks, the currents right of the left ones, in the print font after the description.
TEST(GraphPage, NumberedGridWritesTheTicksValues) {
    PrintRecord record;
    RecordingPrintJob job(record);
    GraphPrintout g = DefaultPrintout();
    g.numberedGrid = true;
    DrawGraphPage(job.page(), g, false);
    std::vector<std::string> numbers;
    for (const std::string& call : Calls(record.log, "textOut")) {
        const std::string text = call.substr(call.rfind(' ') + 1);
        if (!text.empty() && text.find_first_not_of("-.0123456789") == std::string::npos)
            numbers.push_back(text);
    }
    EXPECT_EQ(numbers,
              (std::vector<std::string>{"90.0", "80.0", "70.0", "60.0", "50.0", "40.0", "30.0",
                                        "20.0", "10.0", "-0.800", "-0.600", "-0.400", "-0.200",
                                        "0.000", "0.200", "0.400", "0.600", "0.800"}));
    // 90 s at x 1937: 32 dots wide on the recorder, its foot at the tick's top (2953 - 11).
    EXPECT_NE(std::find(record.log.begin(), record.log.end(), "textOut 1921 2926 90.0"),
              record.log.end());
    // Off, none of them.
    PrintRecord plain;
    RecordingPrintJob plainJob(plain);
    g.numberedGrid = false;
    DrawGraphPage(plainJob.page(), g, false);
    EXPECT_EQ(Calls(plain.log, "textOut").size(), Calls(record.log, "textOut").size() - 18);
}

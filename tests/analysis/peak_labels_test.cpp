// The report's table with the sample and concentration columns after its own: the header,
// each line's cells, names that would break the lines, and the length limit.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/peak_labels.h"
#include "trace_fixture.h"

using namespace analysis;

namespace {

Peak PeakAt(double time, double height, double area) {
    Peak p;
    p.time = time;
    p.height = height;
    p.area = area;
    p.closed = true;
    return p;
}

TEST(LabelledPeakTable, TwoColumnsAfterTheReportsOwn) {
    const std::vector<DataPoint> points = fixture::EverySecond({0, 1, 0}, 1e-6);
    const PeakInputs in = fixture::Inputs(points, fixture::CurrentAxis1uA());
    const std::vector<Peak> peaks{PeakAt(12, 0.5e-6, 2e-6), PeakAt(42, 0.25e-6, 1e-6)};
    PeakLabelColumns columns;
    columns.unit = "mg/L";
    columns.names = {"S\t1\r\n", ""};
    columns.amounts = {"2.000", "no row"};
    EXPECT_EQ(LabelledPeakTable(in, peaks, columns),
              "Peak\tTime\tHeight\tArea\tSample\tConcentration\r\n"
              "number\t[s]\t[uA]\t[uC]\tname\t[mg/L]\r\n"
              "---------\t---------\t---------\t---------\t---------\t---------\r\n"
              "1\t12.0\t0.500\t2.000\tS 1  \t2.000\r\n"
              "2\t42.0\t0.250\t1.000\t\tno row\r\n");
    // A peak beyond the columns given has empty cells; no points, the report's text.
    columns.names.pop_back();
    columns.amounts.pop_back();
    const std::string table = LabelledPeakTable(in, peaks, columns);
    EXPECT_EQ(table.substr(table.size() - 22), "2\t42.0\t0.250\t1.000\t\t\r\n");
    EXPECT_EQ(LabelledPeakTable(fixture::Inputs({}, fixture::CurrentAxis1uA()), peaks, columns),
              noDataText);
}

TEST(LabelledPeakTable, KeepsWithinTheLimitWithTheClosingLine) {
    const std::vector<DataPoint> points = fixture::EverySecond({0, 1, 0}, 1e-6);
    const PeakInputs in = fixture::Inputs(points, fixture::CurrentAxis1uA());
    std::vector<Peak> peaks;
    PeakLabelColumns columns;
    columns.unit = "umol/L";
    for (int i = 0; i < 200; ++i) {
        peaks.push_back(PeakAt(i, 0.5e-6, 2e-6));
        columns.names.push_back("Sample " + std::to_string(i + 1));
        columns.amounts.push_back("1.234");
    }
    const std::string table = LabelledPeakTable(in, peaks, columns);
    ASSERT_LE(table.size(), resultLimit);
    const std::size_t last = table.rfind("\r\n", table.size() - 3) + 2;
    const std::string closing = table.substr(last);
    ASSERT_EQ(closing.front(), '(') << closing;
    const int shown = std::stoi(table.substr(table.rfind("\r\n", last - 3) + 2));
    EXPECT_EQ(closing, "(" + std::to_string(200 - shown) + " more peaks not shown)\r\n");
    // One line more would not have fitted beside the closing line.
    const std::string line = "1\t0.0\t0.500\t2.000\tSample 1\t1.234\r\n";
    EXPECT_GT(table.size() + line.size() + 2, resultLimit);
}

} // namespace

#include "graph/grid_numbers.h"

#include <algorithm>
#include <cmath>

namespace graph {

namespace {
// The axis labels' boxes (graph_view.cpp) that the numbers leave free.
constexpr int labelWidth = 60;
constexpr int labelHalfHeight = 10;
constexpr int timeBoxHalfWidth = 28;    // a number's box under a vertical line
constexpr int currentBoxHalfHeight = 8; // beside a horizontal line

std::string ValueText(double value, const AxisRange& axis) {
    const double extent = std::fabs(axis.max.value() - axis.min.value());
    if (std::fabs(value) < extent * 1e-6)
        value = 0;
    return FormatInAxisUnit(value, axis);
}

// A line's value is its anchor's (zero on the zero line, else the axis end at low) plus its
// steps of one partition of the axis, so the numbers are the round values the grid stands
// for, not the values of the pixels rounding put the lines on.
std::vector<GridNumber> Numbered(int low, int high, int zero, int partition, double lowValue,
                                 double stepValue, const AxisRange& axis) {
    std::vector<GridNumber> numbers;
    const bool zeroInside = low <= zero && zero <= high;
    const double anchorValue = zeroInside ? 0.0 : lowValue;
    if (low < zero && zero < high)
        numbers.push_back({zero, ValueText(0.0, axis)});
    for (const GridLine& line : GridLinesFrom(low, high, zeroInside ? zero : low, partition))
        numbers.push_back({line.at, ValueText(anchorValue + line.steps * stepValue, axis)});
    std::sort(numbers.begin(), numbers.end(),
              [](const GridNumber& a, const GridNumber& b) { return a.at < b.at; });
    return numbers;
}
} // namespace

std::vector<GridNumber> TimeGridNumbers(const Rect& plot, const AxisRange& timeAxis,
                                        const Scales& s, int partition) {
    if (s.xScale == 0 || partition < 1)
        return {};
    const double min = timeAxis.min.value(), max = timeAxis.max.value();
    return Numbered(plot.left, plot.right, ZeroX(plot, timeAxis, s), partition, min,
                    (max - min) / partition, timeAxis);
}

std::vector<GridNumber> CurrentGridNumbers(const Rect& plot, const AxisRange& currentAxis,
                                           const Scales& s, int partition) {
    if (s.yScale == 0 || partition < 1)
        return {};
    // Downwards on the screen: the top is the axis maximum, each step lower by one part.
    const double min = currentAxis.min.value(), max = currentAxis.max.value();
    return Numbered(plot.top, plot.bottom, ZeroY(plot, currentAxis, s), partition, max,
                    -(max - min) / partition, currentAxis);
}

void ClearGridNumberStrips(DrawContext& dc, const Rect& plot) {
    const int timeFrom = plot.left + labelWidth, timeTo = plot.right - labelWidth;
    if (timeFrom < timeTo)
        dc.fillRect({timeFrom, plot.bottom, timeTo, plot.bottom + 2 * labelHalfHeight},
                    colors::window);
    const int currentFrom = plot.top + labelHalfHeight, currentTo = plot.bottom - labelHalfHeight;
    if (currentFrom < currentTo)
        dc.fillRect({0, currentFrom, plot.left - 2, currentTo}, colors::window);
}

void DrawGridNumbers(DrawContext& dc, const Rect& plot, const AxisRange& timeAxis,
                     const AxisRange& currentAxis, const Scales& s, int partition) {
    dc.setBackgroundColor(colors::window);
    dc.setTextColor(colors::black);
    dc.setFont(FontSpec{});
    ClearGridNumberStrips(dc, plot);

    const int timeFrom = plot.left + labelWidth, timeTo = plot.right - labelWidth;
    for (const GridNumber& n : TimeGridNumbers(plot, timeAxis, s, partition)) {
        const Rect box{n.at - timeBoxHalfWidth, plot.bottom, n.at + timeBoxHalfWidth,
                       plot.bottom + 2 * labelHalfHeight};
        if (box.left >= timeFrom && box.right <= timeTo)
            dc.opaqueTextBox(box, n.text, TextAlign::Center);
    }

    const int currentFrom = plot.top + labelHalfHeight, currentTo = plot.bottom - labelHalfHeight;
    for (const GridNumber& n : CurrentGridNumbers(plot, currentAxis, s, partition)) {
        const Rect box{0, n.at - currentBoxHalfHeight, plot.left - 2, n.at + currentBoxHalfHeight};
        if (box.top >= currentFrom && box.bottom <= currentTo)
            dc.opaqueTextBox(box, n.text, TextAlign::Right);
    }
}

} // namespace graph

#include "quantification/curve_drawing.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "core/csv.h"
#include "quantification/quantification_text.h"
#include "quantification/quantification_view.h"

namespace quantification {

namespace {

// The names and units of a sample list are UTF-8; the drawing takes single-byte texts.
void TextOut(DrawContext& dc, int x, int y, const std::string& text) {
    dc.textOut(x, y, Utf8ToLatin1(text));
}

constexpr Color black{0, 0, 0};
constexpr Color grey{160, 160, 160};
constexpr Color blue{0, 0, 200};
constexpr Color red{200, 0, 0};
constexpr Color green{0, 140, 0};
constexpr Color storedGrey{128, 128, 128};

} // namespace

// The negated comparison also catches NaN, so zero, negative and non-finite input get the default
// scale, 0 to 1. Otherwise a largest value of 0.034 has the power 0.01, the first top that reaches
// it is 5, and the scale ends at 0.05 with steps of 0.01.
Scale NiceScale(double largest) {
    if (!(largest > 0) || !std::isfinite(largest))
        return {};
    const double power = std::pow(10.0, std::floor(std::log10(largest)));
    // Each top with its step, in units of the power of ten: four or five ticks apiece.
    constexpr double tops[][2] = {{1, 0.2}, {2, 0.5}, {2.5, 0.5}, {5, 1}, {10, 2}};
    // The small tolerance lets a value that rounding left a hair above a top keep that top instead
    // of jumping to the next.
    for (const auto& [top, step] : tops)
        if (top * power >= largest * (1 - 1e-12))
            return {top * power, step * power};
    return {10 * power, 2 * power};
}

void DrawCalibrationCurve(DrawContext& dc, const Rect& area, const Quantification& q,
                          const AxisRange& currentAxis, const FontSpec& font) {
    const ResponseUnit unit = ResponseUnitOf(q.settings.by, currentAxis);
    dc.setFont(font);
    dc.setTextColor(black);
    dc.setBackgroundColor({255, 255, 255});
    const Size digit = dc.textExtent("0.000");
    const int lineHeight = digit.height;

    // What the scales must hold: every standard and sample, and the curve up to the top.
    double topX = q.fit.highestStandard, topY = 0;
    for (const InjectionResult& l : q.injections) {
        if (!l.measured || !l.row || l.excluded)
            continue;
        topY = std::max(topY, l.response);
        if (l.found)
            topX = std::max(topX, *l.found);
        if (l.concentration)
            topX = std::max(topX, *l.concentration);
    }
    for (const CalibrationPoint& p : q.curveStandards) {
        topX = std::max(topX, p.concentration);
        topY = std::max(topY, p.response);
    }
    if (q.fit.valid)
        topY = std::max(topY, q.fit.Response(topX));
    // A sample's line of additions runs down to its x-intercept, at minus its concentration:
    // the concentration axis then reaches as far below zero, on one step for both sides.
    double below = 0;
    for (const ReplicateResult& g : q.samples)
        if (g.addition && g.addition->concentration && *g.addition->concentration > 0)
            below = std::max(below, *g.addition->concentration);
    Scale sx = NiceScale(topX);
    double lowX = 0;
    if (below > 0) {
        sx = NiceScale(topX + below);
        lowX = -std::ceil(below / sx.step - 1e-9) * sx.step;
        sx.top = std::ceil(topX / sx.step - 1e-9) * sx.step;
    }
    const Scale sy = NiceScale(topY / unit.factor);

    // A line and a half above the plot: the response's title clears the top scale text.
    const Rect plot{area.left + digit.width + lineHeight, area.top + lineHeight * 3 / 2,
                    area.right - digit.width / 2, area.bottom - 2 * lineHeight - lineHeight / 2};
    if (plot.right - plot.left < 20 || plot.bottom - plot.top < 20)
        return;
    const auto px = [&](double c) {
        return plot.left + static_cast<int>(std::lround((plot.right - plot.left) * (c - lowX) /
                                                        (sx.top - lowX)));
    };
    const auto py = [&](double y) {
        return plot.bottom -
               static_cast<int>(std::lround((plot.bottom - plot.top) * (y / unit.factor) / sy.top));
    };

    // Grid and scales.
    dc.setPen(PenStyle::Dot, 1, grey);
    const auto ticks = [](const Scale& s, double low) {
        std::vector<double> t;
        for (int k = static_cast<int>(std::lround(low / s.step)); k * s.step <= s.top * (1 + 1e-9);
             ++k)
            t.push_back(k * s.step);
        return t;
    };
    for (double x : ticks(sx, lowX)) {
        dc.moveTo(px(x), plot.top);
        dc.lineTo(px(x), plot.bottom);
        const std::string text = FormatFigure(x, 3);
        TextOut(dc, px(x) - dc.textExtent(Utf8ToLatin1(text)).width / 2, plot.bottom + 2, text);
    }
    for (double y : ticks(sy, 0)) {
        const int yy = py(y * unit.factor);
        dc.moveTo(plot.left, yy);
        dc.lineTo(plot.right, yy);
        const std::string text = FormatFigure(y, 3);
        TextOut(dc, plot.left - dc.textExtent(Utf8ToLatin1(text)).width - 3, yy - lineHeight / 2,
                text);
    }
    dc.setPen(PenStyle::Solid, 1, black);
    dc.setNullBrush();
    dc.rectangle({plot.left, plot.top, plot.right + 1, plot.bottom + 1});
    if (lowX < 0) {
        dc.moveTo(px(0), plot.top);
        dc.lineTo(px(0), plot.bottom);
    }
    const std::string xTitle = "Concentration" + (q.unit.empty() ? "" : " [" + q.unit + "]");
    TextOut(dc, (plot.left + plot.right - dc.textExtent(Utf8ToLatin1(xTitle)).width) / 2,
            plot.bottom + lineHeight + 2, xTitle);
    const std::string yTitle =
        std::string(q.settings.by == ResponseKind::area ? "Area" : "Height") + " [" + unit.text +
        "]";
    TextOut(dc, plot.left, area.top, yTitle);
    const int mark = std::max(3, dc.dpiX() / 30);
    const auto storedSquare = [&](int x, int y) {
        dc.setPen(PenStyle::Solid, 1, storedGrey);
        dc.setBrush(storedGrey);
        dc.rectangle({x - mark, y - mark, x + mark + 1, y + mark + 1});
    };
    if (!q.curveStandards.empty()) {
        // Grey squares are another run's standards: the legend names its file, right of the
        // title, shorter where the title leaves no room, left out where even that has none.
        const std::string& run = q.curveRun.empty() ? q.curveSource : q.curveRun;
        const std::string name = run.substr(run.find_last_of("/\\") + 1);
        const int free = plot.left + dc.textExtent(Utf8ToLatin1(yTitle)).width + lineHeight;
        for (const std::string& legend : {"standards of " + name, name}) {
            const int x = plot.right - dc.textExtent(Utf8ToLatin1(legend)).width;
            if (x - lineHeight / 2 - 2 * mark < free)
                continue;
            TextOut(dc, x, area.top, legend);
            storedSquare(x - lineHeight / 2 - mark, area.top + lineHeight / 2);
            break;
        }
    }

    // The fitted curve, clipped to the plot.
    dc.setClip({plot.left, plot.top, plot.right + 1, plot.bottom + 1});
    if (q.fit.valid) {
        dc.setPen(PenStyle::Solid, std::max(1, dc.dpiX() / 150), blue);
        const int steps = 100;
        std::vector<Point> line;
        for (int k = 0; k <= steps; ++k) {
            const double c = sx.top * k / steps;
            line.push_back({px(c), py(q.fit.Response(c))});
        }
        dc.moveTo(line[0].x, line[0].y);
        dc.polylineTo(line.data() + 1, line.size() - 1);
    }
    // The stored curve's standards, grey, under this run's readings.
    for (const CalibrationPoint& p : q.curveStandards)
        storedSquare(px(p.concentration), py(p.response));
    // Each sample's own line of additions, from its x-intercept on the axis below zero up to
    // its largest addition, its readings as open squares on it.
    for (const ReplicateResult& g : q.samples) {
        if (!g.addition || !g.addition->concentration)
            continue;
        const CalibrationFit& line = g.addition->fit;
        dc.setPen(PenStyle::Dash, std::max(1, dc.dpiX() / 150), green);
        dc.moveTo(px(-*g.addition->concentration), py(0));
        dc.lineTo(px(line.highestStandard), py(line.Response(line.highestStandard)));
    }
    for (const InjectionResult& l : q.injections) {
        const bool ownLine =
            l.type == SampleType::addition ||
            (l.type == SampleType::sample && !l.found &&
             std::any_of(q.samples.begin(), q.samples.end(),
                         [&](const ReplicateResult& g) { return g.addition && g.name == l.name; }));
        if (!l.measured || !l.row || l.excluded || !ownLine)
            continue;
        const int x = px(l.type == SampleType::addition ? *l.concentration : 0.0),
                  y = py(l.response);
        dc.setPen(PenStyle::Solid, std::max(1, dc.dpiX() / 150), green);
        dc.setNullBrush();
        dc.rectangle({x - mark, y - mark, x + mark + 1, y + mark + 1});
    }
    // Standards as filled squares, samples and check standards as crosses on the curve.
    for (const InjectionResult& l : q.injections) {
        if (!l.measured || !l.row || l.excluded || l.type == SampleType::addition)
            continue;
        if (l.type && MakesCurve(*l.type) && l.concentration) {
            const int x = px(*l.concentration), y = py(l.response);
            dc.setPen(PenStyle::Solid, 1, black);
            dc.setBrush(black);
            dc.rectangle({x - mark, y - mark, x + mark + 1, y + mark + 1});
        } else if ((l.type == SampleType::sample || l.type == SampleType::check) && l.found) {
            const int x = px(*l.found), y = py(l.response);
            dc.setPen(PenStyle::Solid, std::max(1, dc.dpiX() / 150), red);
            dc.moveTo(x - mark - 1, y - mark - 1);
            dc.lineTo(x + mark + 2, y + mark + 2);
            dc.moveTo(x - mark - 1, y + mark + 1);
            dc.lineTo(x + mark + 2, y - mark - 2);
        }
    }
    dc.clearClip();
    if (!q.fit.valid) {
        // Word-wrapped inside the plot: a long reason must not run over the frame.
        const int room = plot.right - plot.left - 2 * lineHeight;
        std::string line;
        int y = plot.top + lineHeight;
        const auto put = [&] {
            TextOut(dc, plot.left + lineHeight, y, line);
            y += lineHeight;
            line.clear();
        };
        std::istringstream words("No calibration: " + q.fit.reason + ".");
        for (std::string word; words >> word;) {
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && dc.textExtent(Utf8ToLatin1(longer)).width > room) {
                put();
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.empty())
            put();
    }
}

} // namespace quantification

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

} // namespace

Scale NiceScale(double largest) {
    if (!(largest > 0) || !std::isfinite(largest))
        return {};
    const double power = std::pow(10.0, std::floor(std::log10(largest)));
    // Each top with its step, in units of the power of ten: four or five ticks apiece.
    constexpr double tops[][2] = {{1, 0.2}, {2, 0.5}, {2.5, 0.5}, {5, 1}, {10, 2}};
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
    if (q.fit.valid)
        topY = std::max(topY, q.fit.Response(topX));
    const Scale sx = NiceScale(topX), sy = NiceScale(topY / unit.factor);

    // A line and a half above the plot: the response's title clears the top scale text.
    const Rect plot{area.left + digit.width + lineHeight, area.top + lineHeight * 3 / 2,
                    area.right - digit.width / 2, area.bottom - 2 * lineHeight - lineHeight / 2};
    if (plot.right - plot.left < 20 || plot.bottom - plot.top < 20)
        return;
    const auto px = [&](double c) {
        return plot.left + static_cast<int>(std::lround((plot.right - plot.left) * c / sx.top));
    };
    const auto py = [&](double y) {
        return plot.bottom -
               static_cast<int>(std::lround((plot.bottom - plot.top) * (y / unit.factor) / sy.top));
    };

    // Grid and scales.
    dc.setPen(PenStyle::Dot, 1, grey);
    const auto ticks = [](const Scale& s) {
        std::vector<double> t;
        for (int k = 0; k * s.step <= s.top * (1 + 1e-9); ++k)
            t.push_back(k * s.step);
        return t;
    };
    for (double x : ticks(sx)) {
        dc.moveTo(px(x), plot.top);
        dc.lineTo(px(x), plot.bottom);
        const std::string text = FormatFigure(x, 3);
        TextOut(dc, px(x) - dc.textExtent(Utf8ToLatin1(text)).width / 2, plot.bottom + 2, text);
    }
    for (double y : ticks(sy)) {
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
    const std::string xTitle = "Concentration" + (q.unit.empty() ? "" : " [" + q.unit + "]");
    TextOut(dc, (plot.left + plot.right - dc.textExtent(Utf8ToLatin1(xTitle)).width) / 2,
            plot.bottom + lineHeight + 2, xTitle);
    const std::string yTitle =
        std::string(q.settings.by == ResponseKind::area ? "Area" : "Height") + " [" + unit.text +
        "]";
    TextOut(dc, plot.left, area.top, yTitle);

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
    // Standards as filled squares, samples as crosses on the curve.
    const int mark = std::max(3, dc.dpiX() / 30);
    for (const InjectionResult& l : q.injections) {
        if (!l.measured || !l.row || l.excluded)
            continue;
        if (l.type != SampleType::sample && l.concentration) {
            const int x = px(*l.concentration), y = py(l.response);
            dc.setPen(PenStyle::Solid, 1, black);
            dc.setBrush(black);
            dc.rectangle({x - mark, y - mark, x + mark + 1, y + mark + 1});
        } else if (l.type == SampleType::sample && l.found) {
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

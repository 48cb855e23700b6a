#include "printing/graph_printout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "printing/page_setup.h"

namespace printing {

namespace {

// 2^24 dots: over 300 m even at 1200 dots per inch, and sums of a few such values stay far
// inside int.
constexpr double dotsLimit = 16777216.0;

constexpr int tickCount = 10;

// The name and extension of a file, without any folder in front.
std::string NameAndExtension(const std::string& path) {
    const auto slash = path.find_last_of("/\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void DrawFrameAndTicks(DrawContext& dc, const Frame& f, const GraphPrintout& g) {
    dc.setPen(PenStyle::Solid, 1, colors::black);
    dc.setNullBrush();
    dc.rectangle({f.left, f.top, f.right, f.bottom});
    const int titleY = TitleLineY(f);
    dc.moveTo(f.left, titleY);
    dc.lineTo(f.right, titleY);
    const int midY = MiddleLineY(f);
    dc.moveTo(f.right, midY);
    dc.lineTo(f.left, midY);

    const std::optional<int> y0 = ZeroCurrentY(f, g.currentAxis);
    if (y0) {
        dc.moveTo(f.left, *y0);
        dc.lineTo(f.right, *y0);
    }
    const std::optional<int> x0 = ZeroTimeX(f, g.timeAxis);
    if (x0) {
        dc.moveTo(*x0, f.bottom);
        dc.lineTo(*x0, midY);
    }

    const int dx = TickDx(f), dy = TickDy(f);
    // Time ticks down from the middle line, up from the bottom, and across the zero-current
    // line; the order (the bottom row right to left) is the pen's path of the old printout.
    const std::vector<int> xs = TimeTicks(f, g.timeAxis);
    for (int k = 0; k < tickCount; ++k) {
        dc.moveTo(xs[k], midY);
        dc.lineTo(xs[k], midY + dy);
    }
    for (int k = tickCount - 1; k >= 0; --k) {
        dc.moveTo(xs[k], f.bottom);
        dc.lineTo(xs[k], f.bottom - dy);
    }
    if (y0)
        for (int k = 0; k < tickCount; ++k) {
            dc.moveTo(xs[k], *y0 - dy);
            dc.lineTo(xs[k], *y0 + dy);
        }
    // Current ticks in from the left and right sides and across the zero-time line.
    const std::vector<int> ys = CurrentTicks(f, g.currentAxis);
    for (int k = 0; k < tickCount; ++k) {
        dc.moveTo(f.left, ys[k]);
        dc.lineTo(f.left + dx, ys[k]);
    }
    for (int k = tickCount - 1; k >= 0; --k) {
        dc.moveTo(f.right, ys[k]);
        dc.lineTo(f.right - dx, ys[k]);
    }
    if (x0)
        for (int k = 0; k < tickCount; ++k) {
            dc.moveTo(*x0 - dx, ys[k]);
            dc.lineTo(*x0 + dx, ys[k]);
        }
}

void DrawTexts(DrawContext& dc, const Frame& f, const GraphPrintout& g) {
    dc.setFont(ScaledPrintFont(g.pageSetup.printFont, dc.dpiY()));
    dc.setTextColor(ColorOf(g.pageSetup.printTextColor));
    // The title centred in the band on one line, as a single-line centred text box would
    // place it, but without filling the band: its fill would cover the frame's lines.
    const std::string title = "Velmora";
    const Size extent = dc.textExtent(title);
    const int titleY = TitleLineY(f);
    dc.textOut(f.left + (f.right - f.left - extent.width) / 2,
               f.top + (titleY - f.top - extent.height) / 2, title);

    dc.setClip({f.left, f.top, f.right, f.bottom});
    const std::vector<std::string> lines = DescriptionLines(g);
    for (int i = 0; i < textLineCount; ++i)
        if (!lines[i].empty())
            dc.textOut(TextLeft(f), TextLineY(f, i), lines[i]);
}

// "Numbered grid": the value at each time tick of the frame's bottom, centred just above the
// tick, and at each current tick of its left edge, just right of the tick; in the print font
// and text colour the description left selected, inside its clip to the frame. Only ticks
// inside the graph area get a number. A tick's value is the round value it stands for: the
// ticks are counted in tenths of the axis from their base (the frame's far end, or the tick
// beyond it counted from the zero line), whatever dot rounding put them on.
void DrawTickNumbers(DrawContext& dc, const Frame& f, const GraphPrintout& g) {
    const auto text = [](double value, const AxisRange& axis) {
        const double extent = std::fabs(axis.max.value() - axis.min.value());
        return FormatInAxisUnit(std::fabs(value) < extent * 1e-6 ? 0.0 : value, axis);
    };
    const int middle = MiddleLineY(f);

    const double tMin = g.timeAxis.min.value(), tMax = g.timeAxis.max.value();
    const double xs = (f.right - f.left) / 10.0, tStep = (tMax - tMin) / 10;
    double xBaseValue = tMax;
    if (const auto x0 = ZeroTimeX(f, g.timeAxis))
        xBaseValue = std::lround((TickBase(*x0, xs, f.right) - *x0) / xs) * tStep;
    const std::vector<int> timeTicks = TimeTicks(f, g.timeAxis);
    for (std::size_t k = 1; k <= timeTicks.size(); ++k) {
        const int x = timeTicks[k - 1];
        if (x <= f.left || x >= f.right)
            continue;
        const std::string number = text(xBaseValue - static_cast<double>(k) * tStep, g.timeAxis);
        const Size extent = dc.textExtent(number);
        dc.textOut(x - extent.width / 2, f.bottom - TickDy(f) - extent.height, number);
    }

    const double cMin = g.currentAxis.min.value(), cMax = g.currentAxis.max.value();
    const double ys = (f.bottom - f.top) / 20.0, cStep = (cMax - cMin) / 10;
    double yBaseValue = cMin;
    if (const auto y0 = ZeroCurrentY(f, g.currentAxis))
        yBaseValue = -std::lround((TickBase(*y0, ys, f.bottom) - *y0) / ys) * cStep;
    const std::vector<int> currentTicks = CurrentTicks(f, g.currentAxis);
    for (std::size_t k = 1; k <= currentTicks.size(); ++k) {
        const int y = currentTicks[k - 1];
        if (y <= middle || y >= f.bottom)
            continue;
        const std::string number = text(yBaseValue + static_cast<double>(k) * cStep, g.currentAxis);
        const Size extent = dc.textExtent(number);
        dc.textOut(f.left + 2 * TickDx(f), y - extent.height / 2, number);
    }
}

void DrawCurve(DrawContext& dc, const Frame& f, const GraphPrintout& g) {
    dc.setPen(PenStyle::Solid, 1, ColorOf(g.pageSetup.printLineColor));
    // Points off the axes are drawn too: the graph area's clip cuts them.
    dc.setClip({f.left, MiddleLineY(f), f.right, f.bottom});
    const CurveMapping m =
        CurveMappingOf(f, g.timeAxis, g.currentAxis, g.parameters.currentShift.value());
    if (g.points.empty())
        return;
    // The first point is a move, every later one a line from the one before: one polyline,
    // which the page draws as one path.
    std::vector<Point> line;
    line.reserve(g.points.size());
    for (const DataPoint& p : g.points)
        line.push_back(m.map(p));
    dc.moveTo(line.front().x, line.front().y);
    dc.polylineTo(line.data() + 1, line.size() - 1);
}

// "Mark peaks": each baseline and each number above its peak's top, in the text colour and
// the print font, inside the graph area's clip that the curve left.
void DrawPeakMarks(DrawContext& dc, const Frame& f, const GraphPrintout& g) {
    if (g.peakMarks.empty())
        return;
    const CurveMapping m = CurveMappingOf(f, g.timeAxis, g.currentAxis, 0.0);
    const auto at = [&m](double t, double current) {
        return m.map(DataPoint{Real6::of(t), Real6::of(current)});
    };
    const Color ink = ColorOf(g.pageSetup.printTextColor);
    dc.setPen(PenStyle::Solid, 1, ink);
    dc.setFont(ScaledPrintFont(g.pageSetup.printFont, dc.dpiY()));
    dc.setTextColor(ink);
    for (const PeakMark& mark : g.peakMarks) {
        const Point a = at(mark.startTime, mark.startCurrent);
        const Point b = at(mark.endTime, mark.endCurrent);
        dc.moveTo(a.x, a.y);
        dc.lineTo(b.x, b.y);
        const Point top = at(mark.time, mark.height);
        const std::string number = std::to_string(mark.number);
        const Size extent = dc.textExtent(number);
        const int gap = std::max(1, f.bottom / 1000);
        dc.textOut(top.x - extent.width / 2,
                   mark.height >= 0 ? top.y - gap - extent.height : top.y + gap, number);
    }
}

} // namespace

std::string ProposedPdfName(bool noFileName, const std::string& documentName) {
    const std::string name = NameAndExtension(documentName);
    if (noFileName || name.empty())
        return "velmora.pdf";
    // Only the last extension goes: "run.2.fia" gives "run.2.pdf".
    const std::size_t dot = name.rfind('.');
    return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ".pdf";
}

int Dots(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::round(std::clamp(value, -dotsLimit, dotsLimit)));
}

Frame FrameOf(const OptionsRecord& o, int dpiX, int dpiY) {
    // Dots per centimetre are not rounded; only the edges are.
    const double x = dpiX / 2.54;
    const double y = dpiY / 2.54;
    const double left = o.marginLeft.value(), top = o.marginTop.value();
    return {Dots(left * x), Dots(top * y), Dots((left + o.frameWidth.value()) * x),
            Dots((top + o.frameHeight.value()) * y)};
}

int TitleLineY(const Frame& f) {
    return f.top + (f.bottom - f.top) / 12;
}

int MiddleLineY(const Frame& f) {
    return (f.top + f.bottom) / 2;
}

std::optional<int> ZeroCurrentY(const Frame& f, const AxisRange& current) {
    const double min = current.min.value(), max = current.max.value();
    if (!(min * max < 0))
        return std::nullopt;
    // The graph area is half the frame's height, hence the 0.5.
    return f.bottom + Dots(0.5 * min * (f.bottom - f.top) / (max - min));
}

std::optional<int> ZeroTimeX(const Frame& f, const AxisRange& time) {
    const double min = time.min.value(), max = time.max.value();
    if (!(min * max < 0))
        return std::nullopt;
    return f.left - Dots((f.right - f.left) * min / (max - min));
}

int TickBase(int zero, double step, int limit) {
    // The zero point lies inside the frame, so a dozen steps always get past its end; a
    // frame too small to have steps (a device of a few dots per inch) counts from its end.
    if (!(step > 0))
        return limit;
    for (int k = 1; k <= 1000; ++k) {
        const int v = Dots(zero + k * step);
        if (v > limit)
            return v;
    }
    return limit;
}

namespace {
// Ten ticks counted back from the first step beyond the frame's end, so that one falls on
// the zero line; without one, from the frame's end itself.
std::vector<int> TicksBack(std::optional<int> zero, double step, int end) {
    const int base = zero ? TickBase(*zero, step, end) : end;
    std::vector<int> ticks;
    for (int k = 1; k <= tickCount; ++k)
        ticks.push_back(base - Dots(k * step));
    return ticks;
}
} // namespace

std::vector<int> TimeTicks(const Frame& f, const AxisRange& time) {
    return TicksBack(ZeroTimeX(f, time), (f.right - f.left) / 10.0, f.right);
}

std::vector<int> CurrentTicks(const Frame& f, const AxisRange& current) {
    // Twenty steps span the frame's height: ten span the graph area.
    return TicksBack(ZeroCurrentY(f, current), (f.bottom - f.top) / 20.0, f.bottom);
}

int TickDx(const Frame& f) {
    return (f.right - f.left) / 160;
}

int TickDy(const Frame& f) {
    return (f.bottom - f.top) / 240;
}

int TextLeft(const Frame& f) {
    return f.left + (f.right - f.left) / 30;
}

int TextLineY(const Frame& f, int line) {
    // Forty-six rows to the frame: the band takes about four, the seventeen lines start at
    // the fifth.
    return f.top + Dots((line + 5) * (f.bottom - f.top) / 46.0);
}

FontSpec ScaledPrintFont(const LogFont& font, int dpiY) {
    FontSpec printed;
    printed.face = font.faceName.str();
    // The stored height is read as hundredths of an inch. A positive height is the
    // character cell, as the printer driver took it (12 at 300 dpi: a 36-dot cell, a
    // character of about 32 dots); a negative one (as the font dialog gives it) the
    // character height itself.
    printed.height = std::abs(Dots(font.height.get() * (dpiY * 0.01)));
    printed.cellHeight = font.height.get() > 0;
    const int weight = font.weight.get();
    printed.weight = weight <= 0 ? 400 : weight; // 0: the face's normal weight
    printed.italic = font.italic != 0;
    printed.underline = font.underline != 0;
    printed.strikeOut = font.strikeOut != 0;
    return printed;
}

std::vector<std::string> DescriptionLines(const GraphPrintout& g) {
    const ParameterRecord& p = g.parameters;
    std::vector<std::string> lines;
    lines.push_back(g.noFileName ? "File:" : "File:     " + NameAndExtension(g.documentName));
    lines.push_back("Date:     " + p.dateText.str());
    lines.push_back("Time:     " + p.timeText.str());
    lines.push_back("Name:     " + p.nameText.str());
    lines.push_back("Operator: " + p.operatorText.str());
    for (const auto& line : p.descriptionLines)
        lines.push_back(line.str());
    lines.push_back("Potential: " + p.potentialText.str());
    lines.push_back("Current shift: " + FormatInAxisUnit(p.currentShift.value(), g.currentAxis) +
                    " " + g.currentAxis.unitText.str());
    lines.push_back("Damping:  " + std::to_string(p.damping.get()) + " %");
    lines.push_back("Period:   " + OneDecimal(p.period.value()) + " s");
    lines.push_back("X Axis:   " + p.timeAxisLower.str() + " .. " + p.timeAxisUpper.str());
    lines.push_back("Y Axis:   " + p.currentAxisLower.str() + " .. " + p.currentAxisUpper.str());
    return lines;
}

Point CurveMapping::map(const DataPoint& p) const {
    return {frame.left + Dots((p.time.value() - timeMin) * sx),
            frame.bottom - Dots((p.current.value() + currentShift - currentMin) * sy)};
}

CurveMapping CurveMappingOf(const Frame& f, const AxisRange& time, const AxisRange& current,
                            double currentShift) {
    CurveMapping m;
    m.frame = f;
    m.timeMin = time.min.value();
    m.currentMin = current.min.value();
    m.sx = (f.right - f.left) / (time.max.value() - m.timeMin);
    m.sy = ((f.bottom - f.top) * 0.5) / (current.max.value() - m.currentMin);
    m.currentShift = currentShift;
    return m;
}

void DrawGraphPage(DrawContext& page, const GraphPrintout& g, bool curveAlone) {
    const Frame f = FrameOf(g.pageSetup, page.dpiX(), page.dpiY());
    if (!curveAlone) {
        DrawFrameAndTicks(page, f, g);
        DrawTexts(page, f, g);
        if (g.numberedGrid)
            DrawTickNumbers(page, f, g);
    }
    DrawCurve(page, f, g);
    DrawPeakMarks(page, f, g);
    page.clearClip();
}

bool PrintGraphJob(PrintJob& job, const GraphPrintout& g, bool curveAlone) {
    if (!job.startDocument("Velmora"))
        return false;
    DrawGraphPage(job.page(), g, curveAlone);
    // Ending the document ends its one page; asking for a new page first would add an empty
    // second sheet.
    return job.endDocument();
}

} // namespace printing

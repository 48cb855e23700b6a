/*
 * Turns the state of a run into one printed page. The page is first composed as a single string in
 * which tabs, ampersands and line ends act as markup. Drawing then cuts that string into lines,
 * and each line into positioned runs that carry their own underline flag. Layout reaches the
 * device only through a width callback, so it depends on the font selected in the context at that
 * moment. The printer object owns the job and its failures, and the steps here run in its calling
 * order.
 */
#include "printing/report_printout.h"

#include "printing/graph_printout.h"

#include <cmath>

namespace printing {

namespace {

const std::string lineEnd = "\r\n";
// Two runs of 61, as wide as the page's text.
const std::string rule(122, '-');

} // namespace

std::string ComposeReportText(const ReportPage& page) {
    const ParameterRecord& p = page.parameters;
    std::string text;
    text += page.caption + lineEnd;
    text += rule + lineEnd;
    // "&&" prints as one ampersand: 'Date & time:'.
    text += "Date && time:  " + p.dateText.str() + "   " + p.timeText.str() + lineEnd;
    text += "Name:  " + p.nameText.str() + lineEnd;
    text += "Operator:  " + p.operatorText.str() + lineEnd;
    // Empty description lines take no space, so the rule and the table move up.
    for (const auto& line : p.descriptionLines)
        if (!line.str().empty())
            text += line.str() + lineEnd;
    text += page.method == 980 ? "Method of peak height analysis: maximum value"
                               : "Method of peak height analysis: calculation";
    text += lineEnd;
    text += rule + lineEnd;
    // The limit counts stored characters: a tab, a CR, an LF and both halves of "&&" all use it
    // up.
    text += page.table.substr(0, reportTableLimit);
    return text;
}

Rect ReportTextRect(const OptionsRecord& o, int dpiX, int dpiY) {
    // The report stands in the frame the graph printout draws.
    const Frame f = FrameOf(o, dpiX, dpiY);
    return {f.left, f.top, f.right, f.bottom};
}

FontSpec PrinterFont(const LogFont& f, int dpiY) {
    return ScaledPrintFont(f, dpiY);
}

std::vector<TextRun> LayoutReportLine(std::string_view line, int left, int tabWidth,
                                      const std::function<int(const std::string&)>& width) {
    std::vector<TextRun> runs;
    int x = left;
    std::string pending;
    // Text must be emitted before x moves or the style changes. It is measured after "&&" has been
    // reduced, so the pair takes the width of one ampersand.
    auto flush = [&] {
        if (pending.empty())
            return;
        runs.push_back({x, pending, false});
        x += width(pending);
        pending.clear();
    };
    // Pairs are taken from the left: "&&&a" gives a plain "&" and then an underlined "a".
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            flush();
            // A tab at a stop goes on to the next one: with left 100 and tabWidth 50, x = 149
            // moves to 150, but x = 150 moves to 200.
            if (tabWidth > 0)
                x = left + ((x - left) / tabWidth + 1) * tabWidth;
        } else if (c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
            pending += '&';
            ++i;
        } else if (c == '&') {
            // A single ampersand underlines the next character; at the end of the line, or
            // before a tab, there is nothing to underline and it simply vanishes.
            if (i + 1 < line.size() && line[i + 1] != '\t') {
                flush();
                const std::string marked(1, line[i + 1]);
                runs.push_back({x, marked, true});
                x += width(marked);
                ++i;
            }
        } else {
            pending += c;
        }
    }
    flush();
    return runs;
}

int AverageCharWidth(const DrawContext& dc) {
    static const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Integer rounding: 389 dots give 14, then 15 / 2 = 7; 390 dots give 15, then 16 / 2 = 8.
    return (dc.textExtent(letters).width / 26 + 1) / 2;
}

void DrawReportText(DrawContext& dc, const std::string& text, const FontSpec& font,
                    const Rect& rect) {
    FontSpec underlined = font;
    underlined.underline = true;
    // The font is selected before anything is measured, as line height and tab width come from it.
    dc.setFont(font);
    dc.setTextColor(colors::black);
    dc.setClip(rect);
    const int lineHeight = dc.textExtent(" ").height;
    const int tabWidth = 10 * AverageCharWidth(dc);
    const auto width = [&](const std::string& s) { return dc.textExtent(s).width; };

    int y = rect.top;
    std::size_t start = 0;
    // A line that starts above the bottom edge is still drawn, and the clip cuts off what hangs
    // over.
    while (start <= text.size() && y < rect.bottom) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        for (const TextRun& run : LayoutReportLine(
                 std::string_view(text).substr(start, end - start), rect.left, tabWidth, width)) {
            if (run.underlined)
                dc.setFont(underlined);
            dc.textOut(run.x, y, run.text);
            // The next line is measured with the context's font, so the plain one must be back by
            // then.
            if (run.underlined)
                dc.setFont(font);
        }
        y += lineHeight;
        if (end == text.size())
            break;
        // CR LF is one line end; so is a lone CR or LF.
        start = end + (text.compare(end, 2, lineEnd) == 0 ? 2 : 1);
        if (start == text.size())
            break;
    }
    dc.clearClip();
}

void PrintReport(PrinterHost& host, const ReportPage& page, const PrintRequest& request) {
    ReportPrinter printer(host, request);
    printer.StartJob("FIA report");
    // Without a page nothing is drawn, but both closing calls still run: they report the failure
    // and close the cancel dialog.
    if (DrawContext* dc = printer.printDC()) {
        DrawReportText(*dc, ComposeReportText(page),
                       PrinterFont(page.options.printFont, dc->dpiY()),
                       ReportTextRect(page.options, dc->dpiX(), dc->dpiY()));
    }
    printer.EndPage();
    printer.EndJob();
}

} // namespace printing

/*
 * Lays out a quantification on a single page and sends that page through one print job.
 * PrintQuantification opens the job and hands the printer's context to DrawQuantificationPage,
 * which works downwards with one running y: title, run lines, curve, figures, results table and,
 * where room is left, the injections. Both tables go through DrawTable, which returns the y to go
 * on from. Nothing is calculated here, so the Quantification that the page points to must stay
 * alive until the drawing is done.
 */
#include "quantification/quantification_page.h"

#include <algorithm>

#include "core/csv.h"
#include "printing/report_printout.h"
#include "quantification/curve_drawing.h"
#include "quantification/quantification_text.h"
#include "quantification/quantification_view.h"

namespace quantification {

namespace {

// The names and units of a sample list are UTF-8; the drawing takes single-byte texts.
void TextOut(DrawContext& dc, int x, int y, const std::string& text) {
    dc.textOut(x, y, Utf8ToLatin1(text));
}

// A table of texts from the top left, each column as wide as its widest cell; gives the y
// below it. Rows that would pass `bottom` are left off, and a last line says how many.
int DrawTable(DrawContext& dc, int left, int top, int bottom, int lineHeight,
              const std::vector<std::string>& headings, const TextRows& rows) {
    std::vector<int> widths(headings.size(), 0);
    const auto measure = [&](const std::vector<std::string>& cells) {
        // Cells are measured after the same conversion that TextOut applies, because a UTF-8 text
        // can have more bytes than drawn characters. Cells beyond the number of headings are
        // neither measured nor drawn.
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], dc.textExtent(Utf8ToLatin1(cells[i])).width);
    };
    measure(headings);
    for (const auto& r : rows)
        measure(r);
    const int gap = dc.textExtent("   ").width;
    const auto line = [&](const std::vector<std::string>& cells, int y) {
        int x = left;
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
            TextOut(dc, x, y, cells[i]);
            x += widths[i] + gap;
        }
    };
    int y = top;
    line(headings, y);
    y += lineHeight;
    // y already stands on the first row, so the rule falls in the lowest sixth of the heading
    // line. It ends at the last column's right edge, without the gap that follows it.
    dc.moveTo(left, y - lineHeight / 6);
    int total = 0;
    for (int w : widths)
        total += w + gap;
    dc.lineTo(left + total - gap, y - lineHeight / 6);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Room for two lines is asked for while more rows follow, so that the note still fits if
        // the next row does not. With a line height of 10 and bottom at 100, a row at y 80 is
        // drawn; at y 90 the note takes the place of the remaining rows, unless only one is left,
        // which fits there itself.
        if (y + 2 * lineHeight > bottom && k + 1 < rows.size()) {
            TextOut(dc, left, y, "(" + std::to_string(rows.size() - k) + " more rows not shown)");
            return y + lineHeight;
        }
        line(rows[k], y);
        y += lineHeight;
    }
    return y;
}

} // namespace

std::vector<std::string> RunLines(const QuantificationPage& page) {
    const ParameterRecord& p = page.parameters;
    const OptionsRecord& o = page.options;
    return {
        page.caption,
        "Date & time:  " + p.dateText.str() + "   " + p.timeText.str(),
        "Potential:  " + p.potentialText.str() +
            "   Period:  " + FormatDecimals(p.period.value(), 3) +
            " s   Damping:  " + std::to_string(p.damping.get()) + " %",
        "Peaks:  width " + FormatDecimals(o.peakWidth.value(), 1) + " s, cut off level " +
            FormatDecimals(o.cutOffLevel.value(), 0) + " %, height by " +
            (o.peakHeightMethod.get() == 981 ? "calculation" : "maximum value"),
    };
}

void DrawQuantificationPage(DrawContext& dc, const QuantificationPage& page) {
    const Rect rect = printing::ReportTextRect(page.options, dc.dpiX(), dc.dpiY());
    const FontSpec font = printing::PrinterFont(page.options.printFont, dc.dpiY());
    dc.setFont(font);
    dc.setTextColor({0, 0, 0});
    dc.setBackgroundColor({255, 255, 255});
    dc.setPen(PenStyle::Solid, 1, {0, 0, 0});
    dc.setClip(rect);
    // The font has to be set before this, since the extent is that of the context's current font;
    // X and g together cover capitals and descenders.
    const int lineHeight = dc.textExtent("Xg").height;
    int y = rect.top;
    FontSpec bold = font;
    bold.weight = 700;
    dc.setFont(bold);
    TextOut(dc, rect.left, y, "Quantification");
    dc.setFont(font);
    y += lineHeight * 3 / 2;
    for (const std::string& line : RunLines(page)) {
        TextOut(dc, rect.left, y, line);
        y += lineHeight;
    }
    // Without a result the page ends after the run lines. The clip is released here too, as at the
    // normal end.
    if (!page.result) {
        dc.clearClip();
        return;
    }
    const Quantification& q = *page.result;
    y += lineHeight / 2;
    // The curve takes the width and a third of the height.
    const int curveHeight = (rect.bottom - rect.top) / 3;
    DrawCalibrationCurve(dc, {rect.left, y, rect.right, y + curveHeight}, q, page.currentAxis,
                         font);
    // Font, colour, pen and clip are set again so that the text below does not depend on the state
    // the curve drawing leaves in the shared context.
    dc.setFont(font);
    dc.setTextColor({0, 0, 0});
    dc.setPen(PenStyle::Solid, 1, {0, 0, 0});
    dc.setClip(rect);
    y += curveHeight + lineHeight;
    for (const std::string& line : CalibrationLines(q, page.currentAxis)) {
        TextOut(dc, rect.left, y, line);
        y += lineHeight;
    }
    y += lineHeight;
    dc.setFont(bold);
    TextOut(dc, rect.left, y, "Results");
    dc.setFont(font);
    y += lineHeight;
    y = DrawTable(dc, rect.left, y, rect.bottom, lineHeight,
                  ResultHeadings(q.unit, ResponseUnitOf(q.settings.by, page.currentAxis).text),
                  ResultRows(q, page.currentAxis));
    y += lineHeight;
    // Three lines are the least that makes sense here: the title, the table's headings and one row
    // or the note about rows left off.
    if (y + 3 * lineHeight < rect.bottom) {
        dc.setFont(bold);
        TextOut(dc, rect.left, y, "Injections");
        dc.setFont(font);
        y += lineHeight;
        DrawTable(dc, rect.left, y, rect.bottom, lineHeight,
                  InjectionHeadings(page.timeAxis, page.currentAxis, q.unit),
                  InjectionRows(q, page.timeAxis, page.currentAxis));
    }
    dc.clearClip();
}

std::string PrintQuantification(printing::PrinterHost& host, const QuantificationPage& page,
                                const PrintRequest& request) {
    printing::ReportPrinter printer(host, request);
    printer.StartJob(quantificationJobTitle);
    // Without a context nothing is drawn, but the page and the job are still ended, and the
    // outcome is read from the job status afterwards.
    if (DrawContext* dc = printer.printDC())
        DrawQuantificationPage(*dc, page);
    printer.EndPage();
    printer.EndJob();
    if (printer.jobStatus() >= 0)
        return {};
    // A negative status means failure. The job's own words come first; the spooler's message for
    // the status stands in when there are none.
    const std::string why = printer.jobError();
    return why.empty() ? printing::SpoolerErrorText(printer.jobStatus()) : why;
}

} // namespace quantification

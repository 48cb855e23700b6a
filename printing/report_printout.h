#pragma once
// The one-page report: the window caption, the description of the run, the method of the
// peak heights and the peak table, drawn as the old formatted-text drawing did into the page
// setup's rectangle on the default printer. Text below the rectangle is cut off; there is
// never a second page.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/draw_context.h"
#include "framework/geometry.h"
#include "printing/report_printer.h"
#include "settings/records.h"

namespace printing {

// Of the result field only this many characters reach the page.
constexpr std::size_t reportTableLimit = 1999;

// Everything the printout shows, as it stands when Print is pressed.
struct ReportPage {
    std::string caption;        // the main window's caption as shown
    ParameterRecord parameters; // date, time, name, operator and the description lines
    std::uint16_t method = 980; // 980 maximum value, otherwise calculation
    std::string table;          // what the result field holds, perhaps edited
    OptionsRecord options;      // print font and page setup
};

// The text of the page, CR LF after each line of the header; the table follows as it is.
// '&' marks an underlined character when drawn, "&&" one ampersand.
std::string ComposeReportText(const ReportPage& page);

// The text rectangle in printer dots: the margins and the frame (centimetres) at the
// printer's dots per centimetre, each edge rounded to the nearest dot.
Rect ReportTextRect(const OptionsRecord& options, int dpiX, int dpiY);

// The stored print font with its height read as hundredths of an inch, in printer dots.
FontSpec PrinterFont(const LogFont& font, int dpiY);

// One piece of a drawn line: a run of characters at x, underlined or not.
struct TextRun {
    int x = 0;
    std::string text;
    bool underlined = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Lays out one line (no line ends in it) from x = left: tabs go to the next stop of
// tabWidth dots counted from left, "&&" is one '&', a single '&' is dropped and underlines
// the character after it. `width` measures a run in the plain font.
std::vector<TextRun> LayoutReportLine(std::string_view line, int left, int tabWidth,
                                      const std::function<int(const std::string&)>& width);

// The average character width of the context's current font, as the old system took it:
// the width of the 52 letters, divided by 52 and rounded.
int AverageCharWidth(const DrawContext& dc);

// Draws the text into the rectangle: left-aligned from the top, one line per line end
// (CR LF, or a lone CR or LF typed into the result field), no wrapping, tab stops every ten
// average character widths, ampersands as above, clipped to the rectangle.
void DrawReportText(DrawContext& dc, const std::string& text, const FontSpec& font,
                    const Rect& rect);

// Prints the report on the default printer (or into request.outputFile): the job "FIA
// report" with its cancel dialog, the page, the end of the job; failures are reported by
// the printer object.
void PrintReport(PrinterHost& host, const ReportPage& page, const PrintRequest& request = {});

} // namespace printing

#pragma once
// The printed graph: a frame of fixed size in centimetres with a title band, a block of
// seventeen lines describing the run, and current against time in the frame's lower half,
// drawn at the printer's own resolution on the page of a print job.
//
// The geometry is a handful of small pure functions in printer dots, so each number of the
// page can be checked on its own; DrawGraphPage puts them together.
//
//   L, T, R, B      the frame (margins and frame size at the printer's dots per centimetre)
//   title line      T + (B - T) div 12, the bottom of the title band
//   middle line     (T + B) div 2; the graph area is the lower half, middle line to B
//   ticks           ten steps of (R - L) / 10 across, of (B - T) / 20 up the graph area,
//                   counted from the zero point of an axis that spans zero, otherwise from
//                   the frame's far end

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/data_point.h"
#include "core/units.h"
#include "framework/draw_context.h"
#include "framework/geometry.h"
#include "framework/print_job.h"
#include "settings/records.h"

namespace printing {

// A real number of printer dots rounded to the nearest dot, halves away from zero. Values
// further than a few hundred metres off the page are held there (a setup or a point far off
// its axis must still give a coordinate the arithmetic below cannot overflow); NaN gives 0.
int Dots(double value);

struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0; // L, T, R, B
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The frame of the page setup on a device of that resolution (dots per inch).
Frame FrameOf(const OptionsRecord& pageSetup, int dpiX, int dpiY);
int TitleLineY(const Frame& f);
int MiddleLineY(const Frame& f);

// The zero-current line's y, only when the current axis spans zero (min x max < 0).
std::optional<int> ZeroCurrentY(const Frame& f, const AxisRange& current);
// The zero-time line's x, only when the time axis spans zero.
std::optional<int> ZeroTimeX(const Frame& f, const AxisRange& time);
// round(zero + k x step) for the first k = 1, 2, ... that lies beyond `limit`: the point
// from which the ticks are counted back so that one of them falls on the zero line.
int TickBase(int zero, double step, int limit);
// The positions of the ten time ticks (x, k = 1 to 10) and current ticks (y).
std::vector<int> TimeTicks(const Frame& f, const AxisRange& time);
std::vector<int> CurrentTicks(const Frame& f, const AxisRange& current);
// Tick lengths: the time ticks are dy long, the current ticks dx.
int TickDx(const Frame& f);
int TickDy(const Frame& f);

// The description block: its left edge and the top of line i (0 to 16).
constexpr int textLineCount = 17;
int TextLeft(const Frame& f);
int TextLineY(const Frame& f, int line);

// The stored print font at the printer: the stored height read as hundredths of an inch.
FontSpec ScaledPrintFont(const LogFont& font, int dpiY);

// The PDF file the print dialog proposes for the graph: named after the data file
// ("first.fia" gives "first.pdf"), "velmora.pdf" while the data have no file name.
std::string ProposedPdfName(bool noFileName, const std::string& documentName);

// What the printout shows, as it stands when Print is pressed.
struct GraphPrintout {
    std::span<const DataPoint> points;
    ParameterRecord parameters;
    AxisRange timeAxis;
    AxisRange currentAxis;
    OptionsRecord pageSetup;  // frame, margins, print font and colours
    bool noFileName = true;   // data not yet saved under a name (after a run or New)
    std::string documentName; // the data file's name
};

// The seventeen lines of the description block, top to bottom.
std::vector<std::string> DescriptionLines(const GraphPrintout& g);

// Where a sample lands on the page: x from the time axis across the frame, y from the
// current (with the shift) up the graph area.
struct CurveMapping {
    Frame frame;
    double timeMin = 0, currentMin = 0;
    double sx = 0, sy = 0; // dots per second, dots per ampere
    double currentShift = 0;
    Point map(const DataPoint& p) const;
};
CurveMapping CurveMappingOf(const Frame& f, const AxisRange& time, const AxisRange& current,
                            double currentShift);

// The page: frame, ticks, title and description unless `curveAlone` (the print dialog's
// selection range), then the curve clipped to the graph area.
void DrawGraphPage(DrawContext& page, const GraphPrintout& g, bool curveAlone);

// One job of one page named "Velmora". False with the job's reason when it failed.
bool PrintGraphJob(PrintJob& job, const GraphPrintout& g, bool curveAlone);

} // namespace printing

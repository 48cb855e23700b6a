#pragma once
// The quantification on one printed page: what the run was (caption, date and time,
// potential, period, damping), how its peaks were found (width, cut-off, height method) and
// quantified (response, baseline, model), the calibration curve, its figures and the
// results, and the injections as far as the page holds them. Printed through the report's
// printer object: the default printer, or a PDF in the working folder without one.

#include <string>

#include "core/units.h"
#include "framework/draw_context.h"
#include "printing/report_printer.h"
#include "quantification/quantify.h"
#include "settings/records.h"

namespace quantification {

struct QuantificationPage {
    std::string caption;        // the main window's caption as shown
    ParameterRecord parameters; // the run's date, time, potential, period and damping
    OptionsRecord options;      // print font, page setup, the peak settings
    AxisRange timeAxis;
    AxisRange currentAxis;
    const Quantification* result = nullptr;
};

// The lines that describe the run and the settings, as the page prints them.
std::vector<std::string> RunLines(const QuantificationPage& page);

// Draws the page into the page setup's rectangle of the context.
void DrawQuantificationPage(DrawContext& dc, const QuantificationPage& page);

inline constexpr const char* quantificationJobTitle = "FIA quantification";

// One job, one page; failures are reported by the printer object, and returned: the
// job's words on why, or the spooler's message; empty when the page went out.
std::string PrintQuantification(printing::PrinterHost& host, const QuantificationPage& page,
                                const PrintRequest& request = {});

} // namespace quantification

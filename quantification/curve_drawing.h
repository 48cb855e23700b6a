#pragma once
// The calibration curve drawn: response against concentration, the standards as squares,
// the fitted curve as a line, each sample as a cross on the curve at the concentration
// found, the axes with their scales. A sample by standard addition has its readings as
// open squares on its own dashed line, drawn down to its x-intercept on the concentration
// axis below zero, which then reaches as far. A stored curve's standards, measured in
// another run, are grey squares, named in a legend right of the response's title. The window's
// panel and the printed page draw it with the same code, each at its own resolution.

#include "core/units.h"
#include "framework/draw_context.h"
#include "framework/geometry.h"
#include "quantification/quantify.h"

namespace quantification {

// Nice scale ends: 0 up to the first of 1, 2, 2.5, 5 or 10 times a power of ten at or
// above `largest`; with the step between its (about five) ticks.
struct Scale {
    double top = 1;
    double step = 0.2;
};
Scale NiceScale(double largest);

// Draws into `area` (device pixels) with `font` for the scale texts.
void DrawCalibrationCurve(DrawContext& dc, const Rect& area, const Quantification& q,
                          const AxisRange& currentAxis, const FontSpec& font);

} // namespace quantification

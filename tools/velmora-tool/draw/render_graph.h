#pragma once
// The graph of a stored run as the main window draws it in a client area of a given size:
// frame, zero lines, grid, axis labels and trace, in the graph options given; the strip
// beside the tool buttons is left out, the window's colour there. What velmora-tool render
// writes, and what its benchmark draws.
#include <QImage>
#include <span>

#include "core/data_point.h"
#include "core/units.h"
#include "framework/geometry.h"
#include "settings/records.h"

namespace tool {

QImage RenderGraph(Size size, const OptionsRecord& options, const ParameterRecord& parameters,
                   const AxisRange& timeAxis, const AxisRange& currentAxis,
                   std::span<const DataPoint> points);

} // namespace tool

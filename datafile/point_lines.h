#pragma once
// The plain-text form of a run's points that velmora-tool create reads: one point a line,
// "time current" in seconds and amperes, separated by spaces, tabs or commas; "#" starts a
// comment; blank lines are skipped. Numbers are read with the point as the decimal
// separator whatever the process locale.

#include <string>
#include <string_view>

#include "datafile/point_collection.h"

// Appends every point of `text` to `points`. Gives "" when the whole text was read, else the
// reason for the first line that is not a point ("line 3: expected a time and a current");
// the points before that line are appended by then.
std::string ReadPointLines(std::string_view text, PointCollection& points);

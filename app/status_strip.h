#pragma once
// Layout of the status strip and the tool buttons along the top of the main window, in
// client pixels. The frames start at -1 so their left and top lines fall just outside the
// client area; neighbouring frames and buttons overlap by one pixel so that their borders
// coincide.

#include <array>

#include "framework/geometry.h"

struct StatusFieldLayout {
    Rect frame; // the black frame around the field (no id, no text)
    int id;     // the static text control inside it
    Rect text;
    const char* toolTip; // what the field shows, for the mouse resting on it
};

struct ToolButtonLayout {
    int id;
    const char* text;
    int x;
};

constexpr Rect RectAt(int x, int y, int width, int height) {
    return Rect{x, y, x + width, y + height};
}

inline constexpr std::array<StatusFieldLayout, 6> statusFieldLayout{{
    {RectAt(-1, -1, 92, 24), 901, RectAt(10, 3, 75, 18),
     "Activity: measuring, paused, loading, saving, writing or printing"},
    {RectAt(90, -1, 81, 24), 902, RectAt(100, 3, 65, 18), "Potential of the working electrode"},
    {RectAt(170, -1, 81, 24), 903, RectAt(180, 3, 65, 18),
     "Time of the latest point, or of the point at the graph cursor"},
    {RectAt(250, -1, 81, 24), 904, RectAt(260, 3, 65, 18),
     "Current (with the current shift) of the latest point, or at the graph cursor"},
    {RectAt(330, -1, 61, 24), 905, RectAt(340, 3, 48, 18),
     "Points measured, or the number of the point at the graph cursor"},
    {RectAt(390, -1, 900, 24), 906, RectAt(400, 3, 200, 18), "Charge between the two graph marks"},
}};

// The instrument measured with ("USB potentiostat (open hardware) on /dev/ttyACM0"): a text of
// its own in the charge field's frame, right of the charge, which keeps its place.
inline constexpr StatusFieldLayout instrumentFieldLayout{
    RectAt(389, -1, 900, 24), 910, RectAt(610, 3, 400, 18),
    "The instrument measured with, and its port (Setup > Instrument...)"};

// The notice field (made with the first notice or sequence): where the instrument's name
// stands, to the frame's end. While a notice stands the instrument's name gives way to it (its
// tooltip keeps the name): a run going on unprotected matters more than which instrument
// measures. A running sequence's row and countdown stand there too.
inline constexpr Rect noticeFieldRect = RectAt(610, 3, 670, 18);

constexpr int toolButtonTop = 22;
constexpr int toolButtonWidth = 61;
constexpr int toolButtonHeight = 25;

inline constexpr std::array<ToolButtonLayout, 9> toolButtonLayout{{
    {201, "&Run", 0},
    {202, "&Pause", 60},
    {203, "&Stop", 120},
    {204, "&Meas", 180},
    {205, "&Descr", 240},
    {102, "Open", 300},
    {103, "Save", 360},
    {106, "Print", 420},
    {107, "Report", 480},
}};

#pragma once
// Where a window that stays open beside the main window goes: where the operator left it
// (kept in velmora.ini as "x,y,width,height" of its client area), or, the first time and
// when that place is on no screen any more, beside its owner, to the right of it where the
// screen has room, else to its left, so that it does not cover the owner's graph.

#include <QRect>
#include <optional>
#include <string>

class ProgramSettings;
class QWidget;

// The kept place under the key, when it is whole and lies on a screen now.
std::optional<QRect> KeptPlace(const ProgramSettings& settings, const std::string& key);
// Keeps the place under the key (false when velmora.ini could not be written).
bool KeepPlace(ProgramSettings& settings, const std::string& key, const QRect& place);
// A place of that size beside the owner's frame, on the owner's screen.
QRect PlaceBeside(const QWidget& owner, QSize size);

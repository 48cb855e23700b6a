#pragma once
// The text of a control, whatever widget shows it, in the program's single-byte texts:
// labels, buttons, one-line edits, group boxes, drop-down lists (the chosen item) and lists
// (the current item). Multi-line edits are the dialog's own business (their line ends).

#include <QWidget>
#include <string>

std::string WidgetText(const QWidget* widget);
// Gives false when the widget shows no text that could be set.
bool SetWidgetText(QWidget* widget, const std::string& text);

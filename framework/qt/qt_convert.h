#pragma once
// Conversions between the window layer's plain types and Qt's. The program's texts are
// single-byte ANSI, shown as Latin-1.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <span>
#include <string>

#include "framework/draw_context.h"
#include "framework/geometry.h"

inline QString ToQString(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters outside Latin-1 cannot be stored in the records; they become '?'.
inline std::string FromQString(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QColor ToQColor(Color c) {
    return QColor(c.red, c.green, c.blue);
}
inline Color FromQColor(const QColor& c) {
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

// Our rectangles exclude right and bottom, as QRect's width and height do.
inline QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// The window's default font (FontSpec height 0): a fixed face and size, so that the graph's
// labels sit at the same pixels on every machine. 13 pixels at 96 dpi is the old system's
// dialog font height; other devices scale it by their resolution.
constexpr int defaultFontPixels = 13;
QFont DefaultWindowFont(int dpi = 96);

// The font of a FontSpec, its height in device pixels; height 0 gives DefaultWindowFont.
QFont ToQFont(const FontSpec& wanted, int dpi = 96);

// The font the dialogs and child controls are laid out for (their positions are pixels).
QFont DialogFont();

// The old window system's cosmetic line styles, in pixels: on, off, on, off, ...
// An empty span for Solid and Null.
std::span<const int> PenStylePattern(PenStyle style);

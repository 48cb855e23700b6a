#include "framework/qt/qt_convert.h"

#include <QFontMetricsF>
#include <array>

QFont DefaultWindowFont(int dpi) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, (defaultFontPixels * dpi + 48) / 96));
    return font;
}

QFont ToQFont(const FontSpec& wanted, int dpi) {
    if (wanted.height <= 0)
        return DefaultWindowFont(dpi);
    QFont font(ToQString(wanted.face));
    font.setPixelSize(wanted.height);
    if (wanted.cellHeight) {
        // Qt's pixel size is the em; the cell of this face is larger by its ascent, descent
        // and leading (Times New Roman: 1.107 em), so the em is scaled to fill the cell.
        const qreal cell = QFontMetricsF(font).height();
        if (cell > 0)
            font.setPixelSize(std::max(1, qRound(wanted.height * wanted.height / cell)));
    }
    // The stored weights (100..900, 400 normal, 700 bold) are Qt 6's own scale.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(wanted.weight, 100, 900)));
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    font.setStrikeOut(wanted.strikeOut);
    return font;
}

QFont DialogFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    return font;
}

std::span<const int> PenStylePattern(PenStyle style) {
    // The display driver's patterns: dash 18 on 6 off, dot 3 on 3 off, and their mixtures,
    // each 24 pixels long except the dot.
    static constexpr std::array<int, 2> dash{18, 6};
    static constexpr std::array<int, 2> dot{3, 3};
    static constexpr std::array<int, 4> dashDot{9, 6, 3, 6};
    static constexpr std::array<int, 6> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PenStyle::Dash:
        return dash;
    case PenStyle::Dot:
        return dot;
    case PenStyle::DashDot:
        return dashDot;
    case PenStyle::DashDotDot:
        return dashDotDot;
    case PenStyle::Solid:
    case PenStyle::Null:
        break;
    }
    return {};
}

/*
 * Draws through a QPainter that the caller has opened. One-pixel lines take one of two paths,
 * chosen by screenPixels(): on coarse devices they are rasterised here and set as points, on finer
 * ones QPainter strokes them with the dashes scaled up. Pen, brush, font and colours are kept in
 * the context and given to the painter just before each drawing, so the painter's own settings do
 * not matter beforehand and are mostly left changed. The clip, in contrast, lives in the painter
 * alone.
 */
#include "framework/qt/painter_draw_context.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <array>
#include <cstdlib>

#include "framework/qt/line_raster.h"
#include "framework/qt/qt_convert.h"

namespace {
constexpr int screenResolutionLimit = 150; // dpi up to which single pixels show
}

// The painter is used in place, not copied, so it must outlive the context.
PainterDrawContext::PainterDrawContext(QPainter& painter) : painter_(painter) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

Size PainterDrawContext::deviceSize() const {
    const QPaintDevice* d = painter_.device();
    // Without a device the size is empty and the resolution counts as 96 dpi, so one-pixel lines
    // take the point path and set nothing.
    return d ? Size{d->width(), d->height()} : Size{};
}
int PainterDrawContext::dpiX() const {
    return painter_.device() ? painter_.device()->logicalDpiX() : 96;
}
int PainterDrawContext::dpiY() const {
    return painter_.device() ? painter_.device()->logicalDpiY() : 96;
}

void PainterDrawContext::setPen(PenStyle style, int width, Color color) {
    penStyle_ = style;
    penWidth_ = std::max(1, width);
    penColor_ = color;
    patternPos_ = 0;
}

void PainterDrawContext::setBrush(Color color) {
    brushNull_ = false;
    brush_ = color;
}

QFont PainterDrawContext::font() const {
    return ToQFont(font_, dpiY());
}

// The pen of a line; styled pens are one pixel wide, their pattern scaled from the screen's
// 96 dpi to the device, and flat-ended so that dashes keep their lengths.
QPen PainterDrawContext::linePen(bool styled) const {
    QPen pen(ToQColor(penColor_));
    pen.setWidth(penWidth_);
    // Wide pens return before the dash pattern is looked at, so they draw solid in every style.
    if (penWidth_ > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }
    pen.setCapStyle(Qt::FlatCap);
    const auto pattern = PenStylePattern(penStyle_);
    if (styled && !pattern.empty()) {
        // Qt measures dashes in pen widths, which are single device pixels here. At 300 dpi the
        // scale is 3.125, so a run of 8 becomes 25 pixels; below 96 dpi the runs keep their
        // length.
        const qreal scale = std::max(1.0, dpiX() / 96.0);
        QList<qreal> dashes;
        for (int len : pattern)
            dashes.push_back(len * scale);
        pen.setDashPattern(dashes);
    }
    return pen;
}

void PainterDrawContext::lineTo(int x, int y) {
    const Point from = position_;
    position_ = {x, y};
    if (penStyle_ == PenStyle::Null)
        return;
    if (screenPixels()) {
        thinLine(from, position_);
        return;
    }
    const QLineF line(from.x, from.y, x, y);
    // Styled lines are drawn in opaque mode: the gaps take the background colour.
    if (!PenStylePattern(penStyle_).empty() && penWidth_ == 1) {
        // A solid line in the background colour goes down first and the dashes on top of it; the
        // other order would wipe out the dashes.
        QPen gaps(ToQColor(background_), 1);
        gaps.setCapStyle(Qt::FlatCap);
        painter_.setPen(gaps);
        painter_.drawLine(line);
    }
    painter_.setPen(linePen(true));
    painter_.drawLine(line);
}

bool PainterDrawContext::screenPixels() const {
    // A 96 dpi screen sets points, a 600 dpi printer gets strokes. A pen wider than one pixel is
    // left to QPainter at either resolution.
    return penWidth_ == 1 && dpiX() <= screenResolutionLimit;
}

void PainterDrawContext::polylineTo(const Point* points, std::size_t n) {
    if (n == 0)
        return;
    // The plain solid pen alone has the one-call path below; the others go through the base class.
    if (penStyle_ != PenStyle::Solid || penWidth_ != 1) {
        DrawContext::polylineTo(points, n);
        return;
    }
    // Saved before position_ moves on to the last point, since the first line starts at the old
    // position.
    const Point start = position_;
    position_ = points[n - 1];
    if (screenPixels()) {
        // Every line's pixels without its end pixel, as thinLine sets them, in one call.
        QList<QPoint> ink;
        const Size s = deviceSize();
        Point from = start;
        for (std::size_t i = 0; i < n; ++i) {
            // Bounded by the device only; the painter applies its clip when the points are drawn.
            // As each line leaves out its end, a corner is set by the line that starts there, and
            // the last point of the polyline stays unset.
            RasteriseLine(from, points[i], {0, 0, s.width, s.height},
                          [&](int px, int py, std::int64_t) { ink.push_back(QPoint(px, py)); });
            from = points[i];
        }
        painter_.setPen(QPen(ToQColor(penColor_), 1));
        painter_.drawPoints(ink.constData(), static_cast<int>(ink.size()));
        return;
    }
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(n) + 1);
    // The polygon needs the old position as its first point, hence the n + 1 reserved above.
    line << QPointF(start.x, start.y);
    for (std::size_t i = 0; i < n; ++i)
        line << QPointF(points[i].x, points[i].y);
    painter_.setPen(linePen(true));
    painter_.drawPolyline(line);
}

// At screen resolution the line's pixels are exactly those of the image context.
void PainterDrawContext::thinLine(Point from, Point to) {
    const auto pattern = PenStylePattern(penStyle_);
    int period = 0;
    // One flag for each pixel of the pattern's period, true in its even runs, so the runs may add
    // up to 24 at most. Runs of 6 and 2 give six true flags and then two false ones.
    std::array<bool, 24> on{};
    for (std::size_t run = 0; run < pattern.size(); ++run)
        for (int j = 0; j < pattern[run]; ++j)
            on[period++] = run % 2 == 0;
    QList<QPoint> ink, gaps;
    const Size s = deviceSize();
    const int start = patternPos_;
    const std::int64_t steps =
        RasteriseLine(from, to, {0, 0, s.width, s.height}, [&](int px, int py, std::int64_t i) {
            // A solid pen has no pattern and a period of 0; testing that first keeps the remainder
            // from dividing by zero.
            if (period == 0 || on[(start + i) % period])
                ink.push_back(QPoint(px, py));
            else
                gaps.push_back(QPoint(px, py));
        });
    // Moves on by the full length of the line, including pixels outside the device, so the next
    // line continues the pattern where this one really ended.
    if (period > 0)
        patternPos_ = static_cast<int>((start + steps) % period);
    painter_.setPen(QPen(ToQColor(penColor_), 1));
    painter_.drawPoints(ink.constData(), static_cast<int>(ink.size()));
    if (!gaps.isEmpty()) {
        painter_.setPen(QPen(ToQColor(background_), 1));
        painter_.drawPoints(gaps.constData(), static_cast<int>(gaps.size()));
    }
}

void PainterDrawContext::rectangle(const Rect& r) {
    const QRect q = ToQRect(r).normalized();
    if (penStyle_ == PenStyle::Null) {
        // Leaves out the last column and row, as the image context does without an outline.
        if (!brushNull_)
            painter_.fillRect(q.adjusted(0, 0, -1, -1), ToQColor(brush_));
        return;
    }
    if (!brushNull_)
        painter_.fillRect(q, ToQColor(brush_));
    // The outline is asked for without dashes, so it is solid in every pen style. The join and cap
    // set next replace those of linePen, which would round the corners of a wide outline.
    QPen pen = linePen(false);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    painter_.setPen(pen);
    // The inside is already filled; a brush still set on the painter would make drawRect fill it
    // once more.
    painter_.setBrush(Qt::NoBrush);
    // The outline's pixels are the rectangle's outermost ones, right and bottom exclusive.
    painter_.drawRect(QRectF(q.left() + 0.5, q.top() + 0.5, q.width() - 1, q.height() - 1));
}

void PainterDrawContext::fillRect(const Rect& r, Color color) {
    painter_.fillRect(ToQRect(r).normalized(), ToQColor(color));
}

void PainterDrawContext::invertRect(const Rect& r) {
    const QRect q = ToQRect(r).normalized();
    QPaintEngine* engine = painter_.paintEngine();
    // Exclusive or with white flips each colour bit, and save and restore keep that mode away from
    // later drawing. An engine without raster operations cannot combine with what lies beneath, so
    // the area is covered with the inverse of the background colour instead: black for a white
    // background.
    if (engine && engine->hasFeature(QPaintEngine::RasterOpModes)) {
        painter_.save();
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter_.fillRect(q, Qt::white);
        painter_.restore();
    } else {
        painter_.fillRect(
            q, QColor(255 - background_.red, 255 - background_.green, 255 - background_.blue));
    }
}

void PainterDrawContext::textOut(int x, int y, const std::string& text) {
    const QFont f = font();
    painter_.setFont(f);
    painter_.setPen(ToQColor(textColor_));
    // Moves from the top of the text to its baseline, with metrics taken for this device so that
    // the ascent fits its resolution.
    painter_.drawText(QPointF(x, y + QFontMetrics(f, painter_.device()).ascent()), ToQString(text));
}

void PainterDrawContext::opaqueTextBox(const Rect& r, const std::string& text, TextAlign align) {
    const QRect box = ToQRect(r).normalized();
    painter_.fillRect(box, ToQColor(background_));
    painter_.save();
    // Narrows a clip that is already on, so the text stays inside both; with none on, the box
    // alone becomes the clip. The restore below brings the former state back.
    painter_.setClipRect(box, painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter_.setFont(font());
    painter_.setPen(ToQColor(textColor_));
    const int h = align == TextAlign::Left    ? Qt::AlignLeft
                  : align == TextAlign::Right ? Qt::AlignRight
                                              : Qt::AlignHCenter;
    painter_.drawText(box, h | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(text));
    painter_.restore();
}

Size PainterDrawContext::textExtent(const std::string& text) const {
    const QFontMetrics metrics(font(), painter_.device());
    return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

void PainterDrawContext::setClip(const Rect& r) {
    const Size s = deviceSize();
    // Replaces the clip set before rather than narrowing it, and keeps the new one within the
    // device.
    painter_.setClipRect(ToQRect(r).normalized() & QRect(0, 0, s.width, s.height));
}

void PainterDrawContext::clearClip() {
    // Switching clipping off also makes hasClipping() false, which opaqueTextBox relies on to
    // choose how it clips.
    painter_.setClipping(false);
}

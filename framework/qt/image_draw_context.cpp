/*
 * Draws into a caller's 32-bit image along two paths. One-pixel lines, fills and inversions write
 * pixel values into its rows, while wider lines, wide outlines and text open a QPainter on the
 * image for the one call. Either way the output is limited to bounds(), which the pixel lines keep
 * as a copy in lineBounds_; setClip, clearClip and a replaced image mark that copy stale, and
 * refreshPixels renews it. The private helpers leave the touched callback to the public methods,
 * which run it through changed().
 */
#include "framework/qt/image_draw_context.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/qt/line_raster.h"
#include "framework/qt/qt_convert.h"
#include "framework/qt/solid_polyline.h"

namespace {

// The three formats share one 32-bit layout, so a value from Pixel() can be stored in each of
// them. With alpha at 255 the premultiplied and the plain form of a colour are the same.
bool IsRgb32(QImage::Format f) {
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

// An opaque pixel of the 32-bit formats (0xAARRGGBB).
std::uint32_t Pixel(Color c) {
    // Red 255, green 128, blue 0 gives 0xFFFF8000.
    return 0xFF000000u | (std::uint32_t(c.red) << 16) | (std::uint32_t(c.green) << 8) | c.blue;
}

Rect Intersect(const Rect& a, const Rect& b) {
    // Rectangles that do not meet come out inside out here: 0..10 with 20..30 gives left 20 and
    // right 10. The two tests below pull the far edge back to the near one, so the result has
    // width 0 and loops over it do not run.
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Swaps edges given in the wrong order, so callers may name any two opposite corners and the loops
// can still count upwards from left and top.
Rect Normalised(Rect r) {
    if (r.right < r.left)
        std::swap(r.left, r.right);
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
    return r;
}

} // namespace

ImageDrawContext::ImageDrawContext(QImage& image, std::function<void()> touched)
    : image_(image), touched_(std::move(touched)) {
    // image_ is a reference, so the conversion replaces the caller's own image. A null image stays
    // null.
    if (!image_.isNull() && !IsRgb32(image_.format()))
        image_ = image_.convertToFormat(QImage::Format_RGB32);
}

ImageDrawContext::~ImageDrawContext() = default;

QImage ImageDrawContext::makeImage(Size size, int dpi, Color fill) {
    QImage image(std::max(0, size.width), std::max(0, size.height), QImage::Format_RGB32);
    // The image stores whole dots per metre: 96 dpi gives 3779.5, kept as 3780. dpiX and dpiY
    // round on the way back, 3780 * 0.0254 = 96.01, so they answer 96 again.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(ToQColor(fill));
    return image;
}

Size ImageDrawContext::deviceSize() const {
    return {image_.width(), image_.height()};
}
int ImageDrawContext::dpiX() const {
    return static_cast<int>(std::lround(image_.dotsPerMeterX() * 0.0254));
}
int ImageDrawContext::dpiY() const {
    return static_cast<int>(std::lround(image_.dotsPerMeterY() * 0.0254));
}

void ImageDrawContext::setPen(PenStyle style, int width, Color color) {
    penStyle_ = style;
    penWidth_ = std::max(1, width);
    penColor_ = color;
    pattern_ = PenStylePattern(style);
    // A new pen begins its pattern at the first "on" run, even in the middle of a polyline.
    patternPos_ = 0;
}

void ImageDrawContext::setBrush(Color color) {
    brushNull_ = false;
    brush_ = color;
}

void ImageDrawContext::setClip(const Rect& r) {
    clipped_ = true;
    clip_ = Normalised(r);
    // Only the line code uses the kept bounds; fills and text call bounds() afresh.
    lineBoundsValid_ = false;
}

Rect ImageDrawContext::bounds() const {
    const Rect device{0, 0, image_.width(), image_.height()};
    return clipped_ ? Intersect(device, clip_) : device;
}

void ImageDrawContext::moveTo(int x, int y) {
    position_ = {x, y};
    // Only moveTo and setPen restart the pattern. lineTo carries it on, so dashes run round the
    // corners of a polyline.
    patternPos_ = 0;
}

void ImageDrawContext::lineTo(int x, int y) {
    const Point from = position_;
    // The position moves even when the null pen draws nothing, because the next line starts from
    // here.
    position_ = {x, y};
    if (penStyle_ == PenStyle::Null)
        return;
    // A QPainter cannot paint on a null image, so the wide path is guarded here; thinLine finds
    // out through refreshPixels.
    if (penWidth_ > 1) {
        if (!image_.isNull())
            wideLine(from, position_);
    } else {
        thinLine(from, position_, patternPos_);
    }
    changed();
}

void ImageDrawContext::polylineTo(const Point* points, std::size_t n) {
    if (n == 0)
        return;
    // refreshPixels stands last on purpose: when the test lets the fast path through, pixels_,
    // stride_ and lineBounds_ have just been brought up to date for it.
    if (penStyle_ == PenStyle::Null || penWidth_ > 1 || !pattern_.empty() || !refreshPixels()) {
        DrawContext::polylineTo(points, n);
        return;
    }
    {
        // The line object lives in a block of its own so that its last run is in the image before
        // changed() tells the owner.
        SolidPolyline line(reinterpret_cast<std::uint32_t*>(pixels_), stride_, Pixel(penColor_),
                           lineBounds_);
        Point from = position_;
        for (std::size_t i = 0; i < n; ++i) {
            line.Line(from, points[i]);
            from = points[i];
        }
        position_ = from;
    } // the last run is filled here
    changed();
}

// Takes the image's pixels and size again only when the image was replaced or shared since the
// last line: asking for them detaches the image, which costs more than a short segment of a
// trace.
bool ImageDrawContext::refreshPixels() {
    // constBits() looks at the address without detaching. The size is compared too, since a new
    // image may lie at the old address, and an image shared with a copy must be detached before it
    // is written, or the copy would change with it.
    if (image_.constBits() != pixels_ || !image_.isDetached() ||
        image_.width() != pixelsSize_.width || image_.height() != pixelsSize_.height) {
        pixels_ = image_.isNull() ? nullptr : image_.bits();
        // Counted in pixels, not bytes, because the line code steps through 32-bit values.
        stride_ = image_.bytesPerLine() / 4;
        pixelsSize_ = {image_.width(), image_.height()};
        lineBoundsValid_ = false;
    }
    if (!lineBoundsValid_) {
        lineBounds_ = bounds();
        lineBoundsValid_ = true;
    }
    return pixels_ != nullptr;
}

// One-pixel lines, plain or styled; each pixel of a styled line takes the pen colour in the
// pattern's "on" runs and the background colour in its gaps, counted from the start of the
// polyline.
void ImageDrawContext::thinLine(Point from, Point to, int& patternPos) {
    if (!refreshPixels())
        return;
    std::uint32_t* const base = reinterpret_cast<std::uint32_t*>(pixels_);
    const std::ptrdiff_t stride = stride_;
    if (pattern_.empty()) {
        FillLineSpan(ClipLine(from, to, lineBounds_), base, stride, Pixel(penColor_));
        return;
    }
    styledLine(from, to, patternPos, pattern_, base, stride);
}

void ImageDrawContext::styledLine(Point from, Point to, int& patternPos,
                                  std::span<const int> pattern, std::uint32_t* base,
                                  std::ptrdiff_t stride) {
    // One entry for each pixel of the pattern's period, so the run lengths of a pattern may add up
    // to 24 at most. Even runs take the pen colour, odd ones the background.
    std::uint32_t colours[24];
    int period = 0;
    for (std::size_t run = 0; run < pattern.size(); ++run)
        for (int j = 0; j < pattern[run]; ++j)
            colours[period++] = Pixel(run % 2 == 0 ? penColor_ : background_);
    const int start = patternPos;
    const std::int64_t steps =
        RasteriseLine(from, to, lineBounds_, [&](int x, int y, std::int64_t i) {
            base[y * stride + x] = colours[(start + i) % period];
        });
    // steps counts the whole line, hidden pixels included, so clipping does not shift the dashes.
    // With a period of 8, a line of 10 steps begun at 5 leaves the next one to begin at 15 % 8 =
    // 7.
    patternPos = static_cast<int>((start + steps) % period);
}

// Pens wider than one pixel draw solid, with round ends, as the old system drew them.
void ImageDrawContext::wideLine(Point from, Point to) {
    QPainter painter(&image_);
    const Rect b = bounds();
    // The painter knows nothing of clip_, so the clip is handed to it each time.
    painter.setClipRect(ToQRect(b));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(
        QPen(ToQColor(penColor_), penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(from.x, from.y, to.x, to.y);
}

void ImageDrawContext::fill(const Rect& r, Color color) {
    // Takes a rectangle in any corner order. A null image has empty bounds and returns below,
    // before a row is asked for.
    const Rect c = Intersect(Normalised(r), bounds());
    if (c.width() <= 0 || c.height() <= 0)
        return;
    const std::uint32_t ink = Pixel(color);
    for (int y = c.top; y < c.bottom; ++y) {
        // scanLine detaches a shared image before giving the row, so copies of it keep their
        // pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
        std::fill(row + c.left, row + c.right, ink);
    }
}

void ImageDrawContext::rectangle(const Rect& rect) {
    if (image_.isNull())
        return;
    const Rect r = Normalised(rect);
    if (penStyle_ == PenStyle::Null) {
        // Without an outline the fill leaves out the last column and row, as the old
        // system's Rectangle does.
        if (!brushNull_)
            fill({r.left, r.top, r.right - 1, r.bottom - 1}, brush_);
        changed();
        return;
    }
    if (penWidth_ > 1) {
        if (!brushNull_)
            fill(r, brush_);
        QPainter painter(&image_);
        painter.setClipRect(ToQRect(bounds()));
        painter.setPen(
            QPen(ToQColor(penColor_), penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The path runs through the centres of the outermost pixels: for 10..20 from 10.5 to 19.5.
        // A pen 3 wide therefore covers pixels 9 to 11 on the left, one of them outside the
        // rectangle.
        painter.drawRect(QRectF(r.left + 0.5, r.top + 0.5, r.width() - 1, r.height() - 1));
        changed();
        return;
    }
    // The one-pixel outline sets the border itself, so the brush needs only the inside: 11..19 for
    // a rectangle 10..20.
    if (!brushNull_)
        fill({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, brush_);
    // The outline runs round the inside of the rectangle; each side leaves its end pixel to
    // the next, so the four sides close the loop exactly.
    const Point corners[] = {{r.left, r.top},
                             {r.right - 1, r.top},
                             {r.right - 1, r.bottom - 1},
                             {r.left, r.bottom - 1},
                             {r.left, r.top}};
    // The outline counts its pattern from the top left corner in a variable of its own, leaving
    // patternPos_ to the polyline in progress.
    int pos = 0;
    for (int i = 0; i < 4; ++i)
        thinLine(corners[i], corners[i + 1], pos);
    if (r.width() == 1 && r.height() == 1)
        fill(r, penColor_); // a one-pixel rectangle: all four sides have zero length
    changed();
}

void ImageDrawContext::fillRect(const Rect& r, Color color) {
    fill(r, color);
    changed();
}

void ImageDrawContext::invertRect(const Rect& rect) {
    const Rect c = Intersect(Normalised(rect), bounds());
    for (int y = c.top; y < c.bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
        // Flips the colour bits and leaves alpha alone; inverting the same area again restores it
        // exactly.
        for (int x = c.left; x < c.right; ++x)
            row[x] ^= 0x00FFFFFFu;
    }
    changed();
}

void ImageDrawContext::textOut(int x, int y, const std::string& text) {
    if (image_.isNull())
        return;
    QPainter painter(&image_);
    painter.setClipRect(ToQRect(bounds()));
    const QFont font = ToQFont(font_, dpiY());
    painter.setFont(font);
    painter.setPen(ToQColor(textColor_));
    // y is the top of the text, but drawText wants the baseline: y 100 with an ascent of 12 draws
    // at 112.
    painter.drawText(QPointF(x, y + QFontMetrics(font).ascent()), ToQString(text));
    changed();
}

void ImageDrawContext::opaqueTextBox(const Rect& rect, const std::string& text, TextAlign align) {
    if (image_.isNull())
        return;
    const Rect box = Normalised(rect);
    fill(box, background_);
    // The text is aligned in the whole box and only clipped to its visible part, so a partly
    // hidden box does not move its text.
    const Rect c = Intersect(box, bounds());
    if (c.width() > 0 && c.height() > 0) {
        QPainter painter(&image_);
        painter.setClipRect(ToQRect(c));
        painter.setFont(ToQFont(font_, dpiY()));
        painter.setPen(ToQColor(textColor_));
        const int h = align == TextAlign::Left    ? Qt::AlignLeft
                      : align == TextAlign::Right ? Qt::AlignRight
                                                  : Qt::AlignHCenter;
        painter.drawText(ToQRect(box), h | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(text));
    }
    changed();
}

Size ImageDrawContext::textExtent(const std::string& text) const {
    // The same font as in textOut and opaqueTextBox, so measured and drawn text agree.
    const QFontMetrics metrics(ToQFont(font_, dpiY()));
    return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

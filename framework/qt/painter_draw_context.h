#pragma once
// A drawing context over a QPainter that is active on any paint device: a QPrinter for
// paper or PDF, a QPdfWriter, an image. Coordinates are the device's own pixels, fonts are
// sized in them, and the default font and the line-style patterns are scaled by the device's
// resolution so that a page looks like the screen. Inverted strips are exact raster
// operations where the device has them and filled strips in the inverted background colour
// where it has not (PDF and printers).
//
// On devices of screen resolution (up to 150 dpi), where single pixels show, one-pixel
// lines are the image context's own pixels (end pixel not set, styles counted per pixel from
// the start of the line); at printer resolution a line is a vector from end to end.

#include <QPainter>

#include "framework/draw_context.h"

class PainterDrawContext : public DrawContext {
public:
    // `painter` must be active and outlive the context.
    explicit PainterDrawContext(QPainter& painter);

    Size deviceSize() const override;
    int dpiX() const override;
    int dpiY() const override;

    void setPen(PenStyle style, int width, Color color) override;
    void setBrush(Color color) override;
    void setNullBrush() override { brushNull_ = true; }
    void setFont(const FontSpec& font) override { font_ = font; }
    void setTextColor(Color color) override { textColor_ = color; }
    void setBackgroundColor(Color color) override { background_ = color; }

    void moveTo(int x, int y) override {
        position_ = {x, y};
        patternPos_ = 0;
    }
    void lineTo(int x, int y) override;
    // A solid one-pixel pen (the curve's) draws the whole polyline in one call: at screen
    // resolution its pixels in one drawPoints, at printer resolution one path (one
    // "m l l ... S" in a PDF rather than a path per segment) with the same vertices as the
    // lines one by one. Styled pens restart their pattern at every line and wide pens have
    // round ends, so those draw line by line.
    void polylineTo(const Point* points, std::size_t n) override;
    Point penPosition() const override { return position_; }
    void rectangle(const Rect& r) override;
    void fillRect(const Rect& r, Color color) override;
    void invertRect(const Rect& r) override;

    void textOut(int x, int y, const std::string& text) override;
    void opaqueTextBox(const Rect& box, const std::string& text, TextAlign align) override;
    Size textExtent(const std::string& text) const override;

    void setClip(const Rect& r) override;
    void clearClip() override;

private:
    QPen linePen(bool styled) const;
    void thinLine(Point from, Point to);
    bool screenPixels() const;
    QFont font() const;

    QPainter& painter_;
    PenStyle penStyle_ = PenStyle::Solid;
    int penWidth_ = 1;
    Color penColor_ = colors::black;
    bool brushNull_ = false;
    Color brush_ = colors::white;
    FontSpec font_;
    Color textColor_ = colors::black;
    Color background_ = colors::white;
    Point position_;
    int patternPos_ = 0; // where a styled polyline is in its pattern
};

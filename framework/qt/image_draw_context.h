#pragma once
// A drawing context over a QImage: the window's backing image, velmora-tool's rendered
// graphs and the pixel tests all draw through it, so they agree pixel for pixel.
//
// One-pixel lines, rectangles, fills and inversions are drawn straight into the image's
// pixels by our own code: that keeps the old window system's line rule (the end pixel is not
// set), its styled lines (gaps filled with the background colour, as it drew them in opaque
// mode) and exact inversions, and it is fast enough to redraw a full 16300-point trace on
// every paint (polylineTo draws a whole trace in one pass). Text and lines wider than one pixel go
// through QPainter.
//
// The context keeps a reference to the image and looks at its size and pixels at every call,
// so the owner may replace the image (a window that was resized) while a context is alive.

#include <QImage>
#include <cstdint>
#include <functional>
#include <span>

#include "framework/draw_context.h"

class ImageDrawContext : public DrawContext {
public:
    // `image` must outlive the context; it is converted to Format_RGB32 unless it already is
    // a 32-bit RGB format. `touched`, when given, is called after every drawing (the window
    // uses it to schedule showing the image).
    explicit ImageDrawContext(QImage& image, std::function<void()> touched = {});
    ~ImageDrawContext() override;

    // A white RGB32 image of that size with its resolution set, ready to draw on.
    static QImage makeImage(Size size, int dpi = 96, Color fill = colors::white);

    Size deviceSize() const override;
    int dpiX() const override;
    int dpiY() const override;

    void setPen(PenStyle style, int width, Color color) override;
    void setBrush(Color color) override;
    void setNullBrush() override { brushNull_ = true; }
    void setFont(const FontSpec& font) override { font_ = font; }
    void setTextColor(Color color) override { textColor_ = color; }
    void setBackgroundColor(Color color) override { background_ = color; }

    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    // A solid one-pixel pen draws the whole polyline in one pass (see solid_polyline.h);
    // other pens draw it line by line.
    void polylineTo(const Point* points, std::size_t n) override;
    Point penPosition() const override { return position_; }
    void rectangle(const Rect& r) override;
    void fillRect(const Rect& r, Color color) override;
    void invertRect(const Rect& r) override;

    void textOut(int x, int y, const std::string& text) override;
    void opaqueTextBox(const Rect& box, const std::string& text, TextAlign align) override;
    Size textExtent(const std::string& text) const override;

    void setClip(const Rect& r) override;
    void clearClip() override {
        clipped_ = false;
        lineBoundsValid_ = false;
    }

private:
    Rect bounds() const; // the clip intersected with the image
    bool refreshPixels();
    void thinLine(Point from, Point to, int& patternPos);
    void styledLine(Point from, Point to, int& patternPos, std::span<const int> pattern,
                    std::uint32_t* base, std::ptrdiff_t stride);
    void fill(const Rect& r, Color color);
    void wideLine(Point from, Point to);
    void changed() const {
        if (touched_)
            touched_();
    }

    QImage& image_;
    std::function<void()> touched_;
    PenStyle penStyle_ = PenStyle::Solid;
    int penWidth_ = 1;
    Color penColor_ = colors::black;
    bool brushNull_ = false;
    Color brush_ = colors::white;
    FontSpec font_;
    Color textColor_ = colors::black;
    Color background_ = colors::white;
    Point position_;
    int patternPos_ = 0;      // where a styled polyline is in its pattern
    uchar* pixels_ = nullptr; // the image's pixels as last taken
    std::ptrdiff_t stride_ = 0;
    Size pixelsSize_;
    Rect lineBounds_; // bounds() for lines, kept while neither clip nor image change
    bool lineBoundsValid_ = false;
    std::span<const int> pattern_; // the pen's line style
    bool clipped_ = false;
    Rect clip_;
};

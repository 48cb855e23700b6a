#pragma once
// A drawing context: what the program draws with, on the window, on an image in a test, or
// on a printer page. The rules are those of the old window system, which the graph's pixel
// positions depend on:
//  - LineTo draws from the pen position to (x, y) without setting the end pixel, and leaves
//    the pen at (x, y);
//  - Rectangle outlines with the current pen and fills with the current brush; right and
//    bottom are exclusive;
//  - a text is drawn in the current font and text colour; an opaque text box fills its cell
//    with the background colour first;
//  - InvertRect inverts every pixel of the rectangle exactly (drawing it twice restores it).

#include <cstddef>
#include <memory>
#include <string>

#include "framework/geometry.h"

// Pen styles by their stored numbers (the graph setup stores the grid's style as a number).
enum class PenStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5 };

struct FontSpec {
    std::string face = "Liberation Serif";
    int height = 0; // character height in device pixels; 0 = the window's default font
    // The height is the character cell (ascent + descent, the leading included) rather than
    // the character height: the font is then as large as fills that cell. A positive stored
    // printer font height has always meant the cell.
    bool cellHeight = false;
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

enum class TextAlign { Left, Right, Center };

class DrawContext {
public:
    virtual ~DrawContext() = default;

    // Device size in pixels and resolution in dots per inch.
    virtual Size deviceSize() const = 0;
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;

    virtual void setPen(PenStyle style, int width, Color color) = 0;
    virtual void setBrush(Color color) = 0;
    virtual void setNullBrush() = 0;
    virtual void setFont(const FontSpec& font) = 0;
    virtual void setTextColor(Color color) = 0;
    // Fills the gaps of dotted and dashed lines and the cells of opaque texts.
    virtual void setBackgroundColor(Color color) = 0;

    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;
    // lineTo to each of the n points in turn: a whole trace in one call, which a context may
    // draw faster than point by point, with the same pixels.
    virtual void polylineTo(const Point* points, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            lineTo(points[i].x, points[i].y);
    }
    virtual Point penPosition() const = 0;
    virtual void rectangle(const Rect& r) = 0;
    virtual void fillRect(const Rect& r, Color color) = 0;
    virtual void invertRect(const Rect& r) = 0;

    // Text with its top-left corner at (x, y); transparent background.
    virtual void textOut(int x, int y, const std::string& text) = 0;
    // Text in the box, aligned, vertically centred, the box filled with the background
    // colour first.
    virtual void opaqueTextBox(const Rect& box, const std::string& text, TextAlign align) = 0;
    virtual Size textExtent(const std::string& text) const = 0;

    // Clips every later drawing to r (intersected with the device); clearClip removes it.
    virtual void setClip(const Rect& r) = 0;
    virtual void clearClip() = 0;
};

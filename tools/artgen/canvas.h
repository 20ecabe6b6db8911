// A cairo drawing surface with the few helpers the artwork is made of.
#pragma once

#include <cairo.h>
#include <string>

#include "tools/artgen/png_writer.h"

namespace artgen {

struct Colour {
    int r, g, b;
    double a = 1.0;
};

enum class Align { Left, Centre, Right };

// Rectangle in pixels: left, top, right, bottom (right and bottom exclusive).
struct Box {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void setColour(const Colour& c);
    void fill(const Box& box, const Colour& c);
    // Vertical gradient over a box, from the top colour to the bottom colour.
    void fillGradient(const Box& box, const Colour& top, const Colour& bottom);
    // One-pixel lines on whole pixel rows and columns, so they stay crisp.
    void hLine(int x0, int x1, int y, const Colour& c);
    void vLine(int x, int y0, int y1, const Colour& c);
    void roundedRectPath(double x, double y, double w, double h, double radius);
    // Copies a part of another canvas to (x, y) on this one.
    void copyFrom(const Canvas& source, const Box& from, int x, int y);

    // Text placed by its baseline; returns the advance width in pixels.
    double text(cairo_font_face_t* face, double size, double x, double baseline,
                const std::string& utf8, const Colour& c, Align align = Align::Left);
    double textWidth(cairo_font_face_t* face, double size, const std::string& utf8);

    RgbaImage image() const { return imageFromSurface(surface_); }

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace artgen

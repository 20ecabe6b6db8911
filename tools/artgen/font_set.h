// The DejaVu faces the artwork is drawn with, found through fontconfig and
// opened with FreeType so that every run uses the very same font files.
#pragma once

#include <cairo.h>
#include <string>

namespace artgen {

class FontSet {
public:
    FontSet() = default;
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Opens DejaVu Sans Book and Bold; false with a message when either is missing.
    bool load(std::string* error);

    cairo_font_face_t* regular() const { return regular_; }
    cairo_font_face_t* bold() const { return bold_; }

private:
    cairo_font_face_t* open(const char* family, const char* style, std::string* error);

    void* library_ = nullptr;  // FT_Library, kept opaque to spare users the FreeType headers
    cairo_font_face_t* regular_ = nullptr;
    cairo_font_face_t* bold_ = nullptr;
};

// Rendering options shared by every picture and atlas: grey anti-aliasing,
// light hinting and whole-pixel advances, so glyphs land on the pixel grid.
void applyTextOptions(cairo_t* cr);

}  // namespace artgen

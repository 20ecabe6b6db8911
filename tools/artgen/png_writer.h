// Writes 8-bit RGBA PNG files with no time stamp, so reruns give identical bytes.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

// Straight (not premultiplied) RGBA pixels, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
};

// Converts a cairo ARGB32 surface (premultiplied) to straight RGBA.
RgbaImage imageFromSurface(cairo_surface_t* surface);

bool writePng(const std::string& path, const RgbaImage& image, std::string* error);

}  // namespace artgen

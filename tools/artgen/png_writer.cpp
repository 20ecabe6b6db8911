// PNG output through libpng: straight alpha, maximum compression, no tIME chunk.
#include "tools/artgen/png_writer.h"

#include <png.h>

#include <cstdio>

namespace artgen {

// Reads each pixel as one native 32-bit word with alpha in the top byte, which is how cairo stores
// ARGB32. Channels are un-premultiplied with rounding, so red 100 at alpha 200 gives (25500 + 100)
// / 200 = 128.
RgbaImage imageFromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    RgbaImage image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        // The stride can exceed width * 4, so each row starts at y * stride.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned rgb[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            uint8_t* out = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // Undo the premultiplication with rounding; transparent pixels stay black.
                out[c] = a == 0 ? 0 : static_cast<uint8_t>((rgb[c] * 255 + a / 2) / a);
            }
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return image;
}

// Writes an 8-bit RGBA, non-interlaced PNG at compression level 9, one row at a time from
// image.pixels. The caller must supply width * height * 4 bytes.
bool writePng(const std::string& path, const RgbaImage& image, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // When libpng fails in a later call, it jumps back here with setjmp returning nonzero, so this
    // one branch also frees the structures and closes the file on those failures.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        *error = "libpng failed on " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, &image.pixels[static_cast<size_t>(y) * image.width * 4]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The close result decides success, because buffered data may fail to write only when the file
    // is closed.
    const bool closed = std::fclose(file) == 0;
    if (!closed) *error = "cannot finish " + path;
    return closed;
}

}  // namespace artgen

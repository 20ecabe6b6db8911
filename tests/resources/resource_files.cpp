// File helpers for the resource tests.
#include "tests/resources/resource_files.h"

#include <cstdio>

namespace restest {

// Joins without checking separators: root "/r" and id 10000 give "/r/DATA/10000.png".
std::string dataPath(const std::string& root, int id) {
    return root + "/DATA/" + std::to_string(id) + ".png";
}

std::string mapPath(const std::string& root, int id) {
    return root + "/FONTRAST_MAP/" + std::to_string(id) + ".bin";
}

// Reads in 4096-byte chunks until fread yields nothing; a file that cannot be opened gives an
// empty vector, which is how callers tell a missing file.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

// Each rejection returns the default header with valid false: too short, wrong signature, or a
// first chunk other than IHDR.
PngHeader readPngHeader(const std::vector<uint8_t>& b) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngHeader h;
    // 33 bytes hold 8 of signature, 4 of chunk length, 4 of chunk type, 13 of IHDR data and 4 of
    // CRC.
    if (b.size() < 33) return h;
    for (int i = 0; i < 8; ++i) {
        if (b[i] != signature[i]) return h;
    }
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return h;
    // Big-endian, as PNG stores it: bytes 00 00 01 F4 read as 500.
    auto be32 = [&](size_t at) {
        return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
               b[at + 3];
    };
    h.width = be32(16);
    h.height = be32(20);
    h.bitDepth = b[24];
    h.colourType = b[25];
    h.valid = true;
    return h;
}

bool loadPicture(const std::string& path, Picture* out) {
    // A file cairo cannot decode, or decodes to a format other than ARGB32, returns false with out
    // untouched; the surface is destroyed on both paths.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
                    cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    if (ok) {
        out->width = cairo_image_surface_get_width(s);
        out->height = cairo_image_surface_get_height(s);
        // Rows may be padded past four bytes a pixel, so each row is copied by stride into the
        // tightly packed argb.
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        out->argb.resize(static_cast<size_t>(out->width) * out->height);
        for (int y = 0; y < out->height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < out->width; ++x) out->argb[static_cast<size_t>(y) * out->width + x] = row[x];
        }
    }
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace restest

// Reading the committed resource files in tests: raw bytes, PNG headers, pixels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace restest {

std::string dataPath(const std::string& root, int id);  // <root>/DATA/<id>.png
std::string mapPath(const std::string& root, int id);   // <root>/FONTRAST_MAP/<id>.bin

// Whole file; empty when it cannot be read.
std::vector<uint8_t> readBytes(const std::string& path);

struct PngHeader {
    bool valid = false;
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;  // colour type 6 is RGBA
};
PngHeader readPngHeader(const std::vector<uint8_t>& bytes);

// Decoded picture as straight RGBA, the way the editor's toolkit gets it from cairo.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // premultiplied, as cairo holds it
    uint8_t alpha(int x, int y) const { return argb[static_cast<size_t>(y) * width + x] >> 24; }
    uint32_t rgb(int x, int y) const { return argb[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};
bool loadPicture(const std::string& path, Picture* out);

}  // namespace restest

// Test fixtures: pictures and glyph maps made on the fly and installed as the
// plug-in's embedded resources.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/cdraw_context.h"
#include "platform/resources.h"

namespace fixtures {

// The write callback for cairo's PNG stream: it appends each chunk to the vector passed as
// `closure` and always reports success.
inline cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Encodes a surface to PNG bytes in memory. The stream's status is not checked, so a failed write
// yields an empty or partial vector.
inline std::vector<unsigned char> pngOf(cairo_surface_t* surface) {
    std::vector<unsigned char> bytes;
    cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    return bytes;
}

// A picture of `width` × `height` filled with one colour (0..1 components).
inline cairo_surface_t* solid(int width, int height, double r, double g, double b, double a = 1) {
    // The caller owns the new surface; addPicture destroys it after encoding.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    // SOURCE replaces pixels instead of blending, so a fill with alpha below 1 is stored as given
    // rather than mixed with what lay beneath.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

inline void fillRect(cairo_surface_t* s, int x, int y, int w, int h, double r, double g, double b,
                     double a = 1) {
    cairo_t* cr = cairo_create(s);
    // The same replacing operator here lets the magenta key overwrite the red pixels exactly.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_destroy(cr);
}

// Pixel as 0xAARRGGBB (premultiplied, as cairo stores it).
inline uint32_t pixel(cairo_surface_t* s, int x, int y) {
    // Flushing makes pending drawing land in memory before it is read.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Each row is `stride` bytes apart, which may exceed width × 4. ARGB32 is stored as
    // native-endian 32-bit words, so this read gives 0xAARRGGBB on any byte order. The coordinates
    // are not checked against the surface size.
    return reinterpret_cast<const uint32_t*>(data + y * stride)[x];
}

// Each field is written as one little-endian 16-bit word.
struct GlyphRecord {
    uint16_t code, atlasX, atlasY, width, height, bearing, advance;
};

// A glyph map in the binary layout the fonts use; `count` overrides the header's count.
inline std::vector<unsigned char> glyphMap(const std::vector<GlyphRecord>& records,
                                           uint16_t lineHeight, int count = -1) {
    // The header is the 8 magic bytes followed by six 16-bit words: count second and lineHeight
    // last, with the other four written as fixed values.
    std::vector<unsigned char> out;
    auto u16 = [&out](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v & 0xFF));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    for (char c : std::string("FONTRAST")) out.push_back(static_cast<unsigned char>(c));
    u16(1);
    // With the default -1 the header states records.size(). Any other value lets a test make the
    // header disagree with the records that follow.
    u16(static_cast<uint16_t>(count >= 0 ? count : static_cast<int>(records.size())));
    u16(1);
    u16(32);
    u16(163);
    u16(lineHeight);
    for (const GlyphRecord& r : records) {
        u16(r.code);
        // A zero word follows each code, so every record takes 16 bytes.
        u16(0);
        u16(r.atlasX);
        u16(r.atlasY);
        u16(r.width);
        u16(r.height);
        u16(r.bearing);
        u16(r.advance);
    }
    return out;
}

// Holds fixture resources and makes them the ones the plug-in code finds.
class Resources {
public:
    // Clears the installed table so later code finds no resources whose bytes have just been
    // freed.
    ~Resources() { platform::setResourceTable(nullptr, 0); }
    void add(const char* type, int32_t id, std::vector<unsigned char> bytes) {
        // The bytes sit behind a unique_ptr, so their address survives growth of `items`. The
        // short type strings may move when `items` reallocates, so the table is rebuilt after
        // every add.
        items.push_back({type, id, std::make_unique<std::vector<unsigned char>>(std::move(bytes))});
        install();
    }
    void addPicture(int32_t id, cairo_surface_t* surface) {
        add("DATA", id, pngOf(surface));
        // Takes ownership of `surface` and destroys it once it is encoded.
        cairo_surface_destroy(surface);
    }

private:
    struct Item {
        std::string type;
        int32_t id;
        std::unique_ptr<std::vector<unsigned char>> bytes;
    };
    void install() {
        table.clear();
        for (const Item& item : items)
            table.push_back({item.type.c_str(), item.id, item.bytes->data(), item.bytes->size()});
        platform::setResourceTable(table.data(), table.size());
    }
    std::vector<Item> items;
    // Holds only pointers into `items`, and is valid until the next add or the destructor.
    std::vector<platform::EmbeddedResource> table;
};

// A 40 x 40 offscreen surface with a draw context on it.
struct Canvas {
    // cairo clears a new image surface to transparent, which is why untouched pixels read 0. The
    // context is built after the surface, and the destructor releases it before destroying the
    // surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    CDrawContext* context = new CDrawContext(surface);
    ~Canvas() {
        context->forget();
        cairo_surface_destroy(surface);
    }
};

}  // namespace fixtures

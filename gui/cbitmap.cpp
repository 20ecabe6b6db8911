// CBitmap decoding with cairo and copying into a draw context.
#include "gui/cbitmap.h"

#include "gui/cdraw_context.h"
#include "gui/shared_pictures.h"
#include "platform/resources.h"

CBitmap::CBitmap(const CResourceDescription& desc) : resourceDesc(desc) {
    if (desc.type != CResourceDescription::kIntegerType) return;
    const platform::EmbeddedResource* res = platform::findResource("DATA", desc.u.id);
    if (!res) return;
    image = gui::acquirePicture(res);
    if (!image) return;
    width = cairo_image_surface_get_width(image);
    height = cairo_image_surface_get_height(image);
}

CBitmap::CBitmap(CCoord w, CCoord h) {
    if (w <= 0 || h <= 0) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    image = surface;
    width = w;
    height = h;
}

// Both surfaces are released here; keyed is non-null only after a transparent draw has built it.
CBitmap::~CBitmap() {
    if (keyed) cairo_surface_destroy(keyed);
    if (image) cairo_surface_destroy(image);
}

void CBitmap::setTransparentColor(uint8_t red, uint8_t green, uint8_t blue) {
    // Alpha is forced to 0xFF, so only fully opaque pixels can match: red 255, green 0, blue 255
    // gives 0xFFFF00FF, the default key. Dropping keyed makes the next drawTransparent rebuild its
    // copy with the new key.
    transparentKey = 0xFF000000u | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
    if (keyed) cairo_surface_destroy(keyed);
    keyed = nullptr;
}

void CBitmap::paint(CDrawContext* context, cairo_surface_t* source, const CRect& dest,
                    const CPoint& offset, double alpha) {
    // A null context or source, an empty destination, or alpha at or below 0 draws nothing, so an
    // empty bitmap draws nothing.
    if (!context || !source || dest.isEmpty() || alpha <= 0.0) return;
    cairo_t* cr = context->getCairo();
    const CPoint origin = context->getOffset();
    // dest is in view coordinates; adding the context's offset gives surface coordinates.
    const double x = dest.left + origin.x;
    const double y = dest.top + origin.y;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, dest.width(), dest.height());
    // The clip limits painting to dest, so dest alone sets how much of the source is shown.
    cairo_clip(cr);
    // Placing the source at the destination minus offset puts the source pixel at offset on dest's
    // top-left: dest at (10,20) with offset (0,32) places the source at (10,-12), so its rows from
    // 32 down appear.
    cairo_set_source_surface(cr, source, x - offset.x, y - offset.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Alpha of 1 paints plainly; only values between 0 and 1 need the slower alpha paint.
    if (alpha >= 1.0) cairo_paint(cr);
    else cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset) {
    paint(context, image, dest, offset, 1.0);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& dest, const CPoint& offset) {
    if (!image) return;
    if (!keyed) {
        // A copy with the key colour's pixels cleared, built once.
        keyed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(keyed);
        cairo_set_source_surface(cr, image, 0, 0);
        // SOURCE copies the picture's pixels, alpha included, instead of blending them over the
        // new transparent surface.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        // The pending drawing is flushed before the raw pixels are read; mark_dirty afterwards
        // tells cairo they changed.
        cairo_surface_flush(keyed);
        unsigned char* pixels = cairo_image_surface_get_data(keyed);
        const int stride = cairo_image_surface_get_stride(keyed);
        // Rows are stride bytes apart, which may be more than width times 4. A null data pointer
        // skips the loop. A zero word is a fully transparent pixel.
        for (CCoord row = 0; pixels && row < height; ++row) {
            auto* line = reinterpret_cast<uint32_t*>(pixels + row * stride);
            for (CCoord col = 0; col < width; ++col)
                if (line[col] == transparentKey) line[col] = 0;
        }
        cairo_surface_mark_dirty(keyed);
    }
    paint(context, keyed, dest, offset, 1.0);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& dest, const CPoint& offset,
                             uint8_t alpha) {
    // 255 gives 1.0 and 128 about 0.502; 0 gives 0, which paint skips.
    paint(context, image, dest, offset, alpha / 255.0);
}

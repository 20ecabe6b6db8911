// The process-wide cache of decoded artwork: one decoded copy per picture,
// counted by the surfaces drawing from it and freed with the last of them.
#include "gui/shared_pictures.h"

#include <cstring>
#include <map>
#include <mutex>

namespace gui {
namespace {

struct PngReader {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    // A read past the end fails and makes cairo abandon the decode; pos never exceeds size, so the
    // subtraction cannot wrap.
    if (length > reader->size - reader->pos) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decode(const platform::EmbeddedResource* resource) {
    PngReader reader{resource->data, resource->size, 0};
    // cairo returns a surface in an error state rather than null, so the status check decides.
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &reader);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_destroy(surface);
    return nullptr;
}

bool isEmbedded(const platform::EmbeddedResource* resource) {
    const platform::EmbeddedResource* first = platform::kEmbeddedResources;
    // Only pointers into the embedded table are cached; other resources are decoded again on each
    // call.
    return resource >= first && resource < first + platform::kEmbeddedResourceCount;
}

// One decoded picture: `pixels` owns the memory, and is never drawn from
// itself; `users` counts the surfaces over it.
struct Entry {
    cairo_surface_t* pixels = nullptr;
    int32_t users = 0;
};

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<const unsigned char*, Entry>& cache() {
    static std::map<const unsigned char*, Entry> entries;
    return entries;
}

// Only its address matters: cairo uses it to identify the user data.
const cairo_user_data_key_t kEntryKey{};

// Runs when cairo finalizes a caller's surface, whoever held it last.
void releaseEntry(void* key) {
    cairo_surface_t* unused = nullptr;
    {
        std::lock_guard<std::mutex> lock(cacheMutex());
        auto it = cache().find(static_cast<const unsigned char*>(key));
        // Surfaces from other users keep the pixels alive. The last one erases the entry and
        // destroys the pixels after the lock is released.
        if (it == cache().end() || --it->second.users > 0) return;
        unused = it->second.pixels;
        cache().erase(it);
    }
    cairo_surface_destroy(unused);
}

}  // namespace

cairo_surface_t* acquirePicture(const platform::EmbeddedResource* resource) {
    if (!resource || !resource->data) return nullptr;
    if (!isEmbedded(resource)) return decode(resource);

    std::lock_guard<std::mutex> lock(cacheMutex());
    // Creates an empty entry on first use; the cache is keyed by the data pointer.
    Entry& entry = cache()[resource->data];
    if (!entry.pixels) entry.pixels = decode(resource);
    if (!entry.pixels) {
        // A failed decode removes the entry it just created.
        cache().erase(resource->data);
        return nullptr;
    }
    // The caller's surface wraps the shared pixels with their stride, without copying them.
    cairo_surface_t* own = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(entry.pixels), cairo_image_surface_get_format(entry.pixels),
        cairo_image_surface_get_width(entry.pixels), cairo_image_surface_get_height(entry.pixels),
        cairo_image_surface_get_stride(entry.pixels));
    if (cairo_surface_status(own) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(own, &kEntryKey, const_cast<unsigned char*>(resource->data),
                                    releaseEntry) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(own);
        // Only pixels that no surface uses yet are dropped.
        if (entry.users == 0) {
            cairo_surface_destroy(entry.pixels);
            cache().erase(resource->data);
        }
        return nullptr;
    }
    // Counted only on success, so each release matches one increment.
    ++entry.users;
    return own;
}

bool pictureSize(const platform::EmbeddedResource* resource, int32_t* width, int32_t* height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!resource || !resource->data || resource->size < 24) return false;
    const unsigned char* p = resource->data;
    // The 8-byte PNG signature is followed by the first chunk's length and its IHDR tag at byte
    // 12; width and height follow big-endian at 16 and 20, so 24 bytes are needed.
    if (std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    const auto be32 = [](const unsigned char* q) {
        return (uint32_t{q[0]} << 24) | (uint32_t{q[1]} << 16) | (uint32_t{q[2]} << 8) | q[3];
    };
    const uint32_t w = be32(p + 16), h = be32(p + 20);
    // Zero sizes and sizes over 32767 are rejected.
    if (w == 0 || h == 0 || w > 32767 || h > 32767) return false;
    if (width) *width = static_cast<int32_t>(w);
    if (height) *height = static_cast<int32_t>(h);
    return true;
}

int32_t sharedPictureCount() {
    std::lock_guard<std::mutex> lock(cacheMutex());
    return static_cast<int32_t>(cache().size());
}

}  // namespace gui

// Decoded artwork shared by every bitmap in the process: hosts run dozens of
// instances, and a private decoded copy of the panel costs most of a megabyte.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/resources.h"

namespace gui {

// A surface of the caller's own over the decoded pixels of `resource`, or null
// when the picture is missing or broken; release it with cairo_surface_destroy.
// The embedded artwork is decoded once and its pixels shared, read-only, for as
// long as any such surface lives; other pictures (test fixtures) are decoded
// privately. Each caller gets its own surface so that cairo's per-surface state
// is never shared between editors on different threads.
// Thread-safe; decoding runs under a lock, so call it off the audio thread.
cairo_surface_t* acquirePicture(const platform::EmbeddedResource* resource);

// Width and height from the picture's PNG header, without decoding it.
bool pictureSize(const platform::EmbeddedResource* resource, int32_t* width, int32_t* height);

// How many decoded pictures the process holds (for tests).
int32_t sharedPictureCount();

}  // namespace gui

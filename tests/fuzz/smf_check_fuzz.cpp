// orbisto-render's MIDI-file check on any bytes: it answers without reading
// out of bounds, and libsmf reads whatever it accepts without tripping over
// anything (it may still refuse such a file, which the renderer reports).
#include <cstdint>
#include <string>

#include <smf.h>

#include "tools/render/smf_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (!render::checkSmfBytes(bytes, &why)) return 0;
    // Accepted: libsmf must get through it safely.
    smf_t* smf = smf_load_from_memory(data, size);
    if (!smf) return 0;
    while (smf_event_t* event = smf_get_next_event(smf)) (void)event;
    smf_delete(smf);
    return 0;
}

// Note-value lengths and names shared by tempo-synced parameters.
#include "params/note_values.h"

namespace note_values {

const float kBeats[kNumNoteValues] = {
    0.125f,        1.0f / 6.0f, 0.25f,        1.0f / 3.0f, 0.375f, 0.5f,  2.0f / 3.0f,
    0.75f,         1.0f,        4.0f / 3.0f,  1.5f,        2.0f,   8.0f / 3.0f,
    3.0f,          4.0f,        16.0f / 3.0f, 6.0f,        8.0f,   8.0f};

const char* const kDisplayNames[kNumNoteValues] = {
    "1/32 ", "1/16T", "1/16 ", "1/8 T", "1/16.", "1/8  ", "1/4 T", "1/8. ", "1/4  ", "1/2 T",
    "1/4. ", "1/2  ", "1/1 T", "1/2. ", "1/1  ", "2/1 T", "1/1. ", "2/1  ", "2/1  "};

const char* const kParseNames[kNumNoteValues] = {
    "1/32", "1/16T", "1/16", "1/8T", "1/16.", "1/8", "1/4T", "1/8.", "1/4", "1/2T",
    "1/4.", "1/2",   "1/1T", "1/2.", "1/1",   "2/1T", "1/1.", "2/1", "2/1"};

static int32_t indexOf(double index) {
    // NaN and anything out of range land on an end of the table.
    if (!(index >= 0.0)) return 0;
    if (index >= kNumNoteValues) return kNumNoteValues - 1;
    return clampIndex(static_cast<int32_t>(index));
}

float beatsAt(double index) { return kBeats[indexOf(index)]; }
const char* displayNameAt(double index) { return kDisplayNames[indexOf(index)]; }

}  // namespace note_values

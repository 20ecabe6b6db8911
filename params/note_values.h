// The musical note lengths a tempo-synced rate or time can take, with their names.
#pragma once

#include <cstdint>

namespace note_values {

constexpr int32_t kNumNoteValues = 19;

// Length of each note value in quarter-note beats; 18 repeats 17.
extern const float kBeats[kNumNoteValues];
// Display names, each exactly five characters ("1/4. ", "2/1 T").
extern const char* const kDisplayNames[kNumNoteValues];
// The same names without spaces, searched in order when parsing.
extern const char* const kParseNames[kNumNoteValues];

// Any index limited to 0..18: an index of 19 (n = 1 times 19) is taken as 18.
inline int32_t clampIndex(int32_t i) {
    return i < 0 ? 0 : (i >= kNumNoteValues ? kNumNoteValues - 1 : i);
}
// beats[] for an index given as a float, truncated and limited.
float beatsAt(double index);
// The display name for an index given as a float, truncated and limited.
const char* displayNameAt(double index);

}  // namespace note_values

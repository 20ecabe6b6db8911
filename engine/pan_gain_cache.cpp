// The channel gains for every oscillator point, kept while the settings stay put.
#include "engine/pan_gain_cache.h"

#include <algorithm>
#include <cstring>

#include "engine/truncation.h"

namespace {

// Pan position 0..1 to a pan-law index, as the audio loop does it.
int32_t lawIndex(float position) {
    // Scales a 0..1 position to 0..1023 and truncates, then clamps. For example, 0.5 gives 511.5
    // and so index 511, and any negative position gives 0.
    return std::min(std::max(truncToInt32(position * 1023.0f), 0), TABLE_SIZE - 1);
}

// Compares the raw bits, so a NaN matches an identical NaN, while 0.0 and -0.0 count as different
// keys.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool PanGainCache::Key::operator==(const Key& other) const {
    return shapeLeft == other.shapeLeft && shapeRight == other.shapeRight &&
           lawLeft == other.lawLeft && lawRight == other.lawRight &&
           sameBits(depth, other.depth) && sameBits(factorL, other.factorL) &&
           sameBits(factorR, other.factorR);
}

float PanGainCache::leftPosition(const Key& key, int32_t point) {
    return key.depth * key.shapeLeft[point] * key.factorL;
}

float PanGainCache::rightPosition(const Key& key, int32_t point) {
    return 1.0f - key.depth * key.shapeRight[point] * key.factorR;
}

// A new key only replaces `seen` and returns false. The same key in the next call builds and
// returns true. The built table is kept, so a return to the built key costs nothing, even after
// other keys have come and gone.
bool PanGainCache::prepare(const Key& key) {
    if (builtValid && key == built) return true;
    if (seenValid && key == seen) {
        build(key);
        return true;
    }
    seen = key;
    seenValid = true;
    return false;
}

// Fills every point for both sides at once.
void PanGainCache::build(const Key& key) {
    for (int32_t point = 0; point < TABLE_SIZE; ++point) {
        gainLeft[point] = key.lawLeft[lawIndex(leftPosition(key, point))];
        gainRight[point] = key.lawRight[lawIndex(rightPosition(key, point))];
    }
    built = key;
    builtValid = true;
}

// The channel gains for every oscillator point while depth, bias, shape and
// pan law stay put: the free-running loop then reads one table per side.
#pragma once

#include <cstdint>

#include "engine/shape_tables.h"

class PanGainCache {
public:
    struct Key {
        const float* shapeLeft = nullptr;   // shape table read for the left position
        const float* shapeRight = nullptr;  // and for the right one
        const float* lawLeft = nullptr;
        const float* lawRight = nullptr;
        float depth = 0.0f;
        float factorL = 0.0f;
        float factorR = 0.0f;
        bool operator==(const Key& other) const;
    };

    // True when the cache holds the gains for `key`. A key is built only when
    // it arrives for a second block in a row, so a parameter under automation
    // never pays for a table it would use once.
    bool prepare(const Key& key);
    const float* left() const { return gainLeft; }
    const float* right() const { return gainRight; }

    // The pan positions of one oscillator point, exactly as the audio loop forms them.
    static float leftPosition(const Key& key, int32_t point);
    static float rightPosition(const Key& key, int32_t point);

private:
    void build(const Key& key);

    Key built;
    Key seen;
    bool builtValid = false;
    bool seenValid = false;
    alignas(16) float gainLeft[TABLE_SIZE] = {};
    alignas(16) float gainRight[TABLE_SIZE] = {};
};

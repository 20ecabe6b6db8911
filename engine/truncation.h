// Truncation toward zero to a 32-bit integer, as the x86 conversion does it:
// a value outside the int32 range (or NaN) gives INT32_MIN instead of
// undefined behaviour, so a wild phase still masks to a valid table index.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline int32_t truncToInt32(double x) {
#if defined(__SSE2__)
    return _mm_cvttsd_si32(_mm_set_sd(x));
#else
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(x);
#endif
}

inline int32_t truncToInt32(float x) {
#if defined(__SSE2__)
    return _mm_cvttss_si32(_mm_set_ss(x));
#else
    if (!(x >= -2147483648.0f && x < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(x);
#endif
}

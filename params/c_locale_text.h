// Number <-> text in the classic "C" locale whatever the process locale, and
// bounded copies into caller buffers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace c_locale_text {

// vsnprintf with a point as decimal separator; always terminates when size > 0.
int format(char* buf, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// vsscanf in the classic locale; answers the number of items converted (EOF as -1).
int scan(const char* text, const char* fmt, ...) __attribute__((format(scanf, 2, 3)));

// Copies at most len characters of src and terminates right after them; the
// caller's buffer holds len + 1 bytes. Negative len writes nothing.
void copyText(char* dst, const char* src, int32_t len);

// C's truncation toward zero to int, for the numbers a text shows with %d:
// defined for every input (NaN gives 0, huge values the int limits).
inline int truncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// Makes sure the cached classic locale exists (call before real-time use).
void prepare();

}  // namespace c_locale_text

// Classic-locale printf/scanf through a cached locale object, and bounded copies.
#include "params/c_locale_text.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace c_locale_text {
namespace {

// Created once; freed when the library is unloaded, since hosts unload and
// reload plug-ins within one process.
class ClassicLocaleHolder {
public:
    ClassicLocaleHolder() : loc_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {}
    ~ClassicLocaleHolder() {
        if (loc_) freelocale(loc_);
    }
    ClassicLocaleHolder(const ClassicLocaleHolder&) = delete;
    ClassicLocaleHolder& operator=(const ClassicLocaleHolder&) = delete;
    locale_t get() const { return loc_; }

private:
    locale_t loc_;
};

locale_t classicLocale() {
    static const ClassicLocaleHolder holder;
    return holder.get();
}

// Switches this thread to the classic locale for the lifetime of the object.
class ClassicScope {
public:
    ClassicScope() : previous_(classicLocale() ? uselocale(classicLocale()) : nullptr) {}
    ~ClassicScope() {
        if (previous_) uselocale(previous_);
    }
    ClassicScope(const ClassicScope&) = delete;
    ClassicScope& operator=(const ClassicScope&) = delete;

private:
    locale_t previous_;
};

}  // namespace

void prepare() { (void)classicLocale(); }

int format(char* buf, size_t size, const char* fmt, ...) {
    if (!buf || size == 0) return 0;
    ClassicScope scope;
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buf, size, fmt, args);
    va_end(args);
    if (n < 0) buf[0] = '\0';
    return n;
}

int scan(const char* text, const char* fmt, ...) {
    if (!text) return 0;
    ClassicScope scope;
    va_list args;
    va_start(args, fmt);
    int n = std::vsscanf(text, fmt, args);
    va_end(args);
    return n;
}

void copyText(char* dst, const char* src, int32_t len) {
    if (!dst || len < 0) return;
    int32_t n = 0;
    if (src)
        for (; n < len && src[n]; ++n) dst[n] = src[n];
    dst[n] = '\0';
}

}  // namespace c_locale_text

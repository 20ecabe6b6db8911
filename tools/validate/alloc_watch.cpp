// The allocation counter: an interposed malloc family that forwards to the C
// library's own, or the sanitizer runtime's hook where the sanitizer owns malloc.
#include "tools/validate/alloc_watch.h"

#include <cerrno>
#include <atomic>

namespace {

// Per-thread flag: only allocations made on a thread inside a Scope are counted.
thread_local bool watching = false;
// Shared by all watching threads. Relaxed order is enough because only the totals are read.
std::atomic<int64_t> seen{0};
std::atomic<size_t> first{0};

inline void note(size_t size) {
    if (!watching) return;
    // fetch_add answers the old count, so only the allocation that takes the count from 0 to 1
    // records its size.
    if (seen.fetch_add(1, std::memory_order_relaxed) == 0) first.store(size, std::memory_order_relaxed);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

namespace {
void onMalloc(const volatile void*, size_t size) { note(size); }
void onFree(const volatile void*) {}
// Installed during static initialisation. A non-zero answer is taken as success and reported by
// available().
const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
}  // namespace

bool alloc_watch::available() { return hooked; }

#else

// The C library's allocator under its own names; the names below take the
// place of its public ones for the whole process, plug-ins included.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);

// The allocation is noted before forwarding, so an allocation that fails still counts.
__attribute__((visibility("default"))) void* malloc(size_t size) {
    note(size);
    return __libc_malloc(size);
}
__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) {
    // Noted by total bytes: calloc(4, 16) records 64.
    note(count * size);
    return __libc_calloc(count, size);
}
__attribute__((visibility("default"))) void* realloc(void* p, size_t size) {
    note(size);
    return __libc_realloc(p, size);
}
// Frees are forwarded uncounted.
__attribute__((visibility("default"))) void free(void* p) { __libc_free(p); }
__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) {
    note(size);
    return __libc_memalign(alignment, size);
}
// Forwarded to memalign. The size is recorded without checking it against the alignment.
__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) {
    note(size);
    return __libc_memalign(alignment, size);
}
__attribute__((visibility("default"))) int posix_memalign(void** out, size_t alignment, size_t size) {
    // Alignment must be a power of two of at least sizeof(void*). On a 64-bit build, 4 or 24
    // returns EINVAL without being counted. On ENOMEM, *out is left unchanged.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    note(size);
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
__attribute__((visibility("default"))) void* valloc(size_t size) {
    note(size);
    return __libc_valloc(size);
}
__attribute__((visibility("default"))) void* pvalloc(size_t size) {
    note(size);
    return __libc_pvalloc(size);
}
}

bool alloc_watch::available() { return true; }

#endif

// There is no nesting count: destroying an inner Scope stops watching for an enclosing one on the
// same thread.
alloc_watch::Scope::Scope() { watching = true; }
alloc_watch::Scope::~Scope() { watching = false; }

int64_t alloc_watch::count() { return seen.load(std::memory_order_relaxed); }
size_t alloc_watch::firstSize() { return first.load(std::memory_order_relaxed); }
void alloc_watch::reset() {
    seen.store(0, std::memory_order_relaxed);
    first.store(0, std::memory_order_relaxed);
}

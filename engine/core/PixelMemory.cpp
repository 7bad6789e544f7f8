/*
 * Serves pixel buffers from mmap or the heap, chosen by size alone. Allocate and Free both ask
 * Maps, so a different byte count in Free could return a block to the wrong one.
 */
#include "engine/core/PixelMemory.h"

#include <sys/mman.h>

#include <new>

namespace velto {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargePixels = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLargePixels = false;
#else
constexpr bool kMapLargePixels = true;
#endif
#else
constexpr bool kMapLargePixels = true;
#endif

}  // namespace

bool PixelMemory::Maps(size_t bytes) { return kMapLargePixels && bytes >= MAP_THRESHOLD; }

void* PixelMemory::Allocate(size_t bytes) {
    if (!Maps(bytes)) return ::operator new(bytes);
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, not null, so a null test would miss it.
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return memory;
}

void PixelMemory::Free(void* memory, size_t bytes) noexcept {
    if (!memory) return;
    if (Maps(bytes)) ::munmap(memory, bytes);
    else ::operator delete(memory);
}

}  // namespace velto

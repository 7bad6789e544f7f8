#pragma once
// Memory for picture pixels. Large buffers are mapped straight from the system and handed back to it when
// they go: through malloc, a picture decoded on the network thread and freed later stays resident in that
// thread's arena (glibc keeps megabyte blocks inside arenas once one such block has been freed), which on
// the tour held about 30 MB of pictures already gone. Small pictures (logos, icons) come from the heap as
// before; so does everything under the address sanitizer, which checks heap blocks only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velto {

class PixelMemory {
public:
    static constexpr size_t MAP_THRESHOLD = 256u << 10;

    // Throws std::bad_alloc when the system has no memory for it, as operator new does.
    static void* Allocate(size_t bytes);
    // `bytes` as given to Allocate.
    static void Free(void* memory, size_t bytes) noexcept;
    // Whether a block of this size is mapped (false for every size under the address sanitizer).
    static bool Maps(size_t bytes);
};

template <class T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(size_t n) { return static_cast<T*>(PixelMemory::Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { PixelMemory::Free(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
};

using PixelBytes = std::vector<uint8_t, PixelAllocator<uint8_t>>;

}  // namespace velto

#include "engine/render/BlendFill.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velto {
namespace {

constexpr uint32_t kLanes = 0x00FF00FFu;

// x / 255 in each 16-bit lane, exact for x <= 255 * 255.
uint32_t LaneDiv255(uint32_t x) { return ((x + 0x00010001u + ((x >> 8) & kLanes)) >> 8) & kLanes; }

uint32_t Mul255(uint32_t a, uint32_t b) { return a * b / 255; }

#if defined(__SSE2__)
// Four pixels at a time, each channel in a 16-bit lane: the same d * (255 - a) / 255 + c, exact because the
// product stays below 65536 and (x + 1 + (x >> 8)) >> 8 is x / 255 for every such x.
int BlendRowSse2(uint32_t* row, int count, __m128i inva, __m128i add) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    auto half = [&](__m128i v) {
        const __m128i x = _mm_mullo_epi16(v, inva);
        return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8), add);
    };
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i p = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_packus_epi16(half(_mm_unpacklo_epi8(p, zero)), half(_mm_unpackhi_epi8(p, zero))));
    }
    return x;
}
#endif

}  // namespace

bool BlendFillArgb8888(SDL_Surface* surface, const SDL_Rect& rect, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (rect.w <= 0 || rect.h <= 0) return true;
    const uint32_t inva = 255u - a;
    // Premultiplied colour, in the lanes the pixels are split into: red and blue, alpha and green.
    const uint32_t addRB = (Mul255(r, a) << 16) | Mul255(b, a);
    const uint32_t addAG = (uint32_t{a} << 16) | Mul255(g, a);
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0) return false;
#if defined(__SSE2__)
    // Lanes in memory order of a pixel: blue, green, red, alpha.
    const auto lane = [](uint32_t v) { return static_cast<short>(v); };
    const __m128i invaLanes = _mm_set1_epi16(lane(inva));
    const __m128i addLanes = _mm_setr_epi16(lane(addRB & 0xFF), lane(addAG & 0xFF), lane(addRB >> 16), lane(addAG >> 16),
                                            lane(addRB & 0xFF), lane(addAG & 0xFF), lane(addRB >> 16), lane(addAG >> 16));
#endif
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch) + rect.x;
        int x = 0;
#if defined(__SSE2__)
        x = BlendRowSse2(row, rect.w, invaLanes, addLanes);
#endif
        for (; x < rect.w; ++x) {
            const uint32_t p = row[x];
            const uint32_t rb = LaneDiv255((p & kLanes) * inva) + addRB;
            const uint32_t ag = LaneDiv255(((p >> 8) & kLanes) * inva) + addAG;
            row[x] = (ag << 8) | rb;
        }
    }
    if (locked) SDL_UnlockSurface(surface);
    return true;
}

}  // namespace velto

#include "engine/render/BlendFill.h"

#include <SDL.h>

namespace velto {
namespace {

constexpr uint32_t kLanes = 0x00FF00FFu;

// x / 255 in each 16-bit lane, exact for x <= 255 * 255.
uint32_t LaneDiv255(uint32_t x) { return ((x + 0x00010001u + ((x >> 8) & kLanes)) >> 8) & kLanes; }

uint32_t Mul255(uint32_t a, uint32_t b) { return a * b / 255; }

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
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch) + rect.x;
        for (int x = 0; x < rect.w; ++x) {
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

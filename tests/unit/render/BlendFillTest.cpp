// The headless target's translucent fills must give SDL's own pixels, bit for bit.

#include "engine/render/BlendFill.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace velto {
namespace {

// The same seed always gives the same picture, so the test can build several equal surfaces
// without copying one. Rows are found through the pitch, which counts bytes and may be larger than
// w * 4. The caller frees the surface.
SDL_Surface* NoiseSurface(int w, int h, uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    uint32_t x = seed;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int i = 0; i < w; ++i) {
            x = x * 1664525u + 1013904223u;
            row[i] = x;  // every channel, alpha too, takes any value
        }
    }
    return s;
}

// Compares w * 4 bytes of each row and skips any padding behind them, which may differ. The size
// is taken from a alone, so b must be at least as large and also have four bytes per pixel.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch, static_cast<uint8_t*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

TEST(BlendFill, GivesTheSoftwareRenderersPixelsForEveryAlpha) {
    struct Colour {
        uint8_t r, g, b;
    };
    const Colour colours[] = {{0, 0, 0}, {255, 255, 255}, {14, 17, 22}, {224, 0, 36}, {1, 128, 254}};
    // Columns 3 to 59 and rows 2 to 32 of a 64x40 surface: the border stays outside, and since
    // whole surfaces are compared, a fill that spills over an edge shows too.
    const SDL_Rect rect{3, 2, 57, 31};
    for (const Colour& c : colours) {
        for (int a = 0; a <= 255; ++a) {
            SDL_Surface* expected = NoiseSurface(64, 40, 11u + static_cast<uint32_t>(a));
            SDL_Surface* got = NoiseSurface(64, 40, 11u + static_cast<uint32_t>(a));
            SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(expected);
            ASSERT_NE(sdl, nullptr);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, static_cast<uint8_t>(a));
            SDL_RenderFillRect(sdl, &rect);
            // SDL queues draw commands, so without the flush the pixels of expected might still be
            // the bare noise.
            SDL_RenderFlush(sdl);
            ASSERT_TRUE(BlendFillArgb8888(got, rect, c.r, c.g, c.b, static_cast<uint8_t>(a)));
            // Alpha 0 leaves the noise as it was, so this check would fail there.
            if (a > 0) {  // the fill changed something, so the comparison means something
                SDL_Surface* untouched = NoiseSurface(64, 40, 11u + static_cast<uint32_t>(a));
                EXPECT_FALSE(SamePixels(untouched, got)) << "alpha " << a;
                SDL_FreeSurface(untouched);
            }
            EXPECT_TRUE(SamePixels(expected, got)) << "colour " << int{c.r} << "," << int{c.g} << "," << int{c.b}
                                                   << " alpha " << a;
            // The renderer draws into expected, so it goes before the surface does.
            SDL_DestroyRenderer(sdl);
            SDL_FreeSurface(expected);
            SDL_FreeSurface(got);
        }
    }
}

TEST(BlendFill, LeavesOtherFormatsToSdl) {
    SDL_Surface* abgr = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(abgr, nullptr);
    // Here false means that nothing was filled and the caller has to draw another way; a null
    // surface gets the same answer.
    EXPECT_FALSE(BlendFillArgb8888(abgr, SDL_Rect{0, 0, 8, 8}, 10, 20, 30, 128));
    EXPECT_FALSE(BlendFillArgb8888(nullptr, SDL_Rect{0, 0, 8, 8}, 10, 20, 30, 128));
    SDL_FreeSurface(abgr);
}

}  // namespace
}  // namespace velto

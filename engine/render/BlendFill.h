#pragma once
// Translucent rectangles straight into an ARGB8888 surface, with exactly the arithmetic of SDL's software
// renderer (SDL_BLENDMODE_BLEND): colour premultiplied by alpha, then d = d * (255 - a) / 255 + c per channel,
// alpha included. SDL does this a channel at a time; here two channels share a word, about a tenth cheaper
// for the full-screen dimming layers of menus and dialogs on the headless target, and four pixels at a time
// where SSE2 is there (every x86-64).

#include <cstdint>

struct SDL_Surface;
struct SDL_Rect;

namespace velto {

// Fills `rect` (already inside the surface) of an unlocked or software ARGB8888 surface. False when the surface
// is not ARGB8888 (the caller then lets SDL draw it).
bool BlendFillArgb8888(SDL_Surface* surface, const SDL_Rect& rect, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace velto

/*
 * Turns laid-out lines into SDL textures on demand and keeps them under the layout's id. Line
 * finds or sets up the layout's entry, and Rasterize fills a missing line: it takes each run's
 * alpha from RunCoverage, colours it into one ARGB surface and uploads that. Collect and EndFrame
 * drop entries through Release, which destroys their textures.
 */
#include "engine/render/TextRunCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/CacheSweep.h"

namespace velto {

TextRunCache::TextRunCache(SDL_Renderer* renderer, FontCache& fonts) : _renderer(renderer), _fonts(fonts) {}

// Destroying the SDL renderer also frees its textures, so the cache has to go before the renderer
// does.
TextRunCache::~TextRunCache() { Clear(); }

// Entry holds raw texture pointers and has no destructor, so this must run before an entry is
// erased or its textures leak.
void TextRunCache::Release(Entry& entry) {
    for (auto& line : entry.lines)
        if (line.texture) SDL_DestroyTexture(line.texture);
    entry.lines.clear();
}

void TextRunCache::Clear() {
    for (auto& [id, entry] : _entries) Release(entry);
    _entries.clear();
    _sizeAfterSweep = 0;
}

Rect TextRunCache::LineBounds(const TextLayout& layout, size_t index) { return layout.LineBounds(index); }

// The index must be below the layout's line count. The returned reference points into the entry:
// adding other layouts leaves it valid, but Clear or a sweep that drops the entry does not.
const TextRunCache::LineTexture& TextRunCache::Line(const std::shared_ptr<const TextLayout>& layout, size_t line) {
    Entry& entry = _entries[layout->Id()];
    // A new entry's empty weak pointer counts as expired, so this also sets up one blank slot per
    // line.
    if (entry.owner.expired()) {
        entry.owner = layout;
        entry.lines.assign(layout->Lines().size(), LineTexture{});
    }
    entry.used = true;
    LineTexture& out = entry.lines[line];
    if (!out.rasterized) {
        // Set before the attempt, so a line that is empty or fails keeps its null texture and is
        // not tried again every frame.
        out.rasterized = true;
        Rasterize(*layout, line, out);
    }
    return out;
}

void TextRunCache::Rasterize(const TextLayout& layout, size_t index, LineTexture& out) {
    const Rect bounds = LineBounds(layout, index);
    const int width = static_cast<int>(bounds.width), height = static_cast<int>(bounds.height);
    if (width <= 0 || height <= 0) return;
    out.left = bounds.x;
    out.top = bounds.YMax();
    out.width = width;
    out.height = height;

    SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!line) {
        Log::Error(std::string("Render: cannot make a text line: ") + SDL_GetError());
        return;
    }
    // Starts fully transparent, so the first run to reach a pixel competes with alpha 0.
    SDL_FillRect(line, nullptr, 0);
    const TextLine& info = layout.Lines()[index];
    for (size_t r = info.firstRun; r < info.firstRun + info.runCount; ++r) {
        const TextRun& run = layout.Runs()[r];
        // Empty or all-space runs have nothing to draw, and a run without coverage is left out
        // while the rest of the line still appears.
        if (run.text.find_first_not_of(' ') == std::string::npos || !RunCoverage(run, _coverage)) continue;
        // Rendered in white, then coloured here: one path for every colour and alpha.
        const int dx = static_cast<int>(std::lround(run.x - bounds.x));
        // Layout y points up but surface rows count down: with top 20, baseline 5 and ascent 12,
        // the run starts at row 3.
        const int dy = static_cast<int>(std::lround(out.top - (run.baseline + run.ascent)));
        const uint32_t cr = Color::ToByte(run.color.r), cg = Color::ToByte(run.color.g), cb = Color::ToByte(run.color.b),
                       ca = Color::ToByte(run.color.a);
        const uint32_t rgb = (cr << 16) | (cg << 8) | cb;
        // Clips the run to the surface: with dx -2, coverage 10 wide and a surface 6 wide, columns
        // 2 to 7 land on 0 to 5.
        const int x0 = std::max(0, -dx), x1 = std::min(_coverage.width, width - dx);
        for (int y = std::max(0, -dy); y < std::min(_coverage.height, height - dy); ++y) {
            const uint8_t* src = _coverage.alpha.data() + static_cast<size_t>(y) * _coverage.width;
            auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(line->pixels) + (y + dy) * line->pitch);
            // Written without branches so the compiler can do many pixels at a time.
            for (int x = x0; x < x1; ++x) {
                // Adding 127 rounds to nearest: coverage 200 at alpha 128 gives 25727 / 255 = 100.
                const uint32_t a = (src[x] * ca + 127) / 255, under = dst[x + dx];
                // Neighbouring runs may overlap by a pixel (slanted letters); the stronger coverage wins.
                dst[x + dx] = a > (under >> 24) ? (a << 24) | rgb : under;
            }
        }
    }
    out.texture = SDL_CreateTextureFromSurface(_renderer, line);
    SDL_FreeSurface(line);
    if (!out.texture) {
        Log::Error(std::string("Render: cannot upload a text line: ") + SDL_GetError());
        return;
    }
    // The pixels hold straight alpha, with colour not multiplied by it, which is what this blend
    // mode expects.
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    ++_rasterized;
}

// A run's white coverage: composed from cached glyphs where they give SDL2_ttf's pixels, else shaped by it.
bool TextRunCache::RunCoverage(const TextRun& run, GlyphCoverage& out) {
    if (FontGlyphs* glyphs = _fonts.Glyphs(run.face, run.size))
        if (glyphs->Render(run.text, out)) return true;
    TTF_Font* font = _fonts.Get(run.face, run.size);
    if (!font) return false;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) return false;
    SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? glyphs
                            : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    const bool ok = argb != nullptr;
    if (argb) {
        out.width = argb->w;
        out.height = argb->h;
        // Packed without row padding, as Rasterize steps by width, while the surface's rows are
        // pitch bytes apart.
        out.alpha.resize(static_cast<size_t>(argb->w) * argb->h);
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) out.alpha[static_cast<size_t>(y) * argb->w + x] = static_cast<uint8_t>(src[x] >> 24);
        }
        SDL_UnlockSurface(argb);
        // When no conversion was needed both pointers are the same surface, which is freed once
        // below.
        if (argb != glyphs) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(glyphs);
    return ok;
}

void TextRunCache::Collect() {
    // The stored result is what later EndFrame calls hand to CacheSweepDue.
    _sizeAfterSweep = SweepCacheEntries(_entries, true, [](Entry& entry) { Release(entry); });
}

void TextRunCache::EndFrame() {
    if (CacheSweepDue(_entries.size(), _sizeAfterSweep))
        _sizeAfterSweep = SweepCacheEntries(_entries, false, [](Entry& entry) { Release(entry); });
}

}  // namespace velto

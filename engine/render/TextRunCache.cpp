#include "engine/render/TextRunCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/CacheSweep.h"

namespace velto {

TextRunCache::TextRunCache(SDL_Renderer* renderer, FontCache& fonts) : _renderer(renderer), _fonts(fonts) {}

TextRunCache::~TextRunCache() { Clear(); }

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

Rect TextRunCache::LineBounds(const TextLayout& layout, size_t index) {
    const TextLine& line = layout.Lines()[index];
    float left = 0, right = 0, top = 0, bottom = 0;
    for (size_t r = line.firstRun; r < line.firstRun + line.runCount; ++r) {
        const TextRun& run = layout.Runs()[r];
        const float runTop = run.baseline + run.ascent;
        if (r == line.firstRun) {
            left = run.x;
            right = run.x + run.width;
            top = runTop;
            bottom = runTop - run.height;
        }
        left = std::min(left, run.x);
        right = std::max(right, run.x + run.width);
        top = std::max(top, runTop);
        bottom = std::min(bottom, runTop - run.height);
    }
    // Whole pixels that hold every run's box: the bottom row (an underscore sits on the font's descent) is
    // never cut off when the baseline falls between pixels.
    left = std::floor(left);
    top = std::ceil(top);
    bottom = std::floor(bottom);
    return Rect(left, bottom, std::ceil(right - left), top - bottom);
}

const TextRunCache::LineTexture& TextRunCache::Line(const std::shared_ptr<const TextLayout>& layout, size_t line) {
    Entry& entry = _entries[layout->Id()];
    if (entry.owner.expired()) {
        entry.owner = layout;
        entry.lines.assign(layout->Lines().size(), LineTexture{});
    }
    entry.used = true;
    LineTexture& out = entry.lines[line];
    if (!out.rasterized) {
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
    SDL_FillRect(line, nullptr, 0);
    const TextLine& info = layout.Lines()[index];
    for (size_t r = info.firstRun; r < info.firstRun + info.runCount; ++r) {
        const TextRun& run = layout.Runs()[r];
        TTF_Font* font = _fonts.Get(run.face, run.size);
        if (!font || run.text.find_first_not_of(' ') == std::string::npos) continue;
        // Rendered in white, then coloured here: one path for every colour and alpha.
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? glyphs
                                : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            const int dx = static_cast<int>(std::lround(run.x - bounds.x));
            const int dy = static_cast<int>(std::lround(out.top - (run.baseline + run.ascent)));
            const uint32_t cr = Color::ToByte(run.color.r), cg = Color::ToByte(run.color.g),
                           cb = Color::ToByte(run.color.b), ca = Color::ToByte(run.color.a);
            SDL_LockSurface(argb);
            for (int y = 0; y < argb->h; ++y) {
                const int ty = y + dy;
                if (ty < 0 || ty >= height) continue;
                const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
                auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(line->pixels) + ty * line->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    const int tx = x + dx;
                    if (tx < 0 || tx >= width) continue;
                    const uint32_t a = ((src[x] >> 24) * ca + 127) / 255;
                    // Neighbouring runs may overlap by a pixel (slanted letters); the stronger coverage wins.
                    if (a == 0 || a <= (dst[tx] >> 24)) continue;
                    dst[tx] = (a << 24) | (cr << 16) | (cg << 8) | cb;
                }
            }
            SDL_UnlockSurface(argb);
            if (argb != glyphs) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(glyphs);
    }
    out.texture = SDL_CreateTextureFromSurface(_renderer, line);
    SDL_FreeSurface(line);
    if (!out.texture) {
        Log::Error(std::string("Render: cannot upload a text line: ") + SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    ++_rasterized;
}

void TextRunCache::Collect() {
    _sizeAfterSweep = SweepCacheEntries(_entries, true, [](Entry& entry) { Release(entry); });
}

void TextRunCache::EndFrame() {
    if (CacheSweepDue(_entries.size(), _sizeAfterSweep))
        _sizeAfterSweep = SweepCacheEntries(_entries, false, [](Entry& entry) { Release(entry); });
}

}  // namespace velto

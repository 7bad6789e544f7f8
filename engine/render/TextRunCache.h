#pragma once
// Rasterized lines of laid-out texts: each line is drawn by SDL2_ttf once, the first time it is visible, and
// reused every frame until its layout is gone. Colours are baked in, so a new colour means a new layout.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/FontCache.h"
#include "engine/render/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace velto {

class TextRunCache {
public:
    TextRunCache(SDL_Renderer* renderer, FontCache& fonts);
    ~TextRunCache();
    TextRunCache(const TextRunCache&) = delete;
    TextRunCache& operator=(const TextRunCache&) = delete;

    // A line's picture and where its upper-left corner lies in box-local coordinates (y up).
    struct LineTexture {
        SDL_Texture* texture = nullptr;
        float left = 0, top = 0;
        int width = 0, height = 0;
        bool rasterized = false;
    };
    // Where a line's picture will lie, without rasterizing it (for culling).
    static Rect LineBounds(const TextLayout& layout, size_t line);

    const LineTexture& Line(const std::shared_ptr<const TextLayout>& layout, size_t line);

    void Collect();  // drops lines of layouts that are gone or were not drawn since the previous Collect
    void Clear();
    void EndFrame();

    size_t Size() const { return _entries.size(); }
    uint64_t Rasterized() const { return _rasterized; }

private:
    struct Entry {
        std::weak_ptr<const TextLayout> owner;
        std::vector<LineTexture> lines;
        bool used = false;
    };
    void Rasterize(const TextLayout& layout, size_t line, LineTexture& out);
    bool RunCoverage(const TextRun& run, GlyphCoverage& out);
    static void Release(Entry& entry);

    SDL_Renderer* _renderer;
    FontCache& _fonts;
    std::unordered_map<uint64_t, Entry> _entries;
    size_t _sizeAfterSweep = 0;
    uint64_t _rasterized = 0;
    GlyphCoverage _coverage;  // one run's, kept between lines
};

}  // namespace velto

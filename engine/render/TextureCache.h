#pragma once
// GPU copies of pictures: each Texture is uploaded once and again only when its version changes.
// Copies of pictures that are gone are dropped by Collect (the app calls it on page switches) and, in bulk,
// when the cache has grown a lot since its last sweep.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace velto {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    struct Uploaded {
        SDL_Texture* texture = nullptr;  // null: the picture cannot be shown (logged once)
        bool opaque = false;             // every pixel has full alpha, so it can be copied without blending
        uint64_t upload = 0;             // which upload these pixels came from: unique over the cache's life
        // Every pixel the same opaque colour (the white picture plain panels are tinted from): drawn at any
        // size, it gives exactly that colour times the tint, so it can be filled instead of scaled.
        bool solid = false;
        uint8_t solidR = 0, solidG = 0, solidB = 0;
    };
    Uploaded Get(const TexturePtr& texture);

    // Drops copies of pictures that no longer exist or were not drawn since the previous Collect.
    void Collect();
    void Clear();
    // Called once per frame: sweeps copies of deleted pictures when many have piled up.
    void EndFrame();

    size_t Size() const { return _entries.size(); }
    uint64_t Uploads() const { return _uploads; }

private:
    struct Entry {
        std::weak_ptr<Texture> owner;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        uint64_t upload = 0;
        int width = 0, height = 0;
        bool opaque = false;
        bool solid = false;
        uint32_t solidArgb = 0;
        bool used = false;
        bool failed = false;
    };
    bool Upload(const Texture& source, Entry& entry);
    void Release(Entry& entry);
    void SweepExpired();

    SDL_Renderer* _renderer;
    std::unordered_map<const Texture*, Entry> _entries;
    size_t _sizeAfterSweep = 0;
    uint64_t _uploads = 0;
    std::vector<uint32_t> _converted;  // kept between uploads: a fresh buffer costs more than filling it
};

}  // namespace velto

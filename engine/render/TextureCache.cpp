#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/CacheSweep.h"

namespace velto {
namespace {

// Bigger pictures are refused rather than allocated; no page shows one this large.
constexpr int kMaxSide = 8192;

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Release(Entry& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
}

void TextureCache::Clear() {
    for (auto& [key, entry] : _entries) Release(entry);
    _entries.clear();
    _sizeAfterSweep = 0;
}

TextureCache::Uploaded TextureCache::Get(const TexturePtr& texture) {
    if (!texture) return {};
    auto [it, inserted] = _entries.try_emplace(texture.get());
    Entry& entry = it->second;
    // Same address, different object: the old picture was freed and its memory reused.
    const bool stale = !inserted && (entry.owner.owner_before(texture) || texture.owner_before(entry.owner));
    if (inserted || stale || entry.version != texture->version) {
        if (inserted || stale) {
            Release(entry);
            entry = Entry{};
            entry.owner = texture;
        }
        entry.version = texture->version;
        entry.failed = !Upload(*texture, entry);
    }
    entry.used = true;
    if (entry.failed) return {};
    return {entry.texture, entry.opaque, entry.upload};
}

bool TextureCache::Upload(const Texture& source, Entry& entry) {
    const int w = source.width, h = source.height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        source.pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        if (!entry.failed)
            Log::Warning("Render: picture of " + std::to_string(w) + "x" + std::to_string(h) + " with " +
                         std::to_string(source.pixels.size()) + " bytes cannot be shown");
        Release(entry);
        return false;
    }
    if (entry.texture && (entry.width != w || entry.height != h)) Release(entry);
    if (!entry.texture) {
        // The targets are ARGB8888: pictures in the same layout blit without per-pixel conversion.
        entry.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!entry.texture) {
            Log::Error(std::string("Render: cannot create a texture: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        entry.width = w;
        entry.height = h;
    }
    std::vector<uint8_t> converted(static_cast<size_t>(w) * h * 4);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, source.pixels.data(), w * 4, SDL_PIXELFORMAT_ARGB8888,
                      converted.data(), w * 4);
    if (SDL_UpdateTexture(entry.texture, nullptr, converted.data(), w * 4) != 0) {
        Log::Error(std::string("Render: cannot upload a picture: ") + SDL_GetError());
        Release(entry);
        return false;
    }
    entry.opaque = true;
    for (size_t i = 3; i < source.pixels.size() && i < static_cast<size_t>(w) * h * 4; i += 4) {
        if (source.pixels[i] != 255) {
            entry.opaque = false;
            break;
        }
    }
    entry.upload = ++_uploads;
    return true;
}

void TextureCache::Collect() {
    _sizeAfterSweep = SweepCacheEntries(_entries, true, [this](Entry& entry) { Release(entry); });
}

void TextureCache::SweepExpired() {
    _sizeAfterSweep = SweepCacheEntries(_entries, false, [this](Entry& entry) { Release(entry); });
}

void TextureCache::EndFrame() {
    if (CacheSweepDue(_entries.size(), _sizeAfterSweep)) SweepExpired();
}

}  // namespace velto

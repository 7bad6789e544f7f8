#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/CacheSweep.h"

namespace velto {
namespace {

// Bigger pictures are refused rather than allocated; no page shows one this large.
constexpr int kMaxSide = 8192;
// The conversion buffer is kept for pictures up to this many pixels (2 MB, a phone screen's worth).
constexpr size_t kKeptConversionPixels = 512 * 1024;

struct ConvertedPixels {
    bool opaque = true;
    bool uniform = true;
};

// R G B A bytes to the targets' ARGB8888 words, noting on the way whether every pixel is opaque and whether
// all are the same. SDL's general converter takes several times longer for this one swap.
ConvertedPixels ConvertRgbaToArgb(const uint8_t* rgba, size_t count, uint32_t* argb) {
    ConvertedPixels out;
    if (count == 0) return out;
    uint32_t all = 0xFFFFFFFFu, differs = 0;
    if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        uint32_t first;
        std::memcpy(&first, rgba, 4);
        for (size_t i = 0; i < count; ++i) {
            uint32_t v;  // A B G R from the top byte down
            std::memcpy(&v, rgba + i * 4, 4);
            argb[i] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
            all &= v;
            differs |= v ^ first;
        }
        out.opaque = (all >> 24) == 0xFFu;
    } else {
        SDL_ConvertPixels(static_cast<int>(count), 1, SDL_PIXELFORMAT_RGBA32, rgba, static_cast<int>(count) * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb, static_cast<int>(count) * 4);
        for (size_t i = 0; i < count; ++i) {
            all &= argb[i];
            differs |= argb[i] ^ argb[0];
        }
        out.opaque = (all >> 24) == 0xFFu;
    }
    out.uniform = differs == 0;
    return out;
}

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
    Uploaded up{entry.texture, entry.opaque, entry.upload};
    if (entry.solid) {
        up.solid = true;
        up.solidR = static_cast<uint8_t>(entry.solidArgb >> 16);
        up.solidG = static_cast<uint8_t>(entry.solidArgb >> 8);
        up.solidB = static_cast<uint8_t>(entry.solidArgb);
    }
    return up;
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
    const size_t count = static_cast<size_t>(w) * h;
    if (_converted.size() < count) _converted.resize(count);
    const ConvertedPixels converted = ConvertRgbaToArgb(source.pixels.data(), count, _converted.data());
    if (SDL_UpdateTexture(entry.texture, nullptr, _converted.data(), w * 4) != 0) {
        Log::Error(std::string("Render: cannot upload a picture: ") + SDL_GetError());
        Release(entry);
        return false;
    }
    entry.opaque = converted.opaque;
    entry.solid = converted.opaque && converted.uniform;
    entry.solidArgb = _converted[0];
    // One big picture should not keep its buffer for good.
    if (_converted.size() > kKeptConversionPixels) {
        _converted.clear();
        _converted.shrink_to_fit();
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

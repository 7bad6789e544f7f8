#include "engine/render/ScaledCopyCache.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace velto {
namespace {

size_t CopyBytes(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }

uint64_t MixScaledKey(uint64_t h, int v) { return (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull; }

}  // namespace

size_t ScaledCopyCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = k.upload * 0x9E3779B97F4A7C15ull;
    for (int v : {k.srcX, k.srcY, k.srcW, k.srcH, k.width, k.height, static_cast<int>(k.tint)}) h = MixScaledKey(h, v);
    return static_cast<size_t>(h ^ (h >> 29));
}

size_t ScaledCopyCache::SourceKeyHash::operator()(const SourceKey& k) const {
    uint64_t h = k.upload * 0x9E3779B97F4A7C15ull;
    for (int v : {k.srcX, k.srcY, k.srcW, k.srcH}) h = MixScaledKey(h, v);
    return static_cast<size_t>(h ^ (h >> 29));
}

ScaledCopyCache::ScaledCopyCache(SDL_Renderer* renderer, size_t budgetBytes)
    : _renderer(renderer), _budget(budgetBytes) {}

ScaledCopyCache::~ScaledCopyCache() { Clear(); }

void ScaledCopyCache::Clear() {
    for (auto& [key, entry] : _entries)
        if (entry.copy) SDL_DestroyTexture(entry.copy);
    _entries.clear();
    _sources.clear();
    _bytes = 0;
}

SDL_Texture* ScaledCopyCache::Get(const Request& request) {
    if (!request.source || request.width <= 0 || request.height <= 0 || request.srcW <= 0 || request.srcH <= 0)
        return nullptr;
    const uint32_t tint = (uint32_t{request.tintR} << 16) | (uint32_t{request.tintG} << 8) | request.tintB;
    const Key key{request.upload, request.srcX, request.srcY, request.srcW, request.srcH, request.width, request.height, tint};
    auto [it, inserted] = _entries.try_emplace(key);
    Entry& entry = it->second;
    const uint64_t previous = entry.lastFrame;
    entry.lastFrame = _frame;
    Source& source = _sources[SourceKey{request.upload, request.srcX, request.srcY, request.srcW, request.srcH}];
    if (source.lastFrame != _frame) {
        source.frameBefore = source.lastFrame;
        source.lastFrame = _frame;
    }
    if (entry.failed) return nullptr;
    if (entry.copy) return entry.copy;
    if (inserted) {
        // A size not drawn lately, while the picture was drawn at another one in the previous frame: perhaps a
        // tween's step, which a copy would not outlive. Drawn like this again in the next frame, it holds still.
        if (source.frameBefore != 0 && source.frameBefore + 1 == _frame) return nullptr;
    } else if (previous == _frame) {
        return nullptr;  // a second draw, in the same frame, of a size that waits for the next frame
    }
    if (_bytes + CopyBytes(request.width, request.height) > _budget) return nullptr;
    entry.copy = Make(request);
    entry.failed = entry.copy == nullptr;
    if (entry.copy) {
        entry.bytes = CopyBytes(request.width, request.height);
        _bytes += entry.bytes;
    }
    return entry.copy;
}

// Draws `source` (a part of it) into a new copy of the given size, with no blending and this tint.
SDL_Texture* ScaledCopyCache::Draw(SDL_Texture* source, const SDL_Rect* src, int width, int height, uint8_t r, uint8_t g,
                                   uint8_t b) {
    SDL_Texture* copy = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) {
        Log::Warning(std::string("Render: cannot make a scaled copy of a picture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, 255);
    if (SDL_SetRenderTarget(_renderer, copy) != 0 || SDL_RenderCopy(_renderer, source, src, nullptr) != 0) {
        Log::Warning(std::string("Render: cannot scale a picture into its copy: ") + SDL_GetError());
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
    return copy;
}

SDL_Texture* ScaledCopyCache::Make(const Request& request) {
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    const SDL_Rect src{request.srcX, request.srcY, request.srcW, request.srcH};
    // SDL scales a tinted picture first and tints the scaled pixels: the copy is made in the same two steps.
    SDL_Texture* copy = Draw(request.source, &src, request.width, request.height, 255, 255, 255);
    if (copy && (request.tintR != 255 || request.tintG != 255 || request.tintB != 255)) {
        SDL_Texture* tinted = Draw(copy, nullptr, request.width, request.height, request.tintR, request.tintG, request.tintB);
        SDL_DestroyTexture(copy);
        copy = tinted;
    }
    SDL_SetRenderTarget(_renderer, target);
    if (copy) ++_made;
    return copy;
}

void ScaledCopyCache::EndFrame() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.lastFrame + 1 >= _frame) {
            ++it;
            continue;
        }
        if (it->second.copy) {
            SDL_DestroyTexture(it->second.copy);
            _bytes -= it->second.bytes;
        }
        it = _entries.erase(it);
    }
    for (auto it = _sources.begin(); it != _sources.end();) {
        if (it->second.lastFrame + 1 >= _frame) ++it;
        else it = _sources.erase(it);
    }
    ++_frame;
}

}  // namespace velto

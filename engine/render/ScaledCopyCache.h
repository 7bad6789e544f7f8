#pragma once
// Software targets only: a picture drawn at another size than its own is scaled (and tinted) by SDL's
// software renderer in every frame, which costs far more than copying it. This keeps a copy already scaled to
// the drawn size, and for an opaque picture tinted too (made by the same SDL scaling and tinting, in the same
// order, so its pixels are the ones the direct path gives; a translucent one is blended from the untinted copy
// as SDL blends the scaled picture it makes itself). A picture is copied the first time it is drawn at a size
// and tint, unless it was drawn at another size or tint in the previous frame: then it may be tweening, and a
// size or tint is copied only once it is drawn again in the next frame, so a picture that changes every frame
// stays on the direct path.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace velto {

class ScaledCopyCache {
public:
    // Bytes of scaled copies kept at most; past it pictures are scaled as they are drawn.
    static constexpr size_t kDefaultBudget = 32u << 20;

    explicit ScaledCopyCache(SDL_Renderer* renderer, size_t budgetBytes = kDefaultBudget);
    ~ScaledCopyCache();
    ScaledCopyCache(const ScaledCopyCache&) = delete;
    ScaledCopyCache& operator=(const ScaledCopyCache&) = delete;

    struct Request {
        SDL_Texture* source = nullptr;
        uint64_t upload = 0;  // which upload of the picture (TextureCache::Uploaded::upload): new pixels, new key
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
        int width = 0, height = 0;  // drawn size
        uint8_t tintR = 255, tintG = 255, tintB = 255;
    };
    // The copy scaled and tinted as asked (an opaque picture's is drawn as it is, a translucent one's blended
    // with the draw's tint and alpha), or null when the direct path should draw it (a size that may be a
    // tween's, budget spent, SDL failed).
    // Making a copy switches SDL's render target and back: the caller sets its clip again.
    SDL_Texture* Get(const Request& request);
    // Ends a drawn frame: drops copies (and sightings) drawn in neither this frame nor the previous one.
    void EndFrame();
    void Clear();

    size_t Size() const { return _entries.size(); }
    size_t Bytes() const { return _bytes; }
    uint64_t Made() const { return _made; }

private:
    struct Key {
        uint64_t upload;
        int srcX, srcY, srcW, srcH, width, height;
        uint32_t tint;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    // A picture's part, at whatever size: whether it was drawn in the previous frame tells a tween.
    struct SourceKey {
        uint64_t upload;
        int srcX, srcY, srcW, srcH;
        bool operator==(const SourceKey&) const = default;
    };
    struct SourceKeyHash {
        size_t operator()(const SourceKey& k) const;
    };
    struct Source {
        uint64_t lastFrame = 0, frameBefore = 0;  // the last two frames it was drawn in; 0: none
    };
    struct Entry {
        SDL_Texture* copy = nullptr;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
        bool failed = false;
    };
    SDL_Texture* Make(const Request& request);
    SDL_Texture* Draw(SDL_Texture* source, const SDL_Rect* src, int width, int height, uint8_t r, uint8_t g, uint8_t b);

    SDL_Renderer* _renderer;
    size_t _budget;
    std::unordered_map<Key, Entry, KeyHash> _entries;
    std::unordered_map<SourceKey, Source, SourceKeyHash> _sources;
    uint64_t _frame = 1;
    size_t _bytes = 0;
    uint64_t _made = 0;
};

}  // namespace velto

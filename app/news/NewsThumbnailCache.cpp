/*
 * Maps picture addresses to files on the device, shrinks and stores new pictures in the
 * background, and decides when a download may start. The file functions are static and share
 * nothing; MayRequest and the Note methods share the failure times and the set of downloads under
 * way. A caller notes each request and then its outcome, or the address stays blocked.
 */
#include "app/news/NewsThumbnailCache.h"

#include <openssl/evp.h>

#include "app/platform/Util.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Images.h"
#include "engine/platform/Platform.h"

namespace velto {

std::string NewsThumbnailCache::FileNameFor(const std::string& url) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A failed digest gives an empty name, which PathFor passes on as an empty path: Load then
    // returns nothing and ShrinkAndKeep logs a warning.
    if (EVP_Digest(url.data(), url.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
    static constexpr char HEX[] = "0123456789abcdef";
    std::string name;
    name.reserve(size * 2 + 4);
    for (unsigned int i = 0; i < size; ++i) {
        name += HEX[digest[i] >> 4];
        name += HEX[digest[i] & 0xF];
    }
    return name + ".png";
}

std::string NewsThumbnailCache::Folder() { return Platform::Files().PersistentDataFolder() + "/" + FOLDER; }

std::string NewsThumbnailCache::PathFor(const std::string& url) {
    const std::string name = FileNameFor(url);
    return name.empty() ? std::string() : Folder() + "/" + name;
}

SpritePtr NewsThumbnailCache::Load(const std::string& url) {
    if (url.empty()) return nullptr;
    const std::string path = PathFor(url);
    return path.empty() ? nullptr : Util::GetTextureFromFile(path);
}

void NewsThumbnailCache::ShrinkAndKeep(TexturePtr texture, const std::string& url,
                                       std::function<void(TexturePtr)> shrunk) {
    // `shrunk` is not called for a null texture, so a caller waiting for it has to test the
    // texture first.
    if (!texture) return;
    auto work = [texture, keep = !url.empty(), path = url.empty() ? std::string() : PathFor(url)] {
        // A width of 500 becomes 200; a width of 2 becomes 0, which skips the resize.
        const int width = static_cast<int>(static_cast<float>(texture->width) / SCALE_DIVISOR);
        const int height = static_cast<int>(static_cast<float>(texture->height) / SCALE_DIVISOR);
        if (width >= 1 && height >= 1) Platform::Images().Resize(*texture, width, height);  // a sliver stays as it came
        if (keep && (path.empty() || !Util::SaveTextureToFile(*texture, path)))
            Log::Warning("News: a thumbnail could not be kept on the device");
    };
    Platform::RunInBackground(std::move(work), [texture, shrunk = std::move(shrunk)] { shrunk(texture); });
}

bool NewsThumbnailCache::MayRequest(const std::string& url, double now) const {
    if (_inFlight.contains(url)) return false;
    const auto it = _failedAt.find(url);
    // After a failure at 100 s, a request is refused at 109 s and allowed from 110 s.
    return it == _failedAt.end() || now - it->second >= RETRY_SECONDS;
}

void NewsThumbnailCache::NoteFailure(const std::string& url, double now) {
    _failedAt[url] = now;
    _inFlight.erase(url);
}

}  // namespace velto

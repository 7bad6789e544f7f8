#pragma once
// The news thumbnails kept on the device, in "veltonews" under the persistent data folder, so each one is
// downloaded once per installation. A file is named after a hash of the picture's whole address: two
// addresses that end alike never share a file, and nothing a document says can change where a file goes.
// It also remembers pictures that just failed, so a row asks again only after a pause, never every frame.

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Texture.h"

namespace velto {

class NewsThumbnailCache {
public:
    static constexpr const char* FOLDER = "veltonews";
    static constexpr double RETRY_SECONDS = 10;
    // Thumbnails are kept at 40 % of their width and height.
    static constexpr float SCALE_DIVISOR = 2.5f;

    // "<64 hex digits of the address's SHA-256>.png".
    static std::string FileNameFor(const std::string& url);
    static std::string Folder();
    static std::string PathFor(const std::string& url);

    // The kept picture, or none (a file that does not decode is removed, so it is downloaded again).
    static SpritePtr Load(const std::string& url);
    // Shrinks a downloaded picture in place and keeps it on the device (not without `url`), off the main thread
    // (shrinking and encoding a picture cost milliseconds); `shrunk` then gets it on the main thread, kept or not.
    static void ShrinkAndKeep(TexturePtr texture, const std::string& url, std::function<void(TexturePtr)> shrunk);

    // Whether a download of `url` may start at `now` (unscaled seconds): not within RETRY_SECONDS of a failure.
    // Also not while a download of it is on its way: rows that share a picture wait for the same one.
    bool MayRequest(const std::string& url, double now) const;
    void NoteRequested(const std::string& url) { _inFlight.insert(url); }
    void NoteFailure(const std::string& url, double now);
    void NoteSuccess(const std::string& url) {
        _failedAt.erase(url);
        _inFlight.erase(url);
    }

private:
    std::unordered_map<std::string, double> _failedAt;
    std::unordered_set<std::string> _inFlight;
};

}  // namespace velto

#pragma once
// Downloaded pictures by address, shared by every row that shows one (Platform::Find<PictureCache>()). Asks
// for one address share one download through Platform::Http(); a kept picture is answered at once, inside the
// call, so a row coming back on screen shows it in the same frame. What is kept is bounded in bytes (4 per
// pixel), the least recently asked for going first; a picture larger than the whole budget is handed to its
// askers and never kept. Failures are not kept: the next ask (the next binding of a row) downloads again.
//
// An ask made with a cancel token whose owner goes is answered "cancelled"; once every asker of a download is
// gone the download itself is cancelled (checked at every frame's Tick).

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/Http.h"

namespace velto {

class PictureCache {
public:
    static constexpr size_t DEFAULT_BUDGET_BYTES = 32u << 20;

    explicit PictureCache(size_t budgetBytes = DEFAULT_BUDGET_BYTES) : _budget(budgetBytes) {}
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    void Get(const std::string& url, Http::PictureCallback done, HttpCancelToken cancel = nullptr);
    // Once per frame on the main thread (PlatformSystem): ends downloads nobody waits for any more.
    void Tick();

    size_t KeptBytes() const { return _bytes; }
    size_t KeptCount() const { return _kept.size(); }
    size_t Budget() const { return _budget; }
    void SetBudget(size_t bytes);
    bool Keeps(const std::string& url) const { return _byUrl.count(url) > 0; }

private:
    struct Kept {
        std::string url;
        TexturePtr texture;
        size_t bytes;
    };
    struct Asker {
        Http::PictureCallback done;
        HttpCancelToken cancel;
    };
    struct Download {
        uint64_t id = 0;
        std::vector<Asker> askers;
        HttpCancellation transfer;
    };

    void Finish(const std::string& url, uint64_t id, PictureResponse response);
    void Keep(const std::string& url, const TexturePtr& texture);
    void TrimTo(size_t budget);

    size_t _budget;
    size_t _bytes = 0;
    std::list<Kept> _kept;  // most recently asked for first
    std::unordered_map<std::string, std::list<Kept>::iterator> _byUrl;
    std::unordered_map<std::string, Download> _downloads;
    uint64_t _nextId = 1;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);  // answers that come after the cache went see it gone
};

}  // namespace velto

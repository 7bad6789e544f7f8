/*
 * Answers asks for pictures by address from a most-recent-first list, or from one shared download
 * per address. Get serves a kept picture or queues the asker, Finish keeps the result and answers
 * the queue, and Tick drops downloads whose askers have all cancelled. The list, its index and the
 * byte total must change together.
 */
#include "engine/platform/PictureCache.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

size_t PictureBytes(const Texture& t) { return static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4; }

}  // namespace

void PictureCache::Get(const std::string& url, Http::PictureCallback done, HttpCancelToken cancel) {
    if (const auto it = _byUrl.find(url); it != _byUrl.end()) {
        _kept.splice(_kept.begin(), _kept, it->second);  // now the most recent
        const TexturePtr texture = it->second->texture;
        if (done) done(PictureResponse{texture, 200, {}});
        return;
    }
    auto [download, isNew] = _downloads.try_emplace(url);
    download->second.askers.push_back({std::move(done), std::move(cancel)});
    if (!isNew) return;
    // Download 1 may be given up and the address asked for again as download 2; the id lets Finish
    // ignore the late answer of 1.
    const uint64_t id = download->second.id = _nextId++;
    // The cache may go before the answer (the platform shutting down): the answer then finds it gone.
    Platform::Http().GetPicture(
        url, [this, url, id, alive = std::weak_ptr<int>(_alive)](PictureResponse response) {
            if (alive.lock()) Finish(url, id, std::move(response));
        },
        download->second.transfer.Token());
}

void PictureCache::Finish(const std::string& url, uint64_t id, PictureResponse response) {
    const auto it = _downloads.find(url);
    if (it == _downloads.end() || it->second.id != id) return;  // a download given up on in Tick
    // The askers are taken out and the entry erased before any callback runs, since a callback may
    // call Get and change the map.
    std::vector<Asker> askers = std::move(it->second.askers);
    it->second.transfer.Release();
    _downloads.erase(it);
    if (response.Ok() && response.texture) Keep(url, response.texture);
    for (Asker& asker : askers) {
        if (!asker.done) continue;
        if (IsCancelled(asker.cancel))
            asker.done(PictureResponse{nullptr, 0, HTTP_CANCELLED});
        else
            asker.done(PictureResponse{response.texture, response.status, response.error});
    }
}

void PictureCache::Tick() {
    // Callbacks wait until the loop ends: one that calls Get could insert into _downloads and
    // invalidate the iterator.
    std::vector<Asker> gone;
    for (auto it = _downloads.begin(); it != _downloads.end();) {
        bool wanted = false;
        // One asker still waiting keeps the download; cancelled ones beside it hear back only in
        // Finish.
        for (const Asker& asker : it->second.askers) wanted = wanted || !IsCancelled(asker.cancel);
        if (wanted) {
            ++it;
            continue;
        }
        // A later ask for the address starts a new download; this one's late answer is ignored.
        it->second.transfer.Cancel();
        for (Asker& asker : it->second.askers) gone.push_back(std::move(asker));
        it = _downloads.erase(it);
    }
    for (Asker& asker : gone)
        if (asker.done) asker.done(PictureResponse{nullptr, 0, HTTP_CANCELLED});
}

void PictureCache::Keep(const std::string& url, const TexturePtr& texture) {
    const size_t bytes = PictureBytes(*texture);
    if (bytes > _budget) {
        Log::Info("PictureCache: a picture larger than the whole budget is shown but not kept");
        return;
    }
    // The check above keeps this subtraction from wrapping. With a budget of 100 and a picture of
    // 30, older pictures go until at most 70 bytes remain.
    TrimTo(_budget - bytes);
    _kept.push_front({url, texture, bytes});
    _byUrl[url] = _kept.begin();
    _bytes += bytes;
}

void PictureCache::TrimTo(size_t budget) {
    while (_bytes > budget && !_kept.empty()) {
        _bytes -= _kept.back().bytes;
        // The index entry goes first, as its key is read from the node that pop_back destroys.
        _byUrl.erase(_kept.back().url);
        _kept.pop_back();
    }
}

void PictureCache::SetBudget(size_t bytes) {
    _budget = bytes;
    TrimTo(bytes);
}

}  // namespace velto

#pragma once
// The versioned content-package cache: a package is asked for by address and version, and comes from the
// device when it holds that address at that version, otherwise from the network (and is then kept, replacing
// whatever version of that address was kept before). Every load is answered exactly once, on the main
// thread, never inside the call that started it.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Future.h"
#include "engine/platform/AssetBundle.h"

namespace velto {

struct BundleResult {
    std::shared_ptr<const AssetBundle> bundle;  // null on failure
    std::string error;                          // empty on success; never holds the address

    bool Ok() const { return error.empty(); }
};

class BundleCache {
public:
    using Callback = std::function<void(BundleResult)>;

    virtual ~BundleCache() = default;

    // An http(s) address and a version of 0 or more; other addresses and negative versions fail.
    virtual void LoadFromCacheOrDownload(const std::string& url, int version, Callback done) = 0;

    // Awaitable form for routines: `BundleResult r = co_await Platform::Bundles().LoadFromCacheOrDownload(url, 3);`
    Future<BundleResult> LoadFromCacheOrDownload(const std::string& url, int version) {
        Promise<BundleResult> promise;
        LoadFromCacheOrDownload(url, version, [promise](BundleResult result) { promise.Resolve(std::move(result)); });
        return promise.GetFuture();
    }
};

}  // namespace velto

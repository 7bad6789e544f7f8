#pragma once
// The sweep both uploaded-copy caches share: entries keep a weak owner (the picture or text) and a "drawn since
// the last collect" mark.

#include <cstddef>

namespace velto {

// Drops entries whose owner is gone, and with `unusedToo` also those not drawn since the last collect (whose
// marks are cleared for the next round). Returns how many entries are left.
template <class Map, class Release>
size_t SweepCacheEntries(Map& entries, bool unusedToo, Release release) {
    for (auto it = entries.begin(); it != entries.end();) {
        auto& entry = it->second;
        if (entry.owner.expired() || (unusedToo && !entry.used)) {
            release(entry);
            it = entries.erase(it);
        } else {
            if (unusedToo) entry.used = false;
            ++it;
        }
    }
    return entries.size();
}

// Between collects, a cache that has more than doubled since its last sweep drops what is gone.
inline bool CacheSweepDue(size_t size, size_t sizeAfterSweep) { return size > 64 && size > 2 * sizeAfterSweep; }

}  // namespace velto

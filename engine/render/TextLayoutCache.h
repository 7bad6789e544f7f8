#pragma once
// The layout of one text object, rebuilt only when its text, size, colour or box changes.

#include <cstdint>
#include <memory>

#include "engine/render/TextLayout.h"

namespace velto {

class TextLayoutCache {
public:
    // The current layout for these settings; the same object as last time when nothing changed.
    const std::shared_ptr<const TextLayout>& Get(const TextSettings& settings, FontCache& fonts = FontCache::Default());
    void Invalidate() { _layout.reset(); }
    uint64_t BuildCount() const { return _builds; }

private:
    std::shared_ptr<const TextLayout> _layout;
    uint64_t _builds = 0;
};

}  // namespace velto

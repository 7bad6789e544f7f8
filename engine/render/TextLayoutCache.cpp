/*
 * Keeps one layout and builds another when the settings compare unequal or Invalidate has dropped
 * it.
 */
#include "engine/render/TextLayoutCache.h"

namespace velto {

const std::shared_ptr<const TextLayout>& TextLayoutCache::Get(const TextSettings& settings, FontCache& fonts) {
    if (!_layout || !(_layout->Settings() == settings)) {
        _layout = TextLayout::Build(settings, fonts);
        ++_builds;
    }
    return _layout;
}

}  // namespace velto

/*
 * Sets the top anchor when enabled and clears the offset, which would otherwise shift the edge off
 * `_maxY`.
 */
#include "app/ui/IPhoneXCompat.h"

#include "app/ui/ScreenSize.h"

namespace velto {

void IPhoneXCompat::OnEnable() {
    if (!IsNotchedScreen(ScreenSize::Width(), ScreenSize::Height())) return;
    RectTransform& rect = GetNode()->Transform();
    rect.SetAnchorMax({rect.AnchorMax().x, _maxY});
    rect.SetOffsetMax({0, 0});
}

}  // namespace velto

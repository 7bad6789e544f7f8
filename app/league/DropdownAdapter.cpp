/*
 * Shows or hides a drop-down's parent node and, on each opening, fits the menu and its entries to
 * the current screen size.
 */
#include "app/league/DropdownAdapter.h"

#include "app/ui/ScreenSize.h"
#include "engine/ui/LayoutElement.h"

namespace velto {

void DropdownAdapter::OpenOrHideDropdownMenu(bool state) {
    if (!_buttonsParent) return;
    // The node is activated before the sizing below runs.
    _buttonsParent->SetActive(state);
    if (state) OnOpenMenu();
}

void DropdownAdapter::OnOpenMenu() {
    if (!_buttonsParent) return;
    const RectTransform& own = GetNode()->Transform();
    RectTransform& menu = _buttonsParent->Transform();
    // With anchors 0.255 apart on a screen 1000 wide, the menu becomes (0.255 - 0.005) * 1000 =
    // 250 wide.
    const float span = own.AnchorMax().x - own.AnchorMin().x;
    menu.SetSizeDelta({(span - 0.005f) * static_cast<float>(ScreenSize::Width()), menu.SizeDelta().y});
    const size_t entries = _buttonsParent->ChildCount();
    if (entries == 0) return;  // nothing to share the height between
    // Five entries on a screen 1000 high get 500 / 5 = 100 each.
    const float height = static_cast<float>(ScreenSize::Height()) * 0.5f / static_cast<float>(entries);
    for (size_t i = 0; i < entries; ++i) {
        Node* entry = _buttonsParent->Child(i);
        LayoutElement* element = entry->GetComponent<LayoutElement>();
        if (!element) element = entry->AddComponent<LayoutElement>();
        element->SetMinHeight(height);
    }
}

bool DropdownAdapter::IsMenuOpen() const { return _buttonsParent && _buttonsParent->ActiveSelf(); }

}  // namespace velto

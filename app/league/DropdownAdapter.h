#pragma once
// Sizes a drop-down menu when it opens: as wide as the adapter's anchor span of the screen, and its entries
// sharing half the screen height.

#include "engine/core/Core.h"

namespace velto {

class DropdownAdapter final : public Component {
public:
    void OpenOrHideDropdownMenu(bool state);
    void OnOpenMenu();
    bool IsMenuOpen() const;

private:
    Ref<Node> _buttonsParent;

    VELTO_COMPONENT(DropdownAdapter, Component, FIELDS(_buttonsParent), METHODS(OpenOrHideDropdownMenu, OnOpenMenu));
};

}  // namespace velto

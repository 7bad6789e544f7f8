/*
 * Passes each enable on to PageManager's UpdateMenuOverlay, if a navigator exists.
 */
#include "app/shell/OverlayMenu.h"

#include "app/shell/PageManager.h"

namespace velto {

void OverlayMenu::OnEnable() {
    if (PageManager* navigator = PageManager::Instance()) navigator->UpdateMenuOverlay();
}

}  // namespace velto

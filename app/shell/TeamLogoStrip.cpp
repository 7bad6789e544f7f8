#include "app/shell/TeamLogoStrip.h"

#include "app/shell/PageManager.h"
#include "engine/ui/Image.h"

namespace velto {

void TeamLogoStrip::Update() {
    const PageManager* navigator = PageManager::Instance();
    if (!navigator || !_logoTemplate || !_container) return;
    const auto& logos = navigator->TeamLogos();
    // The list only grows; add what arrived since the last frame.
    for (; _shown < logos.size(); ++_shown) {
        Node* item = Instantiate(_logoTemplate.get(), _container.get());
        item->SetName(navigator->TeamLogoNames()[_shown]);
        item->SetActive(true);
        // The picture goes to the first image below the item's own background, or to the item itself.
        Image* image = item->Child(0) ? item->Child(0)->GetComponentInChildren<Image>(true) : nullptr;
        if (!image) image = item->GetComponent<Image>();
        if (image) image->SetTexture(logos[_shown]);
    }
}

}  // namespace velto

/*
 * Restyles a tab for its state: base class first, then label colour, then pictures. A state
 * without a sprite keeps each picture's present sprite and changes only the tint.
 */
#include "app/news/LatestTabButton.h"

namespace velto {

void LatestTabButton::SetState(bool state) {
    TabButton::SetState(state);
    if (Text* label = Label()) label->SetColor(state ? _activeColor : _notActiveColor);
    const SpritePtr& sprite = state ? _activeSprite : _notActiveSprite;
    for (const Ref<Image>& image : _images) {
        if (!image) continue;
        if (sprite) image->SetSprite(sprite);
        image->SetColor(state ? _imageActiveColor : _imageNotActiveColor);
    }
}

}  // namespace velto

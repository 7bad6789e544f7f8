/*
 * Blinks the home page's button by adding up frame times and choosing a picture from the total.
 */
#include "app/live/PlayByPlayButton.h"

#include "app/live/LiveGameManager.h"
#include "app/shell/PageManager.h"
#include "engine/core/Time.h"

namespace velto {

void PlayByPlayButton::Start() {
    img = GetNode()->GetComponent<Image>();
    // Derived here because the layout can set `_waitTime`: 0.2 gives 0.4, so each picture gets
    // half the cycle.
    _resetPoint = 2 * _waitTime;
}

void PlayByPlayButton::Update() {
    const LiveGameManager* live = LiveGameManager::Instance();
    const PageManager* pages = PageManager::Instance();
    // Returning before the timer advances freezes the blink, which later resumes from the same
    // point.
    if (!live || !live->IsThereAGame() || !pages || pages->CurrentPage() != PageManager::HOME_PAGE) return;
    timer += Time::DeltaTime();
    if (timer < _waitTime) Show(_sprite1);
    if (timer > _waitTime) Show(_sprite2);
    if (timer > _resetPoint) timer = 0;
}

void PlayByPlayButton::Show(const SpritePtr& sprite) {
    // Setting the picture it already shows would redraw the screen every frame for nothing.
    if (img && sprite && img->GetSprite() != sprite) img->SetSprite(sprite);
}

}  // namespace velto

/*
 * Divides the home page between the news views and the play-by-play panel by the manager's last
 * known result. The manager calls in again as checks are applied.
 */
#include "app/live/LiveGameLayout.h"

#include "app/live/LiveGameManager.h"

namespace velto {

void LiveGameLayout::OnEnable() { UpdateAnchors(); }

void LiveGameLayout::UpdateAnchors() {
    const LiveGameManager* live = LiveGameManager::Instance();
    const bool game = live && live->IsThereAGame();
    const float top = game ? TOP_WITH_GAME : 1.0f;
    SetTop(_newsPage, top);
    SetTop(_newsInfo, top);
    if (_playByPlayPanel) _playByPlayPanel->SetActive(game);
}

void LiveGameLayout::GoToPlayByPlay() {
    if (LiveGameManager* live = LiveGameManager::Instance()) live->GoToPlayByPlay();
}

void LiveGameLayout::SetTop(const Ref<Node>& view, float top) {
    if (!view) return;
    RectTransform& rect = view->Transform();
    // Written only on a change, as repeated checks usually bring the same anchor.
    if (rect.AnchorMax() != Vector2(1, top)) rect.SetAnchorMax(Vector2(1, top));
}

void LiveGameLayout::SetTeamLogo(TexturePtr texture, bool isAway) {
    const Ref<Image>& logo = isAway ? _pbpAwayTeamLogo : _pbpHomeTeamLogo;
    // Without a texture the earlier logo stays.
    if (logo && texture) logo->SetTexture(std::move(texture));
}

}  // namespace velto

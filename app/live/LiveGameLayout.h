#pragma once
// The home page's share of the live game: during a game the top tenth of the page is the play-by-play panel
// (both team logos and the blinking play-by-play button) and the news views below it start at 90 % of the
// page's height; without one the panel is hidden and the views take the whole page. Embedded by the home
// page (prefab live/PlayByPlayPanel), which points `_newsPage` and `_newsInfo` at its list and article views.

#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"

namespace velto {

class LiveGameLayout final : public Component {
public:
    static constexpr float TOP_WITH_GAME = 0.9f;

    void UpdateAnchors();
    // The play-by-play button's tap.
    void GoToPlayByPlay();
    void SetTeamLogo(TexturePtr texture, bool isAway);

    Node* PlayByPlayPanel() const { return _playByPlayPanel.get(); }

protected:
    void OnEnable() override;

private:
    void SetTop(const Ref<Node>& view, float top);

    Ref<Node> _newsPage;         // layout: the home page's views whose upper anchor moves
    Ref<Node> _newsInfo;
    Ref<Node> _playByPlayPanel;  // layout: the panel; the play-by-play button's container
    Ref<Image> _pbpHomeTeamLogo;
    Ref<Image> _pbpAwayTeamLogo;

    VELTO_COMPONENT(LiveGameLayout, Component,
                    FIELDS(_newsPage, _newsInfo, _playByPlayPanel, _pbpHomeTeamLogo, _pbpAwayTeamLogo),
                    METHODS(UpdateAnchors, GoToPlayByPlay));
};

}  // namespace velto

#pragma once
// A standings row: one team's logo (and name, where the row has a place for it), wins, losses, winning
// percentage and streak. The same row carries a
// TeamItem, which a tap hands to the "Teams & Players" page.

#include <cstdint>
#include <string>

#include "app/league/StandingsTeamItemInfo.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class StandingsTeamItem final : public Component {
public:
    void SetInfo(const StandingsTeamItemInfo& standingsItemInfo);
    void SetTeamLogo(TexturePtr texture);

    const StandingsTeamItemInfo& Info() const { return _info; }
    const SpritePtr& TeamLogoSprite() const { return _teamLogoSprite; }

private:
    std::string _url;  // layout: base address of team logos (code + ".png" follows)
    Ref<Image> _teamLogo;
    Ref<Text> _wins, _loses, _percentage, _streaks;
    Ref<Text> _teamName;  // optional: the team's name beside its logo

    SpritePtr _teamLogoSprite;
    StandingsTeamItemInfo _info;
    uint64_t _generation = 0;

    VELTO_COMPONENT(StandingsTeamItem, Component, FIELDS(_url, _teamLogo, _wins, _loses, _percentage, _streaks, _teamName));
};

}  // namespace velto

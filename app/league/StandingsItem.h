#pragma once
// A playoff game row: both teams with their logos, the series score as plain text and the status line.

#include <string>

#include "app/league/StandingsItemInfo.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class StandingsItem final : public Component {
public:
    void SetInfo(const StandingsItemInfo& standingsItemInfo);
    void SetTeamLogos(TexturePtr homeTeamLogo, TexturePtr awayTeamLogo);

    // "4-2": the home figure first, no blanks, no colour.
    static std::string ScoreText(int homeScore, int awayScore);

    const StandingsItemInfo& Info() const { return _info; }

private:
    Ref<Text> _homeTeamName, _awayTeamName;
    Ref<Image> _homeTeamImage, _awayTeamImage;
    SpritePtr _defaultSpriteImage;
    Ref<Text> _status, _score;

    SpritePtr _homeTeamSprite, _awayTeamSprite;
    StandingsItemInfo _info;

    VELTO_COMPONENT(StandingsItem, Component,
                    FIELDS(_homeTeamName, _awayTeamName, _homeTeamImage, _awayTeamImage, _defaultSpriteImage,
                           _status, _score));
};

}  // namespace velto

#pragma once
// One recap row: "FINAL - date | time", both team logos, both scores with the winner's highlighted (the home
// team's on a tie), and each team's top player with photo, name and points. A tap opens the game's
// play-by-play page.

#include <string>

#include "app/live/GameRecapItemInfo.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class GameRecapItem final : public Component {
public:
    static constexpr const char* WINNER_COLOR = "<color=#009DFBFF>";

    void SetInfo(const GameRecapItemInfo& info);
    void GoToPlayByPlay();
    void OnTeamHomeDownloaded(TexturePtr texture);
    void OnTeamAwayDownloaded(TexturePtr texture);
    void OnError(const std::string&) {}

    const GameRecapItemInfo& Info() const { return _info; }
    // The base address of team logos the row asks for missing ones (the page's, ending in "logo/").
    void SetTeamLogoUrl(std::string url) { _teamLogoURL = std::move(url); }

    Routine _GetPlayerImage(std::string url, bool isAway);

    static std::string Score(int score, bool highlighted);

private:
    void SetTeamLogo(const std::string& code, bool isAway);
    static void ShowPicture(const Ref<Image>& image, TexturePtr texture);

    Ref<Text> _itemTitle;  // layout
    Ref<Image> _homeTeamLogo;
    Ref<Image> _awayTeamLogo;
    Ref<Image> _homeTeamTopPlayerImage;  // a row may have no player pictures
    Ref<Image> _awayTeamTopPlayerImage;
    Ref<Text> _homeTeamScore;
    Ref<Text> _awayTeamScore;
    Ref<Text> _homeTeamTopPlayerName;
    Ref<Text> _awayTeamTopPlayerName;
    Ref<Text> _homeTeamTopPlayerScore;
    Ref<Text> _awayTeamTopPlayerScore;

    std::string _teamLogoURL;
    GameRecapItemInfo _info;

    VELTO_COMPONENT(GameRecapItem, Component,
                    FIELDS(_itemTitle, _homeTeamLogo, _awayTeamLogo, _homeTeamTopPlayerImage, _awayTeamTopPlayerImage,
                           _homeTeamScore, _awayTeamScore, _homeTeamTopPlayerName, _awayTeamTopPlayerName,
                           _homeTeamTopPlayerScore, _awayTeamTopPlayerScore),
                    METHODS(GoToPlayByPlay));
};

}  // namespace velto

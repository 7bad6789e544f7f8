#pragma once
// One game row of a schedule date: both teams with names and logos, the time and the score, the winner's
// score in league red. Logos come from the shared team-logo list, or are downloaded by the row once it is
// shown (a collapsed date costs no logo traffic); a row hidden again (its date collapsed, the month or the page
// gone) ends its downloads, and showing it again asks anew for what it still lacks.

#include <cstdint>
#include <string>

#include "app/league/ScheduleItemInfo.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/platform/Http.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class ScheduleMatchItem final : public Component {
public:
    static constexpr const char* WINNER_COLOR = "<color=#E00024FF>";

    void SetInfo(const ScheduleItemInfo::Match& matchInfo);
    // Shows logos the shared list has and downloads the missing ones while the row is shown.
    void GetLogos();
    void SetHomeTeamLogo(TexturePtr texture);
    void SetAwayTeamLogo(TexturePtr texture);

    const ScheduleItemInfo::Match& CurrentMatchInfo() const { return _currentMatchInfo; }

    // "98 - <color=#E00024FF>101</color>": the home score first, the higher one in red, none on a tie.
    static std::string ScoreText(int homeScore, int awayScore);

protected:
    void OnEnable() override { GetLogos(); }
    void OnDisable() override;

private:
    struct Side {
        Ref<Image>* image;
        bool* showsDefault;
        bool* requested;
        const std::string* teamCode;
    };
    void GetLogo(Side side, void (ScheduleMatchItem::*setter)(TexturePtr));
    static void Show(Ref<Image>& image, SpritePtr sprite);

    std::string _manualTeamLogoURL;  // layout: base address of team logos (code + ".png" follows)
    SpritePtr _defaultTeamsLogo;
    Ref<Image> _homeTeamLogo;
    Ref<Image> _awayTeamLogo;
    Ref<Text> _homeTeamName;
    Ref<Text> _awayTeamName;
    Ref<Text> _time;
    Ref<Text> _scores;

    ScheduleItemInfo::Match _currentMatchInfo;
    bool _hasInfo = false;
    bool _homeShowsDefault = true;
    bool _awayShowsDefault = true;
    bool _homeRequested = false;  // a download is on its way: showing the row again asks no second time
    bool _awayRequested = false;
    uint64_t _generation = 0;     // bumped by SetInfo and hiding, so a late logo of an earlier showing is dropped
    HttpCancellation _logoRequests;  // both sides' downloads

    VELTO_COMPONENT(ScheduleMatchItem, Component,
                    FIELDS(_manualTeamLogoURL, _defaultTeamsLogo, _homeTeamLogo, _awayTeamLogo, _homeTeamName,
                           _awayTeamName, _time, _scores),
                    METHODS(GetLogos));
};

}  // namespace velto

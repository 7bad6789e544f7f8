#pragma once
// Stands for one team: a cell of the teams grid, and the team of a standings row. Holds the record and the
// team's logo once known; the team panel takes its logo from here.

#include <cstdint>
#include <functional>
#include <string>

#include "app/league/TeamItemInfo.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class TeamItem final : public Component {
public:
    using LogoListener = std::function<void(const SpritePtr&)>;

    void SetInfo(const TeamItemInfo& teamItemInfo);
    void SetTeamLogo(TexturePtr texture);
    // Bound to the cell's button: opens this team on the "Teams & Players" page.
    void OpenTeam();
    // Bound to a standings row's button: the same through the navigator, so Back returns to the standings.
    void OpenTeamFromStandings();

    const SpritePtr& TeamLogo() const { return _teamSpriteLogo; }
    int TeamID() const { return _teamID; }
    const TeamItemInfo& TeamInfo() const { return _teamItemInfo; }
    // Told when the logo arrives later (the open team panel shows it then); one listener, replaced by the next.
    void SetLogoListener(LogoListener listener) { _logoListener = std::move(listener); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void DownloadLogo();

    std::string _url;  // layout: base address of team logos (code + ".png" follows)
    Ref<Image> _teamLogo;
    SpritePtr _teamLogoDefaultSprite;
    Ref<Text> _teamNameTxt;  // not written

    SpritePtr _teamSpriteLogo;
    int _teamID = 0;
    TeamItemInfo _teamItemInfo;
    bool _hasInfo = false;
    uint64_t _downloadGeneration = 0;  // bumped when a download must no longer land
    LogoListener _logoListener;

    VELTO_COMPONENT(TeamItem, Component, FIELDS(_url, _teamLogo, _teamLogoDefaultSprite, _teamNameTxt),
                    METHODS(OpenTeam, OpenTeamFromStandings));
};

}  // namespace velto

#include "app/league/TeamItem.h"

#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "app/shell/PageHooks.h"

namespace velto {

void TeamItem::SetInfo(const TeamItemInfo& teamItemInfo) {
    _teamItemInfo = teamItemInfo;
    _hasInfo = true;
    ++_downloadGeneration;
    _teamSpriteLogo.reset();
    if (_teamLogo) _teamLogo->SetSprite(_teamLogoDefaultSprite);
    _teamID = _teamItemInfo._id;
    const PageManager* pages = PageManager::Instance();
    if (TexturePtr logo = pages ? pages->GetTeamLogoFromList(_teamItemInfo._teamCode) : nullptr) {
        SetTeamLogo(std::move(logo));
    } else if (IsActiveAndEnabled()) {
        DownloadLogo();
    }
}

void TeamItem::SetTeamLogo(TexturePtr texture) {
    if (!texture) return;
    _teamSpriteLogo = Sprite::FromTexture(std::move(texture));
    if (_teamLogo) _teamLogo->SetSprite(_teamSpriteLogo);
    if (_logoListener) _logoListener(_teamSpriteLogo);
}

void TeamItem::OnEnable() {
    // A cell shown again fetches the logo it could not fetch while hidden.
    if (_hasInfo && !_teamSpriteLogo) DownloadLogo();
}

void TeamItem::OnDisable() { ++_downloadGeneration; }

void TeamItem::DownloadLogo() {
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    // A team of a standings row has no address of its own: the row hands it the logo it downloads.
    if (!web || _teamItemInfo._teamCode.empty() || _url.empty()) return;
    Ref<TeamItem> self = this;
    const uint64_t generation = ++_downloadGeneration;
    web->RequestTexture(
        AppSettings::Expand(_url) + _teamItemInfo._teamCode + ".png",
        [self, generation](TexturePtr texture) {
            if (self && self->_downloadGeneration == generation) self->SetTeamLogo(std::move(texture));
        },
        [](const std::string&) {});  // the default logo stays
}

void TeamItem::OpenTeam() {
    // The grid cell lives inside the Teams page.
    if (auto* teams = GetComponentInParent<TeamsPageHooks>()) teams->LoadTeamInfo(this);
}

void TeamItem::OpenTeamFromStandings() {
    if (PageManager* pages = PageManager::Instance()) pages->GoToTeamsAndPlayersViaStandings(this);
}

}  // namespace velto

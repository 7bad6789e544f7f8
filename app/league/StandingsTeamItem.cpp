/*
 * Fills one row of the standings table and finds its team's logo. The shared logo list is tried
 * first, by team code; on a miss the picture is downloaded, and both ways end in SetTeamLogo,
 * which also passes it on to the row's TeamItem.
 */
#include "app/league/StandingsTeamItem.h"

#include "app/league/NumberFormat.h"
#include "app/league/TeamItem.h"
#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"

namespace velto {

void StandingsTeamItem::SetInfo(const StandingsTeamItemInfo& standingsItemInfo) {
    _info = standingsItemInfo;
    // Counts the fills of this row. A download started during fill 1 that returns after fill 2
    // finds the numbers unequal and is dropped, so a late picture can't land on another team's
    // row.
    ++_generation;
    if (_wins) _wins->SetText(NumberFormat::N0(_info._wins));
    if (_loses) _loses->SetText(NumberFormat::N0(_info._loses));
    if (_streaks) _streaks->SetText(NumberFormat::N0(_info._streak));
    if (_percentage) _percentage->SetText(_info._percentage);
    if (_teamName) _teamName->SetText(_info._teamName);

    const PageManager* pages = PageManager::Instance();
    if (TexturePtr logo = pages ? pages->GetTeamLogoFromList(_info._teamCode) : nullptr) {
        SetTeamLogo(std::move(logo));
        return;
    }
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    // Without a team code there is no address to build, so the picture is left alone.
    if (!web || _info._teamCode.empty()) return;
    Ref<StandingsTeamItem> self = this;
    const uint64_t generation = _generation;
    web->RequestTexture(
        AppSettings::Expand(_url) + _info._teamCode + ".png",
        [self, generation](TexturePtr texture) {
            if (self && self->_generation == generation) self->SetTeamLogo(std::move(texture));
        },
        [](const std::string&) {});  // the logo stays as it is
}

void StandingsTeamItem::SetTeamLogo(TexturePtr texture) {
    if (!texture) return;
    _teamLogoSprite = Sprite::FromTexture(texture);
    if (_teamLogo) _teamLogo->SetSprite(_teamLogoSprite);
    // The row's team takes the same logo, so the team panel opened from here shows it.
    if (auto* team = GetComponent<TeamItem>()) team->SetTeamLogo(std::move(texture));
}

}  // namespace velto

/*
 * Fills one playoff game row from its record: the texts at once, then each side's logo, looked up
 * by team code in the page manager's list. SetInfo puts the default picture on both sides first
 * and SetTeamLogos replaces them one by one, so a logo missing on one side doesn't affect the
 * other.
 */
#include "app/league/StandingsItem.h"

#include "app/shell/PageManager.h"

namespace velto {

std::string StandingsItem::ScoreText(int homeScore, int awayScore) {
    return std::to_string(homeScore) + "-" + std::to_string(awayScore);
}

void StandingsItem::SetInfo(const StandingsItemInfo& standingsItemInfo) {
    _info = standingsItemInfo;
    if (_homeTeamName) _homeTeamName->SetText(_info._homeTeamName);
    if (_awayTeamName) _awayTeamName->SetText(_info._awayTeamName);
    if (_status) _status->SetText(_info._status);
    // Reset before the lookup because SetTeamLogos skips a null logo; without this, a row filled
    // again could keep the previous team's picture.
    if (_homeTeamImage) _homeTeamImage->SetSprite(_defaultSpriteImage);
    if (_awayTeamImage) _awayTeamImage->SetSprite(_defaultSpriteImage);
    if (_score) _score->SetText(ScoreText(_info._homeScore, _info._awayScore));
    const PageManager* pages = PageManager::Instance();
    if (!pages) return;
    SetTeamLogos(pages->GetTeamLogoFromList(_info._homeTeamCode), pages->GetTeamLogoFromList(_info._awayTeamCode));
}

void StandingsItem::SetTeamLogos(TexturePtr homeTeamLogo, TexturePtr awayTeamLogo) {
    // A team missing from the shared list keeps the default picture.
    if (homeTeamLogo) {
        _homeTeamSprite = Sprite::FromTexture(std::move(homeTeamLogo));
        if (_homeTeamImage) _homeTeamImage->SetSprite(_homeTeamSprite);
    }
    if (awayTeamLogo) {
        _awayTeamSprite = Sprite::FromTexture(std::move(awayTeamLogo));
        if (_awayTeamImage) _awayTeamImage->SetSprite(_awayTeamSprite);
    }
}

}  // namespace velto

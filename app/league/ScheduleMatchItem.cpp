/*
 * Fills one game row and finds a logo for each team. SetInfo stores the game, puts up default
 * logos and calls GetLogos, which looks in the shared list first and downloads only while the row
 * is visible. Both sides share GetLogo, with Side pointing at the fields of the team concerned.
 * Each download carries the generation it started in, and its reply counts only while that number
 * still holds.
 */
#include "app/league/ScheduleMatchItem.h"

#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "engine/platform/PictureCache.h"
#include "engine/platform/Platform.h"

namespace velto {

std::string ScheduleMatchItem::ScoreText(int homeScore, int awayScore) {
    const std::string home = std::to_string(homeScore), away = std::to_string(awayScore);
    if (homeScore > awayScore) return std::string(WINNER_COLOR) + home + "</color> - " + away;
    if (awayScore > homeScore) return home + " - " + WINNER_COLOR + away + "</color>";
    return home + " - " + away;
}

void ScheduleMatchItem::SetInfo(const ScheduleItemInfo::Match& matchInfo) {
    _currentMatchInfo = matchInfo;
    _hasInfo = true;
    // Must come before GetLogos, so that new downloads carry the new number and replies for the
    // previous game no longer match.
    ++_generation;
    _homeRequested = _awayRequested = false;
    Show(_homeTeamLogo, _defaultTeamsLogo);
    Show(_awayTeamLogo, _defaultTeamsLogo);
    _homeShowsDefault = _awayShowsDefault = true;
    if (_homeTeamName) _homeTeamName->SetText(matchInfo._homeTeamName);
    if (_awayTeamName) _awayTeamName->SetText(matchInfo._awayTeamName);
    if (_time) _time->SetText(matchInfo._time);
    if (_scores) _scores->SetText(ScoreText(matchInfo._homeScore, matchInfo._awayScore));
    GetLogos();
}

void ScheduleMatchItem::GetLogos() {
    // A row can be enabled before it has been given a game; there is no team code to look up yet.
    if (!_hasInfo) return;
    GetLogo({&_homeTeamLogo, &_homeShowsDefault, &_homeRequested, &_currentMatchInfo._homeTeamCode},
            &ScheduleMatchItem::SetHomeTeamLogo);
    GetLogo({&_awayTeamLogo, &_awayShowsDefault, &_awayRequested, &_currentMatchInfo._awayTeamCode},
            &ScheduleMatchItem::SetAwayTeamLogo);
}

void ScheduleMatchItem::GetLogo(Side side, void (ScheduleMatchItem::*setter)(TexturePtr)) {
    // The list is consulted even for a hidden row, so a logo found there is in place before the
    // date opens. A row created collapsed gets past this point only when OnEnable calls GetLogos
    // again.
    if (const PageManager* pages = PageManager::Instance()) {
        if (TexturePtr logo = pages->GetTeamLogoFromList(*side.teamCode)) {
            (this->*setter)(std::move(logo));
            return;
        }
    }
    if (!GetNode()->ActiveInHierarchy() || !*side.showsDefault || *side.requested || side.teamCode->empty()) return;
    if (!VeltoWebRequest::Instance()) return;
    *side.requested = true;
    Ref<ScheduleMatchItem> self = this;
    const uint64_t generation = _generation;
    // Decided by comparing addresses, since Side has no field that says which team it describes.
    // The callback needs it to clear the right flag after a failure.
    const bool home = side.image == &_homeTeamLogo;
    auto done = [self, generation, setter, home](PictureResponse response) {
        // A logo for a row that was destroyed, hidden or given another game meanwhile is dropped.
        if (!self || self->_generation != generation) return;
        if (response.Ok() && response.texture) {
            (self.get()->*setter)(std::move(response.texture));
            return;
        }
        // The default logo stays; a later showing may try again.
        (home ? self->_homeRequested : self->_awayRequested) = false;
    };
    const std::string url = AppSettings::Expand(_manualTeamLogoURL) + *side.teamCode + ".png";
    // Through the shared picture cache when there is one: a logo another row or date showed comes at once.
    if (auto* pictures = Platform::Find<PictureCache>())
        pictures->Get(url, std::move(done), _logoRequests.Token());
    else
        Platform::Http().GetPicture(url, std::move(done), _logoRequests.Token());
}

void ScheduleMatchItem::OnDisable() {
    _logoRequests.Cancel();
    // Cancelling alone is not relied on: a reply that still arrives fails the generation test. It
    // therefore cannot clear a request flag that belongs to a later showing.
    ++_generation;
    _homeRequested = _awayRequested = false;
}

void ScheduleMatchItem::SetHomeTeamLogo(TexturePtr texture) {
    if (!texture) return;
    Show(_homeTeamLogo, Sprite::FromTexture(std::move(texture)));
    // Stops GetLogo from downloading again for this side until SetInfo puts the default back.
    _homeShowsDefault = false;
}

void ScheduleMatchItem::SetAwayTeamLogo(TexturePtr texture) {
    if (!texture) return;
    Show(_awayTeamLogo, Sprite::FromTexture(std::move(texture)));
    _awayShowsDefault = false;
}

void ScheduleMatchItem::Show(Ref<Image>& image, SpritePtr sprite) {
    if (image) image->SetSprite(std::move(sprite));
}

}  // namespace velto

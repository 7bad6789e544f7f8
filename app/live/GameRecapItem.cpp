/*
 * Fills one recap row from its record and opens the game's play-by-play page on request. SetInfo
 * writes the texts at once and starts the pictures separately: logos come from the page manager's
 * list or a web request, player photos from one routine per side. The isAway flag carried along
 * each path decides which image a finished picture lands in. SetTeamLogoUrl must be called before
 * SetInfo, or logos absent from the list aren't requested.
 */
#include "app/live/GameRecapItem.h"

#include "app/live/LiveDocument.h"
#include "app/live/PlayByPlay.h"
#include "app/net/VeltoWebRequest.h"
#include "app/shell/PageManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace velto {

// A highlighted 101 is wrapped in the winner's colour tag, while a plain 98 stays bare digits.
std::string GameRecapItem::Score(int score, bool highlighted) {
    const std::string text = std::to_string(score);
    return highlighted ? std::string(WINNER_COLOR) + text + "</color>" : text;
}

void GameRecapItem::SetInfo(const GameRecapItemInfo& info) {
    _info = info;
    if (_itemTitle) _itemTitle->SetText("FINAL - " + info._gameDate + " | " + info._gameTime);

    SetTeamLogo(info._homeTeamCode, false);
    SetTeamLogo(info._awayTeamCode, true);

    // Photo routines of an earlier record are stopped first, so that their pictures can't land on
    // the new one.
    StopRoutines("_GetPlayerImage");
    if (_homeTeamTopPlayerImage) StartRoutine(_GetPlayerImage(info._homeTeamPlayerImageUrl, false), "_GetPlayerImage");
    if (_awayTeamTopPlayerImage) StartRoutine(_GetPlayerImage(info._awayTeamPlayerImageUrl, true), "_GetPlayerImage");

    // The strict comparison settles both sides with one flag: home 98 and away 101 highlights the
    // away score, while 90 to 90 leaves it false and highlights the home score.
    const bool awayWon = info._awayTeamScore > info._homeTeamScore;
    if (_homeTeamScore) _homeTeamScore->SetText(Score(info._homeTeamScore, !awayWon));
    if (_awayTeamScore) _awayTeamScore->SetText(Score(info._awayTeamScore, awayWon));

    if (_homeTeamTopPlayerName) _homeTeamTopPlayerName->SetText(info._homeTeamPlayerName);
    if (_awayTeamTopPlayerName) _awayTeamTopPlayerName->SetText(info._awayTeamPlayerName);
    if (_homeTeamTopPlayerScore) _homeTeamTopPlayerScore->SetText(std::to_string(info._homeTeamPlayerScore));
    if (_awayTeamTopPlayerScore) _awayTeamTopPlayerScore->SetText(std::to_string(info._awayTeamPlayerScore));
}

void GameRecapItem::SetTeamLogo(const std::string& code, bool isAway) {
    const PageManager* pages = PageManager::Instance();
    // A logo already in the page manager's list is shown immediately and saves the request.
    if (TexturePtr logo = pages ? pages->GetTeamLogoFromList(code) : nullptr) {
        ShowPicture(isAway ? _awayTeamLogo : _homeTeamLogo, std::move(logo));
        return;
    }
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web || code.empty() || _teamLogoURL.empty()) return;  // the row keeps its default logo
    // The callbacks outlive this call, so they hold a Ref and check it before use.
    Ref<GameRecapItem> self = this;
    web->RequestTexture(
        _teamLogoURL + code + ".png",
        [self, isAway](TexturePtr texture) {
            if (!self) return;  // the row went before its logo came
            if (isAway) self->OnTeamAwayDownloaded(std::move(texture));
            else self->OnTeamHomeDownloaded(std::move(texture));
        },
        [self](const std::string& error) {
            if (self) self->OnError(error);
        });
}

void GameRecapItem::OnTeamHomeDownloaded(TexturePtr texture) { ShowPicture(_homeTeamLogo, std::move(texture)); }

void GameRecapItem::OnTeamAwayDownloaded(TexturePtr texture) { ShowPicture(_awayTeamLogo, std::move(texture)); }

// The address is taken by value because the routine is suspended while the photo loads, and a
// reference could dangle by then.
Routine GameRecapItem::_GetPlayerImage(std::string url, bool isAway) {
    if (url.empty()) co_return;
    // Downloaded directly and owned by the row; a failure leaves the default picture.
    const PictureResponse picture = co_await Platform::Http().GetPicture(url);
    if (picture.Ok() && picture.texture)
        ShowPicture(isAway ? _awayTeamTopPlayerImage : _homeTeamTopPlayerImage, picture.texture);
}

// A null texture or an image the layout doesn't have makes this a no-op, so whatever picture is
// showing stays.
void GameRecapItem::ShowPicture(const Ref<Image>& image, TexturePtr texture) {
    if (image && texture) image->SetTexture(std::move(texture));
}

// The address is worked out before any navigation, so a game without one leaves the player on the
// recap page.
void GameRecapItem::GoToPlayByPlay() {
    const std::string link = LiveDocument::WebAddress(_info._gameID);
    if (link.empty()) {
        // Opening it would only show an empty web view.
        Log::Warning("Game recaps: the game has no web address for its play-by-play page");
        return;
    }
    PageManager* pages = PageManager::Instance();
    if (!pages) return;
    pages->GoToPage(PageManager::PLAY_BY_PLAY_PAGE);
    // Read only after GoToPage, since the play-by-play component is looked up on the page that is
    // current then. If that page has no such component, the link is dropped.
    Page* page = pages->CurrentPageObject();
    if (auto* playByPlay = page ? page->GetNode()->GetComponent<PlayByPlay>() : nullptr) playByPlay->ShowWebView(link);
}

}  // namespace velto

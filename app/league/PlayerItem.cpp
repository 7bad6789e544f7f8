/*
 * Fills one row of a player list and keeps its two pictures in step with the bound record and the
 * scroll position. SetInfo writes the texts and settles the logo at once, but leaves the photo to
 * LateUpdate, which from the next frame on measures the row against its viewport. Downloads carry
 * the generation they were started under, and a callback whose generation has passed drops its
 * picture, so a recycled row does not show an earlier player. The default sprites stand in until a
 * picture lands.
 */
#include "app/league/PlayerItem.h"

#include <algorithm>

#include "app/league/LeagueText.h"
#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "engine/platform/PictureCache.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTransform.h"

namespace velto {

std::string PlayerItem::NameText(const PlayerItemInfo& info) {
    return LeagueText::Upper(info._familyName) + "\n" + LeagueText::Upper(info._firstName) + "\n";
}

// Number 7, position G and team code ABC give "#7 G / ABC", or "#7 G" without the code. An empty
// number still leaves the "#".
std::string PlayerItem::PositionAndNumberText(const PlayerItemInfo& info, bool useTeamCode) {
    std::string text = "#" + info._playerShirtNumber + " " + info._playerPosition;
    if (useTeamCode) text += " / " + info._teamCode;
    return text;
}

std::string PlayerItem::StatText(const PlayerItemInfo& info) {
    // Plain lists carry rank 0, which falls outside 1 to 3 and takes the unranked colour.
    const bool ranked = info._playerRank >= 1 && info._playerRank <= 3;
    return std::string(ranked ? RANKED_STAT_COLOR : UNRANKED_STAT_COLOR) + info._statToUse + "</color>";
}

bool PlayerItem::IsRanked() const { return _playerItemInfo._playerRank >= 1 && _playerItemInfo._playerRank <= 3; }

void PlayerItem::SetInfo(const PlayerItemInfo& playerItemInfo) {
    _playerItemInfo = playerItemInfo;
    // Moves before RequestTeamLogo captures it below, so the new logo request matches while
    // replies for the earlier record no longer do.
    ++_generation;
    _logoRequest.Cancel();
    // The defaults go up first, so a recycled row does not keep the former player's pictures while
    // the new ones load or when there are none.
    ShowPhoto(_playerDefaultSprite);
    ShowTeamLogo(_teamLogoDefaultSprite);

    const PageManager* pages = PageManager::Instance();
    // A logo the page manager already holds shows without a download. Otherwise code ABC is
    // fetched as "ABC.png" under the base address, and a record with no code keeps the default.
    if (TexturePtr logo = pages ? pages->GetTeamLogoFromList(_playerItemInfo._teamCode) : nullptr) {
        SetTeamLogo(std::move(logo));
    } else if (!_playerItemInfo._teamCode.empty()) {
        RequestTeamLogo(AppSettings::Expand(_manualTeamLogoURL) + _playerItemInfo._teamCode + ".png");
    }

    if (_rankBG) _rankBG->SetColor(IsRanked() ? RANKED_BACKGROUND : UNRANKED_BACKGROUND);
    if (_rankText) _rankText->SetText(std::to_string(_playerItemInfo._playerRank));
    if (_stat) _stat->SetText(StatText(_playerItemInfo));
    if (_playerName) _playerName->SetText(NameText(_playerItemInfo));
    if (_playerPositionAndNumber)
        _playerPositionAndNumber->SetText(PositionAndNumberText(_playerItemInfo, _useTeamCode));

    // The photo waits for the row to be laid out where it will show; one still coming for the earlier record
    // is not needed any more.
    _photoWanted = false;
    ++_photoGeneration;
    _photoRequest.Cancel();
    // Bound in frame 100, the row is first measured in frame 101; its position before that may
    // still be that of the earlier layout.
    _checkFrom = Time::FrameCount() + 1;
}

// ---- the photo, while on screen

void PlayerItem::OnEnable() { _checkFrom = Time::FrameCount() + 1; }

// This also clears the wanted flag, so the row asks again once it is shown near the viewport.
void PlayerItem::OnDisable() { ReleasePhoto(); }

void PlayerItem::LateUpdate() {
    if (Time::FrameCount() >= _checkFrom) UpdatePhoto();
}

// The release margin is wider than the request margin. Between the two a row keeps whatever state
// it has, so small scrolls back and forth over one edge do not cancel and restart the download.
void PlayerItem::UpdatePhoto() {
    if (_playerItemInfo._playerImageURL.empty()) return;
    if (!_photoWanted) {
        if (NearViewport(PHOTO_REQUEST_MARGIN)) RequestPhoto();
    } else if (!NearViewport(PHOTO_RELEASE_MARGIN)) {
        ReleasePhoto();
    }
}

bool PlayerItem::NearViewport(float margin) {
    if (!_scrollLooked) {
        // The result is kept even when no scroll view is found, so the walk up the parents is not
        // repeated each frame. OnParentChanged clears the flag.
        _scrollLooked = true;
        _viewport.Reset();
        for (Node* n = GetNode()->Parent(); n; n = n->Parent())
            if (auto* scroll = n->GetComponent<ScrollRect>()) {
                _viewport = scroll->Viewport();
                break;
            }
    }
    if (!_viewport) return true;
    const Rect view = UiTransform::ScreenBounds(*_viewport);
    const Rect row = UiTransform::ScreenBounds(*GetNode());
    if (view.width <= 0 || view.height <= 0 || row.width <= 0) return false;  // squeezed shut: nothing shows
    // A viewport from 0 to 1000 with margin 0.5 grows by 500 on each side, to the span from -500
    // to 1500.
    const float grow = view.height * margin;
    const Rect near(view.x, view.y - grow, view.width, view.height + 2 * grow);
    // A row of no height still has a place: count it when that place lies in the span.
    const Rect box(row.x, row.y, row.width, std::max(row.height, 0.001f));
    return near.Overlaps(box);
}

// Through the shared picture cache when there is one: a row coming back shows a kept picture at once.
void PlayerItem::FetchPicture(const std::string& url, Http::PictureCallback done, HttpCancelToken cancel) {
    if (auto* pictures = Platform::Find<PictureCache>())
        pictures->Get(url, std::move(done), std::move(cancel));
    else
        Platform::Http().GetPicture(url, std::move(done), std::move(cancel));
}

void PlayerItem::RequestPhoto() {
    if (!VeltoWebRequest::Instance()) return;
    // Stays set when the download fails, so LateUpdate does not ask again every frame. The next
    // try comes after the row was released or bound anew.
    _photoWanted = true;
    Ref<PlayerItem> self = this;
    const uint64_t generation = _generation, photoGeneration = _photoGeneration;
    FetchPicture(
        _playerItemInfo._playerImageURL,
        [self, generation, photoGeneration](PictureResponse response) {
            if (!self || self->_generation != generation || self->_photoGeneration != photoGeneration ||
                !response.texture)
                return;  // the default photo stays
            self->ShowPhoto(Sprite::FromTexture(std::move(response.texture)));
        },
        _photoRequest.Token());
}

void PlayerItem::ReleasePhoto() {
    if (!_photoWanted) return;
    _photoWanted = false;
    // Counted apart from _generation, so letting the photo go leaves a logo download of the same
    // record valid.
    ++_photoGeneration;
    _photoRequest.Cancel();
    ShowPhoto(_playerDefaultSprite);
}

void PlayerItem::ReleasePictures() {
    ++_generation;  // a logo still on its way no longer lands here
    _logoRequest.Cancel();
    ReleasePhoto();
    ShowTeamLogo(_teamLogoDefaultSprite);
}

void PlayerItem::SetTeamLogo(TexturePtr texture) {
    // A failed logo download arrives here as null and leaves the current logo in place.
    if (!texture) return;
    ShowTeamLogo(Sprite::FromTexture(std::move(texture)));
}

// Call it after SetInfo: the address comes from the bound record, and the next binding drops a
// request made before it.
void PlayerItem::GetTeamLogo() {
    if (_playerItemInfo._playerTeamLogoURL.empty()) return;
    RequestTeamLogo(_playerItemInfo._playerTeamLogoURL);
}

void PlayerItem::RequestTeamLogo(const std::string& url) {
    if (!VeltoWebRequest::Instance()) return;
    Ref<PlayerItem> self = this;
    const uint64_t generation = _generation;
    FetchPicture(
        url,
        [self, generation](PictureResponse response) {
            // On failure the default logo stays.
            if (self && self->_generation == generation) self->SetTeamLogo(std::move(response.texture));
        },
        _logoRequest.Token());
}

void PlayerItem::OpenPlayerInfo() {
    if (PageManager* pages = PageManager::Instance()) pages->OpenPlayerInfoPage(this);
}

// The sprite is kept even when the layout has no image for it, so PlayerImage() still returns the
// current one.
void PlayerItem::ShowPhoto(SpritePtr sprite) {
    _playerImageSprite = std::move(sprite);
    if (_playerImage) _playerImage->SetSprite(_playerImageSprite);
}

void PlayerItem::ShowTeamLogo(SpritePtr sprite) {
    _teamLogoSprite = std::move(sprite);
    if (_teamLogo) _teamLogo->SetSprite(_teamLogoSprite);
}

}  // namespace velto

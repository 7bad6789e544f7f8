#pragma once
// The player row of every player list (the players page, team rosters, stat leaders): name, shirt number and
// position, photo and team logo, and in leader rows the rank and the ranked value. A tap opens the profile.
// A row template may leave out the optional parts (`_stat`, `_rankText`, `_rankBG`).
//
// The photo is fetched only while the row is on screen: inside its scroll view's viewport or near it. A row
// that is hidden, recycled or scrolled far away lets its picture go and shows the default again; coming back
// fetches it again. A row outside any scroll view counts as on screen while it is shown.

#include <cstdint>
#include <string>

#include "app/league/PlayerItemInfo.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/platform/Http.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class PlayerItem final : public Component {
public:
    static constexpr Color RANKED_BACKGROUND{1.0f, 0.7f, 0.067f, 1};
    static constexpr Color UNRANKED_BACKGROUND{0.843f, 0.843f, 0.843f, 1};
    static constexpr const char* RANKED_STAT_COLOR = "<color=#FFB314FF>";
    static constexpr const char* UNRANKED_STAT_COLOR = "<color=#CD0001FF>";

    // Shows the record; photo and logo requests of an earlier record no longer land on this row.
    void SetInfo(const PlayerItemInfo& playerItemInfo);
    void SetTeamLogo(TexturePtr texture);
    // The row leaves its list: photo and logo downloads end and the default pictures show.
    void ReleasePictures();
    // Downloads the record's own logo address ("t1"), as the leader lists do.
    void GetTeamLogo();
    // Rank 1, 2 or 3.
    bool IsRanked() const;
    // Bound to the row's button: opens the player profile overlay for this row.
    void OpenPlayerInfo();

    const SpritePtr& PlayerImage() const { return _playerImageSprite; }
    const SpritePtr& TeamLogo() const { return _teamLogoSprite; }
    const PlayerItemInfo& PlayerInfo() const { return _playerItemInfo; }

    // The texts a row shows, for lists that match against them.
    static std::string NameText(const PlayerItemInfo& info);
    static std::string PositionAndNumberText(const PlayerItemInfo& info, bool useTeamCode);
    static std::string StatText(const PlayerItemInfo& info);

    // Whether the photo was asked for (or is shown) now.
    bool WantsPhoto() const { return _photoWanted; }

    // Rows nearer than this many viewport heights ask for their photo; beyond the second they let it go.
    static constexpr float PHOTO_REQUEST_MARGIN = 0.5f;
    static constexpr float PHOTO_RELEASE_MARGIN = 1.5f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnParentChanged() override { _scrollLooked = false; }

private:
    void UpdatePhoto();
    void RequestPhoto();
    void ReleasePhoto();
    // Overlap of the row with its scroll view's viewport grown by `margin` viewport heights on each side.
    bool NearViewport(float margin);
    void ShowPhoto(SpritePtr sprite);
    void ShowTeamLogo(SpritePtr sprite);
    void RequestTeamLogo(const std::string& url);

    std::string _manualTeamLogoURL;  // layout: base address of team logos (code + ".png" follows)
    Ref<Text> _playerName;
    Ref<Text> _playerPositionAndNumber;
    Ref<Text> _stat;      // leader rows only
    Ref<Text> _rankText;  // leader rows only
    Ref<Image> _rankBG;   // leader rows only
    Ref<Image> _playerImage;
    Ref<Image> _teamLogo;
    SpritePtr _playerDefaultSprite;
    SpritePtr _teamLogoDefaultSprite;
    bool _useTeamCode = false;

    SpritePtr _playerImageSprite;
    SpritePtr _teamLogoSprite;
    PlayerItemInfo _playerItemInfo;
    uint64_t _generation = 0;  // bumped by SetInfo so late pictures of a previous record are dropped
    uint64_t _photoGeneration = 0;  // bumped when the photo is let go, so a late one is dropped too
    bool _photoWanted = false;
    static void FetchPicture(const std::string& url, Http::PictureCallback done, HttpCancelToken cancel);
    // The photo's and the logo's downloads end when the row lets them go (recycled, rebound, destroyed), so the
    // transfers of rows that left the screen do not hold connections documents are waiting for.
    HttpCancellation _photoRequest;
    HttpCancellation _logoRequest;
    uint64_t _checkFrom = 0;     // first frame whose positions are laid out since the row was shown or bound
    Ref<Node> _viewport;         // of the nearest scroll view above the row
    bool _scrollLooked = false;

    VELTO_COMPONENT(PlayerItem, Component,
                    FIELDS(_manualTeamLogoURL, _playerName, _playerPositionAndNumber, _stat, _rankText, _rankBG,
                           _playerImage, _teamLogo, _playerDefaultSprite, _teamLogoDefaultSprite, _useTeamCode),
                    METHODS(GetTeamLogo, OpenPlayerInfo));
};

}  // namespace velto

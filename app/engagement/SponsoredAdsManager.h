#pragma once
// The sponsor banner rotation. At start it fetches the sponsored-ads document; with ads, every page makes
// room for the banner below the title bar and the banner changes every "timeout" seconds, the first time 5 s
// after the document came. Without ads (or when the fetch fails) the banner is hidden and pages take its room.
// Pictures are shown in the order their downloads finish; a failed one is skipped in its turn.

#include <string>
#include <vector>

#include "app/engagement/SponsoredAdItem.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"

namespace velto {

class SponsoredAdsManager final : public Component {
public:
    static constexpr const char* DEFAULT_URL = "${SponsoredAdsUrl}";
    static constexpr float WITH_BANNER = 0.85f;     // top of the pages: title bar and banner above
    static constexpr float WITHOUT_BANNER = 0.92f;  // title bar alone
    static constexpr float FIRST_CHANGE_DELAY = 5;
    // A shorter period would change the banner several times a frame and draw every frame.
    static constexpr float MIN_PERIOD = 1;
    // A document may list any number of ads; more than this are not downloaded (each is a picture in memory).
    static constexpr int MAX_ADS = 32;

    static SponsoredAdsManager* Instance() { return _instance; }
    bool HasSponsoredAds() const { return _hasSponsoredAds; }

    void OnTextDownloaded(const std::string& text);
    // The rotation's step, by name from the timer.
    void ChangeBanner();

    int CurrentIdx() const { return currentIdx; }
    float Interval() const { return _interval; }
    int TotalAdsCount() const { return _totalAdsCount; }
    const std::vector<std::string>& AdInfoURLs() const { return _adInfoURLs; }
    const std::vector<SpritePtr>& AdInfoSprites() const { return _adInfoSprites; }

    // Places the top edge of a rectangle at `y`, a fraction of the screen's height, whatever its parent.
    static void SetTopEdge(Node* node, float y);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine _Fetch(std::string url);
    void ResizeAllPages(float y);
    void ShowBanner(bool show);
    void DownloadAd(const std::string& imageUrl, const std::string& link);

    static inline SponsoredAdsManager* _instance = nullptr;

    std::string _url = DEFAULT_URL;      // layout
    bool _checkForSponsoredAds = true;   // layout
    Ref<SponsoredAdItem> _sponsoredAdItem;
    Ref<Node> _loadingPage, _playerInfoPage, _splashImage;  // layout; the splash image is never resized

    int currentIdx = 0;
    bool _hasSponsoredAds = false;
    float _interval = 0;
    std::vector<std::string> _adInfoURLs;
    std::vector<SpritePtr> _adInfoSprites;
    int _totalAdsCount = 0;

    VELTO_COMPONENT(SponsoredAdsManager, Component,
                    FIELDS(_url, _checkForSponsoredAds, _sponsoredAdItem, _loadingPage, _playerInfoPage, _splashImage),
                    METHODS(ChangeBanner));
};

}  // namespace velto

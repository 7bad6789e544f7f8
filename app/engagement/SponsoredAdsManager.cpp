/*
 * Downloads the ads document, makes room for the banner on the pages and rotates the ads on a
 * timer. OnTextDownloaded sets the layout, starts the picture downloads and arms ChangeBanner,
 * which does not wait for the pictures. Pictures and links sit in two vectors that share an index
 * and fill in order of arrival, not in document order. Without ads, the banner is hidden and the
 * pages take the space back.
 */
#include "app/engagement/SponsoredAdsManager.h"

#include <algorithm>

#include "app/platform/JsonValue.h"
#include "app/shell/AppSettings.h"
#include "app/shell/Page.h"
#include "app/shell/PageManager.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Platform.h"

namespace velto {

void SponsoredAdsManager::Awake() {
    // The first manager keeps the slot; a later one does not replace it.
    if (!_instance) _instance = this;
}

void SponsoredAdsManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void SponsoredAdsManager::Start() {
    if (!_checkForSponsoredAds) return;  // the banner keeps its layout
    StartRoutine(_Fetch(AppSettings::Expand(_url)), "_Fetch");
}

Routine SponsoredAdsManager::_Fetch(std::string url) {
    const HttpResponse response = co_await Platform::Http().GetText(url);
    if (!response.Ok()) {
        Log::Info("SponsoredAdsManager: no sponsored ads (" + response.error + ")");
        ResizeAllPages(WITHOUT_BANNER);
        ShowBanner(false);
        co_return;
    }
    OnTextDownloaded(response.body);
}

void SponsoredAdsManager::OnTextDownloaded(const std::string& text) {
    const JsonNode document = Json::Parse(text);
    _interval = JsonValue::Float(document["timeout"]);
    // Zero and negative periods pass through unchanged, because the timer choice below treats them
    // as a single change.
    if (_interval > 0 && _interval < MIN_PERIOD) {
        Log::Info("SponsoredAdsManager: a banner period of " + std::to_string(_interval) + " s is raised to " +
                  std::to_string(MIN_PERIOD) + " s");
        _interval = MIN_PERIOD;
    }
    const JsonNode ads = document["Ad Network"];
    // A missing or non-array value counts as no ads and takes the same layout as a failed fetch.
    const int count = ads.IsArray() ? ads.Count() : 0;
    if (count <= 0) {
        ResizeAllPages(WITHOUT_BANNER);
        ShowBanner(false);
        _hasSponsoredAds = false;
        return;
    }
    ResizeAllPages(WITH_BANNER);
    ShowBanner(true);
    _hasSponsoredAds = true;
    const int used = std::min(count, MAX_ADS);
    if (used < count) Log::Info("SponsoredAdsManager: " + std::to_string(count - used) + " ads beyond the first " +
                                std::to_string(MAX_ADS) + " are left out");
    for (int i = 0; i < used; ++i)
        DownloadAd(JsonValue::Text(ads[i]["large_image"]), JsonValue::Text(ads[i]["url"]));
    // Counts the ads requested, not the pictures that arrived; ChangeBanner allows for the gap.
    _totalAdsCount = used;
    // Drops a timer armed by an earlier document, so two never step the index together.
    CancelInvoke("ChangeBanner");
    // A missing, zero or negative period changes the banner once: a repeating timer of no period would spin.
    if (_interval > 0)
        InvokeRepeating("ChangeBanner", FIRST_CHANGE_DELAY, _interval);
    else
        Invoke("ChangeBanner", FIRST_CHANGE_DELAY);
}

void SponsoredAdsManager::DownloadAd(const std::string& imageUrl, const std::string& link) {
    // Document addresses: only web addresses reach the client; a link that is none opens nothing.
    if (!Browser::IsWebAddress(imageUrl)) {
        Log::Info("SponsoredAdsManager: an ad without a web picture address is skipped");
        return;
    }
    // An ad with an unusable link still shows its picture; the empty link makes the tap do
    // nothing.
    const std::string safeLink = Browser::IsWebAddress(link) ? link : std::string();
    Ref<SponsoredAdsManager> self = this;
    Platform::Http().GetPicture(imageUrl, [self, safeLink](PictureResponse picture) {
        // The answer can arrive after this manager is gone.
        if (!self) return;
        if (!picture.Ok() || !picture.texture) return;  // that ad never shows
        Log::Info("w: " + std::to_string(picture.texture->width) + " h: " + std::to_string(picture.texture->height));
        // Both vectors grow together, and only on success, so one index always fits a picture to
        // its link.
        self->_adInfoURLs.push_back(safeLink);
        self->_adInfoSprites.push_back(Sprite::FromTexture(std::move(picture.texture)));
    });
}

void SponsoredAdsManager::ChangeBanner() {
    if (_totalAdsCount <= 0) return;
    const auto idx = static_cast<size_t>(currentIdx);
    // An index without a picture leaves the banner as it is for that turn. With three ads and one
    // failed download, indexes 0 and 1 show an ad and index 2 keeps the one before.
    if (idx < _adInfoSprites.size() && idx < _adInfoURLs.size() && _sponsoredAdItem)
        _sponsoredAdItem->SetInfo(_adInfoSprites[idx], _adInfoURLs[idx]);
    currentIdx = (currentIdx + 1) % _totalAdsCount;
}

void SponsoredAdsManager::ShowBanner(bool show) {
    if (_sponsoredAdItem) _sponsoredAdItem->GetNode()->SetActive(show);
}

void SponsoredAdsManager::ResizeAllPages(float y) {
    // Without a page manager, the two pages held directly below are still resized.
    if (const PageManager* pages = PageManager::Instance())
        for (const Ref<Page>& page : pages->Pages())
            if (page) SetTopEdge(page->GetNode(), y);
    SetTopEdge(_loadingPage.get(), y);
    SetTopEdge(_playerInfoPage.get(), y);
}

void SponsoredAdsManager::SetTopEdge(Node* node, float y) {
    if (!node) return;
    RectTransform& rect = node->Transform();
    Node* parent = node->Parent();
    Node* root = parent;
    while (root && root->Parent()) root = root->Parent();
    // Used as it is when the parent is the root itself or has no height, since no conversion is
    // then needed or possible.
    float top = y;
    if (parent && root && parent != root) {
        // The fraction is of the screen; the anchor is of the parent, which may sit lower than the screen's top.
        const auto screen = root->Transform().GetWorldCorners();
        const auto within = parent->Transform().GetWorldCorners();
        // Taking the smaller and larger corner makes the result independent of which corner comes
        // first.
        const float screenBottom = std::min(screen[0].y, screen[2].y), screenTop = std::max(screen[0].y, screen[2].y);
        const float bottom = std::min(within[0].y, within[2].y), height = std::abs(within[2].y - within[0].y);
        // Turns the screen fraction into a world height, then into a fraction of the parent. With
        // a screen from 0 to 1000, y of 0.9 and a parent from 100 to 900, this is (900 - 100) /
        // 800 = 1, the parent's top. A lower parent can give a value above 1.
        if (height > 0) top = (screenBottom + y * (screenTop - screenBottom) - bottom) / height;
    }
    // Read before the anchor moves and written back after, so the page keeps its offset from the
    // new anchor. Only the vertical anchor changes.
    const Vector2 offsetMax = rect.OffsetMax();
    rect.SetAnchorMax({rect.AnchorMax().x, top});
    rect.SetOffsetMax(offsetMax);
}

}  // namespace velto

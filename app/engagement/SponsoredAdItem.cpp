#include "app/engagement/SponsoredAdItem.h"

#include "engine/platform/Browser.h"
#include "engine/platform/Platform.h"

namespace velto {

void SponsoredAdItem::SetInfo(SpritePtr imageSpr, const std::string& url) {
    _urlToLoad = url;
    if (imageSpr == _picture) return;
    _picture = std::move(imageSpr);
    if (!_image) return;
    _image->SetSprite(_picture);
    // The layout's own look shows until the first ad's picture arrives.
    _image->GetNode()->SetActive(_picture != nullptr);
}

void SponsoredAdItem::OpenAd() {
    if (_urlToLoad.empty()) return;  // no ad has been shown yet
    // The link comes from the ads document: only web addresses may reach the opener.
    if (!Browser::IsWebAddress(_urlToLoad)) {
        Log::Warning("SponsoredAdItem: the ad's link is not a web address; nothing opened");
        return;
    }
    if (auto* browser = Platform::Find<Browser>())
        browser->OpenUrl(_urlToLoad);
    else
        Log::Warning("SponsoredAdItem: no address opener on this platform");
}

}  // namespace velto

#pragma once
// The sponsor banner under the title bar: the picture of the ad on show and the link a tap opens.

#include <string>

#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"

namespace velto {

class SponsoredAdItem final : public Component {
public:
    // Sets the picture and the link. The same picture again changes nothing, so nothing is drawn for it.
    void SetInfo(SpritePtr imageSpr, const std::string& url);
    // Bound to the banner: opens the ad's link in the browser; nothing before the first ad arrived.
    void OpenAd();

    const std::string& UrlToLoad() const { return _urlToLoad; }
    const SpritePtr& Picture() const { return _picture; }

private:
    Ref<Image> _image;  // layout
    std::string _urlToLoad;
    SpritePtr _picture;

    VELTO_COMPONENT(SponsoredAdItem, Component, FIELDS(_image), METHODS(OpenAd));
};

}  // namespace velto

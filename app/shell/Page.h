#pragma once
// Base of every page: a screen-filling panel the navigator shows and hides. It also moves the lower edges of
// chosen rectangles up while a banner ad is on show (there is no banner integration, so the hooks stay idle).

#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace velto {

struct AdBroadcastInfo {
    Ref<Node> _object;       // the rectangle whose lower edge moves
    float _anchorYMin = 0;   // its lower anchor while a banner shows
    Vector2 _oldAnchorMin;   // saved when the banner appeared

    VELTO_RECORD(AdBroadcastInfo, FIELDS(_object, _anchorYMin, _oldAnchorMin));
};

class Page : public Component {
public:
    bool IsBannerVisible() const { return _isBannerVisible; }

    // Hooks for a banner integration; the app has none.
    void RequestBanner() {}
    void DestroyBanner() {}
    void OnAdDisplayed();
    void OnAdDestroyed();

private:
    std::string _androidAdUnitID;
    std::string _iOSAdUnitID;
    std::vector<AdBroadcastInfo> _adBroadcastInfo;
    bool _isBannerVisible = false;

    VELTO_COMPONENT(Page, Component, FIELDS(_androidAdUnitID, _iOSAdUnitID, _adBroadcastInfo),
                    METHODS(RequestBanner, DestroyBanner, OnAdDisplayed, OnAdDestroyed));
};

}  // namespace velto

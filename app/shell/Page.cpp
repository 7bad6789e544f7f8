/*
 * Raises the lower anchors of the listed rectangles for a banner and puts them back afterwards.
 * The old anchor is kept in each record, so OnAdDestroyed relies on an earlier OnAdDisplayed. On
 * an iPhone 0.08 replaces the record's own anchor height.
 */
#include "app/shell/Page.h"

#include "engine/platform/Platform.h"

namespace velto {

void Page::OnAdDisplayed() {
    _isBannerVisible = true;
    const float iosAnchor = 0.08f;
    for (AdBroadcastInfo& info : _adBroadcastInfo) {
        if (!info._object) continue;
        RectTransform& rect = info._object->Transform();
        info._oldAnchorMin = rect.AnchorMin();
        const float y = Platform::Kind() == PlatformKind::IPhone ? iosAnchor : info._anchorYMin;
        rect.SetAnchorMin({rect.AnchorMin().x, y});
        rect.SetSizeDelta({rect.SizeDelta().x, 0});
    }
}

void Page::OnAdDestroyed() {
    _isBannerVisible = false;
    for (AdBroadcastInfo& info : _adBroadcastInfo) {
        if (!info._object) continue;
        RectTransform& rect = info._object->Transform();
        rect.SetAnchorMin(info._oldAnchorMin);
        rect.SetSizeDelta({rect.SizeDelta().x, 0});
    }
}

}  // namespace velto

/*
 * Fills a notification card from its record, fetches its picture in a coroutine and animates its
 * opening and closing. CloseItem() hands OnTweenComplete to the tween by name, and the card's id
 * decides there whether anything is destroyed. A card that is hidden when SetInfo() runs gets its
 * texts but no picture.
 */
#include "app/engagement/InAppNotificationItem.h"

#include "app/shell/PageManager.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Http.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlPolicy.h"

namespace velto {

void InAppNotificationItem::Start() {
    if (_startAnimation) StartAnimation();
}

void InAppNotificationItem::OnDestroy() {
    // The callback is moved into a local first, so it stays alive while it runs even if it sets a
    // new one through SetOnGone().
    if (auto onGone = std::move(_onGone)) onGone();
}

void InAppNotificationItem::SetInfo(const InAppNotificationItemInfo& itemInfo) {
    _itemId = itemInfo._itemId;
    _itemURL = itemInfo._itemURL;
    if (_title) _title->SetText(itemInfo._title);
    if (_content) _content->SetText(itemInfo._content);
    GetImage(itemInfo._imageURL);
}

void InAppNotificationItem::GetImage(const std::string& url) {
    if (url.empty()) return;
    if (!IsActiveAndEnabled()) {
        Log::Info("InAppNotificationItem: the card is hidden; its picture is not fetched");
        return;
    }
    StartRoutine(_GetImage(url), "_GetImage");
}

// The address is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle after the wait.
Routine InAppNotificationItem::_GetImage(std::string url) {
    const PictureResponse response = co_await Platform::Http().GetPicture(url);
    if (!response.Ok() || !response.texture) co_return;  // the template's picture stays
    if (_image) _image->SetTexture(response.texture);
}

void InAppNotificationItem::StartAnimation() {
    Tween::ScaleTo(GetNode(), {{"scale", _toOpen}, {"time", _animationSpeed}, {"easetype", "linear"}});
}

void InAppNotificationItem::CloseItem() {
    Tween::ScaleTo(GetNode(), {{"scale", _toClose}, {"time", CLOSE_SECONDS}, {"easetype", "linear"},
                               {"oncomplete", "OnTweenComplete"}, {"oncompletetarget", GetNode()}});
}

void InAppNotificationItem::OnTweenComplete() {
    // Cards with another id are not destroyed here; they stay in the scene at the _toClose scale.
    if (_itemId != 1) return;
    if (Node* parent = GetNode()->Parent()) Destroy(parent);
}

void InAppNotificationItem::OpenItem() {
    // The link comes from a document: only a web address reaches the browser.
    if (!UrlPolicy::IsRemote(_itemURL)) {
        Log::Info("InAppNotificationItem: the card's link is not a web address; nothing opens");
        return;
    }
    // The page manager is preferred and the platform browser is the fallback; with neither,
    // nothing opens.
    if (PageManager* pages = PageManager::Instance())
        pages->OpenUrl(_itemURL);
    else if (auto* browser = Platform::Find<Browser>())
        browser->OpenUrl(_itemURL);
}

}  // namespace velto

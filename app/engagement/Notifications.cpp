#include "app/engagement/Notifications.h"

#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Json.h"

namespace velto {

void Notifications::OnEnable() {
    AppSceneManager* scenes = AppSceneManager::Instance();
    if (!scenes) {
        LoadNotifications();
        return;
    }
    Ref<Notifications> self = this;
    scenes->DisplayLoadingScreen(
        [self] {
            if (self && self->IsActiveAndEnabled()) self->LoadNotifications();  // hidden meanwhile: nothing to fill
        },
        true);
}

void Notifications::OnDisable() {
    ReleaseAllNotifications();
    _isLoading = false;  // the page's request ended with it
    if (_failureLine) _failureLine->Hide();
}

void Notifications::LoadNotifications() {
    if (_isLoading || !IsActiveAndEnabled()) return;  // one fetch per showing, none for a hidden page
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) {
        Log::Warning("Notifications: no web request service in the scene");
        return;
    }
    _isLoading = true;
    if (_failureLine) _failureLine->Hide();
    StartRoutine(_LoadNotifications(AppSettings::Expand(_url)), "_LoadNotifications");
}

Routine Notifications::_LoadNotifications(std::string url) {
    // Owned by the page: hiding it ends the request, so a late answer never fills the hidden list.
    const std::string text = co_await VeltoWebRequest::Instance()->Request(url);
    _isLoading = false;
    ParseResponse(text);
}

void Notifications::ParseResponse(const std::string& response) {
    const JsonNode document = Json::Parse(response);
    if (!document) {
        Log::Info(VeltoWebRequest::IsFailure(response) ? "Notifications: the request failed"
                                                       : "Notifications: the answer is not a notifications document");
        if (_failureLine) _failureLine->Show(FAILURE_TEXT);
        return;
    }
    if (_failureLine) _failureLine->Hide();
    ReleaseAllNotifications();
    const std::vector<NotificationsItemInfo> infos = NotificationsItemInfo::ListFromDocument(document);
    if (infos.empty()) return;
    if (!_gObjectParent || !_notificationItemTemplate) {
        Log::Warning("Notifications: the layout has no list container or row template");
        return;
    }
    _items.reserve(infos.size());
    for (const NotificationsItemInfo& info : infos) {
        Node* node = Instantiate(_notificationItemTemplate.get(), _gObjectParent.get());
        node->SetActive(true);
        if (auto* item = node->GetComponent<NotificationsItem>()) {
            item->SetInfo(info);
            _items.emplace_back(item);
        }
    }
}

void Notifications::ReleaseAllNotifications() {
    for (const Ref<NotificationsItem>& item : _items)
        if (item) Destroy(item->GetNode());
    _items.clear();
}

}  // namespace velto

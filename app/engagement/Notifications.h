#pragma once
// The notifications page: the league's announcements as the backend keeps them, one row each, fetched every
// time the page is shown once the loading overlay has run its course. Hiding the page releases every row, and
// an answer that comes after the page was hidden is dropped with the page's request.

#include <string>
#include <vector>

#include "app/engagement/NotificationsItem.h"
#include "app/shell/Page.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"

namespace velto {

class Notifications final : public Page {
public:
    static constexpr const char* DEFAULT_URL = "${NotificationsUrl}";
    static constexpr const char* FAILURE_TEXT = "Couldn't load the notifications. Tap to try again.";

    void LoadNotifications();
    void ParseResponse(const std::string& response);
    void ReleaseAllNotifications();

    const std::vector<Ref<NotificationsItem>>& Items() const { return _items; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine _LoadNotifications(std::string url);

    std::string _url = DEFAULT_URL;  // layout
    Ref<Node> _notificationItemTemplate;  // layout
    Ref<Node> _gObjectParent;             // layout: the rows' container
    Ref<FailureLine> _failureLine;        // layout: in place of the list

    std::vector<Ref<NotificationsItem>> _items;
    bool _isLoading = false;

    VELTO_COMPONENT(Notifications, Page, FIELDS(_url, _notificationItemTemplate, _gObjectParent, _failureLine),
                    METHODS(LoadNotifications, ReleaseAllNotifications));
};

}  // namespace velto

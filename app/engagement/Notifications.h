#pragma once
// The notifications page: the league's announcements as the backend keeps them, one row each, fetched every
// time the page is shown once the loading overlay has run its course. The rows sit on a recycling list: an
// answer is read an element at a time and each announcement's row height measured once, over as many frames as
// it takes, the first rows showing in the frame the answer came. Hiding the page releases the list, and an
// answer that comes after the page was hidden is dropped with the page's request.

#include <string>
#include <vector>

#include "app/engagement/NotificationsItemInfo.h"
#include "app/engagement/NotificationsListView.h"
#include "app/shell/Page.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"

namespace velto {

class Notifications final : public Page {
public:
    static constexpr const char* DEFAULT_URL = "${NotificationsUrl}";
    static constexpr const char* FAILURE_TEXT = "Couldn't load the notifications. Tap to try again.";

    void LoadNotifications();
    // Lists the announcements of an answer (a failure text shows the failure line).
    void ParseResponse(const std::string& response);
    void ReleaseAllNotifications();

    NotificationsListView* ListView() const;
    const std::vector<NotificationsItemInfo>& Infos() const { return _infos; }
    const std::vector<float>& RowHeights() const { return _heights; }
    // The answer is still being read into the list.
    bool IsApplying() const { return _isApplying; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Routine _LoadNotifications(std::string url);
    Routine _ApplyNotifications(std::string text);
    void ShowFailure(const std::string& text);
    // Hands the rows measured so far to the list: from the top the first time, then added at the end.
    void PublishRows(bool& listed);
    // Width the rows get: the list's content width.
    float RowWidth() const;
    NotificationsItem* RowTemplate() const;

    std::string _url = DEFAULT_URL;  // layout
    Ref<Node> _notificationItemTemplate;  // layout
    Ref<Node> _gObjectParent;             // layout: the object holding the NotificationsListView
    Ref<FailureLine> _failureLine;        // layout: in place of the list

    std::vector<NotificationsItemInfo> _infos;
    std::vector<float> _heights;  // one per info, at _measuredWidth
    float _measuredWidth = 0;
    bool _isLoading = false;
    bool _isApplying = false;

    VELTO_COMPONENT(Notifications, Page, FIELDS(_url, _notificationItemTemplate, _gObjectParent, _failureLine),
                    METHODS(LoadNotifications, ReleaseAllNotifications));
};

}  // namespace velto

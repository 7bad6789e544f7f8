/*
 * Fetches the announcements when the page is shown and turns the answer into measured rows on the
 * list view. A splitter hands out the elements of the text; each one becomes an info and a height,
 * and the rows gathered so far are published whenever a frame's time is used up. _infos and
 * _heights grow in step, one height per info, and the list view reads both through pointers.
 * Update measures the rows again when the width changes.
 */
#include "app/engagement/Notifications.h"

#include <chrono>
#include <cmath>
#include <string_view>

#include "app/net/VeltoWebRequest.h"
#include "app/platform/FrameSliceYield.h"
#include "app/platform/JsonArraySplitter.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Json.h"
#include "engine/ui/ScrollRect.h"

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
    // A stopped routine never reaches its own resets, so both flags are cleared here; a leftover
    // _isLoading would turn away the fetch of the next visit.
    StopRoutines("_LoadNotifications");
    ReleaseAllNotifications();
    _isLoading = false;
    _isApplying = false;  // the page's request ended with it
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
    std::string text = co_await VeltoWebRequest::Instance()->Request(url);
    // _isLoading stays set while the answer is applied, so LoadNotifications cannot start a second
    // fetch that would fill the same vectors.
    co_await _ApplyNotifications(std::move(text));
    _isLoading = false;
}

void Notifications::ParseResponse(const std::string& response) {
    if (!IsActiveAndEnabled()) return;  // a hidden page keeps nothing for its next visit
    // Fetching and filling run under the same routine name, so this ends either one; two fills at
    // once would mix their rows.
    StopRoutines("_LoadNotifications");
    _isLoading = false;
    _isApplying = false;
    StartRoutine(_ApplyNotifications(response), "_LoadNotifications");
}

NotificationsListView* Notifications::ListView() const {
    return _gObjectParent ? _gObjectParent->GetComponent<NotificationsListView>() : nullptr;
}

NotificationsItem* Notifications::RowTemplate() const {
    return _notificationItemTemplate ? _notificationItemTemplate->GetComponent<NotificationsItem>() : nullptr;
}

float Notifications::RowWidth() const {
    NotificationsListView* view = ListView();
    ScrollRect* scroll = view ? view->Scroll() : nullptr;
    Node* content = scroll ? scroll->Content() : nullptr;
    return content ? content->Transform().GetRect().width : 0;
}

void Notifications::ShowFailure(const std::string& text) {
    Log::Info(VeltoWebRequest::IsFailure(text) ? "Notifications: the request failed: " + FailureLine::Reason(text)
                                               : "Notifications: the answer is not a notifications document");
    ReleaseAllNotifications();
    if (_failureLine) _failureLine->Show(FAILURE_TEXT);
}

// text is taken by value, so it lives in the routine and can still be read after each wait.
Routine Notifications::_ApplyNotifications(std::string text) {
    constexpr size_t kScanBytes = 16 << 10;
    _isApplying = true;
    auto sliceStart = FrameSliceYield::Clock::now();

    // The elements are read one at a time, so no tree of a large document is built and no frame runs long.
    JsonArraySplitter splitter(text, "Notifications");
    if (!splitter.IsObject()) {
        _isApplying = false;
        // A failure text or no document fails; a document of another shape holds no announcements.
        if (!Json::Parse(text)) {
            ShowFailure(text);
        } else {
            ReleaseAllNotifications();
            if (_failureLine) _failureLine->Hide();
        }
        co_return;
    }
    if (_failureLine) _failureLine->Hide();
    ReleaseAllNotifications();
    NotificationsListView* view = ListView();
    NotificationsItem* row = RowTemplate();
    if (!view || !row) {
        _isApplying = false;
        Log::Warning("Notifications: the layout has no list view or row template");
        co_return;
    }
    _measuredWidth = RowWidth();
    // Must come after ReleaseAllNotifications, which makes the view drop its source. The view
    // keeps pointers to the vectors, not to their elements, so the storage may move as rows are
    // added.
    view->SetSource(&_infos, &_heights);
    view->SetTemplate(_notificationItemTemplate.get());

    std::vector<std::string_view> elements;
    size_t next = 0;
    bool broken = false, listed = false;
    while (!broken) {
        if (next == elements.size()) {
            if (splitter.Done()) break;
            elements.clear();
            next = 0;
            splitter.Step(kScanBytes, elements);
        }
        for (; next < elements.size(); ++next) {
            const std::string_view element = elements[next];
            const JsonNode entry = Json::Parse(element);
            // An element that does not parse spoils the document, as it would whole.
            if (!entry && !element.empty() && (element.front() == '{' || element.front() == '[')) {
                broken = true;
                break;
            }
            _infos.push_back(NotificationsItemInfo::FromJson(entry));
            _heights.push_back(row->MeasureHeight(_infos.back(), _measuredWidth));
            if (!FrameSliceYield{sliceStart}.Ready()) {
                // The break skips the loop's own increment, so next is moved past the element just
                // listed; otherwise it would be listed twice. If the time is up after index 1 of
                // three elements, next becomes 2 and the following slice goes on there.
                ++next;
                break;
            }
        }
        if (!FrameSliceYield{sliceStart}.Ready()) {
            PublishRows(listed);
            co_await FrameSliceYield{sliceStart};
        }
    }
    _isApplying = false;
    // The failure also takes away rows that earlier slices have shown, so a document that breaks
    // late leaves no partial list.
    if (broken || splitter.Failed()) {
        ShowFailure(text);
        co_return;
    }
    PublishRows(listed);
}

void Notifications::PublishRows(bool& listed) {
    NotificationsListView* view = ListView();
    if (!view) return;
    if (!listed) view->Show(static_cast<int>(_infos.size()));
    else view->Grow(static_cast<int>(_infos.size()));
    listed = true;
}

void Notifications::Update() {
    // A new width (a resized window, a turned phone) wraps the texts anew: measure again, keep the place.
    if (_isApplying || _heights.empty()) return;
    // Not reached while an answer is applied, so that all its rows are measured at one width; a
    // change in the meantime is caught in a later frame.
    const float width = RowWidth();
    NotificationsListView* view = ListView();
    NotificationsItem* row = RowTemplate();
    // Changes under half a unit are ignored: 600 to 600.4 keeps the heights, 600 to 601 measures
    // again. Rows measured at width 0, before the content had a width, are put right here too.
    if (!view || !row || width <= 0 || std::abs(width - _measuredWidth) < 0.5f) return;
    _measuredWidth = width;
    for (size_t i = 0; i < _infos.size(); ++i) _heights[i] = row->MeasureHeight(_infos[i], width);
    // Read before Show, which starts again from the top; a negative index counts as the first row.
    const int first = std::max(view->FirstVisibleItemIndex(), 0);
    view->Show(static_cast<int>(_infos.size()));
    view->ScrollTo(first);
}

void Notifications::ReleaseAllNotifications() {
    // The view lets go first because it points at both vectors. clear alone would keep their
    // storage, so shrink_to_fit asks for that back too.
    if (NotificationsListView* view = ListView()) view->Clear();
    _infos.clear();
    _infos.shrink_to_fit();
    _heights.clear();
    _heights.shrink_to_fit();
}

}  // namespace velto

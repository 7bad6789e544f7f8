/*
 * Fetches the events document when the page is enabled, parses it into _events and hands the list
 * a pointer to that vector with the number of rows to show, which grows by one group per "more"
 * press. A tapped row's record is copied into _currentEvent, and the list and the detail swap
 * places by scaling sideways; the open and share actions then work from that copy.
 * _requestGeneration ties each answer to the request that asked for it. Thumbnails are kept per
 * address for the length of one visit, so a row that comes back need not download again.
 */
#include "app/engagement/EventsAndPromos.h"

#include <algorithm>

#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/ui/ScreenSize.h"
#include "engine/core/Tween.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Platform.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

namespace velto {

void EventsAndPromos::OnEnable() {
    if (_eventsList)
        _eventsList->SetTemplates(_eventsItemTemplate.get(), _moreEventsButtonTemplate.get(),
                                      ScreenSize::Height() / 25.0f);
    AppSceneManager* scenes = AppSceneManager::Instance();
    if (!scenes) {
        GetEvents();
        return;
    }
    // The callbacks capture a Ref instead of this, so they can test whether the page still exists
    // when they run.
    Ref<EventsAndPromos> self = this;
    scenes->DisplayLoadingScreen(
        [self] {
            if (self && self->IsActiveAndEnabled()) self->GetEvents();  // left meanwhile: nothing to fill
        },
        true);
}

void EventsAndPromos::OnDisable() {
    ++_requestGeneration;  // an answer still on its way belongs to this visit only
    // The dropped answer returns before it clears this flag. Left set, it would make GetEvents()
    // return at once on the next visit.
    _isLoading = false;
    ReleaseAllEvents();
    GoToEventsList();
    // The next visit starts on the list at once, not half-way through the switch.
    for (Node* view : {_eventsList ? _eventsList->GetNode() : nullptr, _eventsInfo.get()}) {
        if (!view) continue;
        // GoToEventsList() has just started both tweens. They are stopped before the end scales
        // are written, or they would go on overwriting them.
        Tween::Stop(view);
        view->Transform().SetLocalScale(view == _eventsInfo.get() ? Vector3(0, 1, 1) : Vector3(1, 1, 1));
    }
    if (_failureLine) _failureLine->Hide();
    // The map and the order list are emptied together because KeepPicture() relies on both holding
    // the same addresses.
    _keptPictures.clear();
    _keptOrder.clear();
}

void EventsAndPromos::GetEvents() {
    if (_isLoading) return;  // one request per showing
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) return;
    _isLoading = true;
    if (_failureLine) _failureLine->Hide();
    Ref<EventsAndPromos> self = this;
    const uint64_t generation = ++_requestGeneration;
    web->Request(AppSettings::Expand(_url), [self, generation](const std::string& text) {
        // Tested before _isLoading is touched, so an outdated answer cannot clear the flag of a
        // newer request.
        if (!self || self->_requestGeneration != generation) return;  // destroyed, left, or asked again
        self->_isLoading = false;
        if (!self->IsActiveAndEnabled()) return;
        self->OnTextDownloaded(text);
    });
}

void EventsAndPromos::ShowFailure(const std::string& why) {
    Log::Info("EventsAndPromos: " + why);
    if (_failureLine) _failureLine->Show(FAILURE_TEXT);
}

// Rows visible once the groups from 0 up to this one are open. With 23 events and a limit of 10,
// groups 0, 1 and 2 give 10, 20 and 23. The product is formed in long long so that a large limit
// from the layout cannot overflow before the cap is applied.
int EventsAndPromos::ShownForGroup(int group) const {
    const int n = static_cast<int>(_events.size());
    if (_countLimitPerGroup <= 0) return n;  // one group holds everything
    const long long shown = static_cast<long long>(group + 1) * _countLimitPerGroup;
    return static_cast<int>(std::min<long long>(n, shown));
}

void EventsAndPromos::OnTextDownloaded(const std::string& text) {
    if (!IsActiveAndEnabled()) return;  // a late answer must not fill the hidden page
    // The old rows go before the answer is judged, so a failure leaves an empty list under the
    // failure line.
    ReleaseAllEvents();
    if (VeltoWebRequest::IsFailure(text)) {
        ShowFailure(FailureLine::Reason(text));
        return;
    }
    const JsonNode document = Json::Parse(text);
    if (!document) {
        ShowFailure("the answer is not an events document");
        return;
    }
    if (_failureLine) _failureLine->Hide();
    _events = EventsItemInfo::ListFromDocument(document);
    // With a limit of 10, 23 events need (23 + 9) / 10 = 3 groups and 20 need 29 / 10 = 2; no
    // events give 0, which is raised to 1.
    const int n = static_cast<int>(_events.size());
    // As many groups as it takes and no empty one; a limit of 0 or less means a single group.
    _groupCount = _countLimitPerGroup <= 0 ? 1 : std::max(1, (n + _countLimitPerGroup - 1) / _countLimitPerGroup);
    parentIdx = 0;
    if (!_eventsList) {
        Log::Warning("EventsAndPromos: the layout has no events list");
        return;
    }
    _eventsList->Show(&_events, ShownForGroup(0), parentIdx + 1 < _groupCount, this);
}

void EventsAndPromos::AddMoreEvents() {
    // parentIdx counts from 0, so with 3 groups the last one is 2. After ReleaseAllEvents() the
    // group count is 0 and this test also stops the call.
    if (parentIdx + 1 >= _groupCount) return;  // the last group is already shown
    ++parentIdx;
    if (_eventsList) _eventsList->Grow(ShownForGroup(parentIdx), parentIdx + 1 < _groupCount);
}

void EventsAndPromos::ReleaseAllEvents() {
    // The list must let go of its pointer into _events before the vector is emptied.
    if (_eventsList) _eventsList->Clear();
    _events.clear();
    _groupCount = 0;
    parentIdx = 0;
}

void EventsAndPromos::SetEventsFullInfo(EventsItem* newsItem) {
    if (!newsItem) return;
    // Copied, because the row can be recycled and bound to another event while the detail is open.
    _currentEvent = newsItem->Info();
    if (_title) _title->SetText(_currentEvent._title);
    if (_date) _date->SetText(_currentEvent._date);
    if (_description) _description->SetText(_currentEvent._content);
    // Another event's picture would be wrong here: without this row's own, the detail shows the default.
    if (_image) _image->SetSprite(newsItem->IsPictureLoaded() ? newsItem->Picture() : _defaultSprite);
    GoToEventsInfo();
}

void EventsAndPromos::GoToEventsInfo() {
    _inPage2 = true;
    if (_eventsContent) {
        // Back to offset 0, so that a new event does not open at the position where the previous
        // one was left. The horizontal position is kept.
        _eventsContent->Transform().SetAnchoredPosition({_eventsContent->Transform().AnchoredPosition().x, 0});
        LayoutRebuilder::MarkLayoutForRebuild(*_eventsContent);
    }
    if (_eventsInfo) Tween::ScaleTo(_eventsInfo.get(), {{"scale", Vector3(1, 1, 1)}, {"time", VIEW_SECONDS}, {"easetype", easeType}});
    if (_eventsList) Tween::ScaleTo(_eventsList->GetNode(), {{"scale", Vector3(0, 1, 1)}, {"time", VIEW_SECONDS}, {"easetype", easeType}});
    const bool link = _currentEvent.HasLink();
    if (_openArticleButton) {
        _openArticleButton->SetActive(link);
        if (link)
            if (auto* element = _openArticleButton->GetComponent<LayoutElement>())
                element->SetPreferredHeight(ScreenSize::Height() / 25.0f);
    }
    if (_shareButton) _shareButton->SetActive(link);
}

void EventsAndPromos::GoToEventsList() {
    _inPage2 = false;
    if (_shareButton) _shareButton->SetActive(false);
    if (_eventsList) Tween::ScaleTo(_eventsList->GetNode(), {{"scale", Vector3(1, 1, 1)}, {"time", VIEW_SECONDS}, {"easetype", easeType}});
    if (_eventsInfo) Tween::ScaleTo(_eventsInfo.get(), {{"scale", Vector3(0, 1, 1)}, {"time", VIEW_SECONDS}, {"easetype", easeType}});
}

void EventsAndPromos::OpenArticle() {
    if (!_currentEvent.HasLink()) return;  // nothing to open, or not a web address
    if (auto* browser = Platform::Find<Browser>())
        browser->OpenUrl(_currentEvent._url);
    else
        Log::Warning("EventsAndPromos: no address opener on this platform");
}

void EventsAndPromos::ShareEvents() {
    if (!_currentEvent.HasLink()) return;
    if (auto* sheet = Platform::Find<ShareSheet>()) sheet->Share(_currentEvent._title, _currentEvent._url, SHARE_TITLE);
}

SpritePtr EventsAndPromos::KeptPicture(const std::string& url) const {
    const auto it = _keptPictures.find(url);
    return it == _keptPictures.end() ? nullptr : it->second;
}

// The first picture for an address wins, and a repeated one changes neither container. The 65th
// distinct address pushes out the one added first; looking a picture up does not renew its place.
// A picture that arrives after the page was left is refused, since it would refill what
// OnDisable() has just emptied.
void EventsAndPromos::KeepPicture(const std::string& url, SpritePtr picture) {
    if (!IsActiveAndEnabled() || !picture) return;
    if (_keptPictures.emplace(url, picture).second) {
        _keptOrder.push_back(url);
        if (_keptOrder.size() > KEPT_PICTURES) {
            _keptPictures.erase(_keptOrder.front());
            _keptOrder.erase(_keptOrder.begin());
        }
    }
}

}  // namespace velto

/*
 * Shows the games of one month as a list of dates that open and close. A load runs in two steps:
 * the dates document comes first, and if it lists dates the games document follows and is matched
 * against them. A request number ties replies to the load that asked for them, so a reply that
 * arrives after a newer load or after hiding is dropped. The month buttons stay locked from a
 * press until ReleaseMonthButtons ends the load, whether it succeeded, failed or found nothing.
 * Long months are built over several frames, and opening a date far down starts a scroll that
 * Update carries on.
 */
#include "app/league/Schedule.h"

#include <algorithm>
#include <ctime>

#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "app/ui/ScreenSize.h"

namespace velto {

namespace {

constexpr const char* kMonthNames[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                       "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr const char* kScheduleFetch = "ScheduleFetch";
// The build has a name of its own so that ReleaseSchedules can stop it without touching the fetch;
// OnSchedulesDocument calls that method while the fetch routine is still running.
constexpr const char* kScheduleBuild = "ScheduleBuild";

}  // namespace

// ---- months

std::string Schedule::MonthName(int month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : ""; }

// Two digits for the address: 3 becomes "03", 11 stays "11".
std::string Schedule::MonthParameter(int month) {
    const std::string digits = std::to_string(month);
    return digits.size() < 2 ? "0" + digits : digits;
}

int Schedule::GetCurrentMonth() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 1;
    // tm_mon counts from 0, while months here run from 1 to 12; a failed conversion above falls
    // back to January.
    return local.tm_mon + 1;
}

void Schedule::SetMonthText() {
    if (_monthText) _monthText->SetText(MonthName(_currentMonthIdx));
}

void Schedule::GoToNextMonth() {
    if (!_canPressNow) return;
    // Lock before fetching: GetDatesByMonth unlocks at once when it cannot start a fetch, and
    // locking after it would leave the buttons dead.
    _canPressNow = false;
    _currentMonthIdx = NextMonth(_currentMonthIdx);
    GetDatesByMonth();
    SetMonthText();
    if (_scheduleItemParent) _scheduleItemParent->Transform().SetPivot({1, 1});  // the next month unfolds from the right
}

void Schedule::GoToPreviousMonth() {
    if (!_canPressNow) return;
    _canPressNow = false;
    _currentMonthIdx = PreviousMonth(_currentMonthIdx);
    GetDatesByMonth();
    SetMonthText();
    // With the pivot at x 0, the widening in OnSchedulesDocument grows from the left edge, the
    // mirror image of the next month.
    if (_scheduleItemParent) _scheduleItemParent->Transform().SetPivot({0, 1});
}

// ---- showing and hiding

void Schedule::OnEnable() {
    if (_leagueName) _leagueName->SetText(PageManager::Instance() ? PageManager::Instance()->CurrentLeague() : "");
    _currentMonthIdx = GetCurrentMonth();
    // The page may have been hidden in mid-load. That load's reply is then ignored and never
    // unlocks the buttons, so each showing does it here.
    _canPressNow = true;
    SetMonthText();
    GetDatesByMonth();
}

void Schedule::OnDisable() {
    ++_request;  // whatever is still on its way belongs to a showing that is over
    ReleaseAll();
    if (_failureLine) _failureLine->Hide();
    shouldStartScrolling = false;
    animTime = timer = 0;
}

void Schedule::ReleaseAll() {
    _datesList.clear();
    ReleaseSchedules();
}

void Schedule::ReleaseSchedules() {
    StopRoutines(kScheduleBuild);  // a month still being built stops with it
    for (const Ref<ScheduleItem>& item : _items)
        if (item) Destroy(item->GetNode());
    _items.clear();
    if (!_scheduleItemParent) return;
    // Rows the layout placed under the container are released too; nothing of a month outlives it.
    std::vector<Node*> rest;
    // The children are gathered first, so destroying them cannot upset the walk by index.
    for (size_t i = 0; i < _scheduleItemParent->ChildCount(); ++i) rest.push_back(_scheduleItemParent->Child(i));
    for (Node* node : rest) Destroy(node);
}

void Schedule::SetLoading(bool shown) {
    if (_loading && _loading->ActiveSelf() != shown) _loading->SetActive(shown);
}

void Schedule::ReleaseMonthButtons() {
    _canPressNow = true;
    SetLoading(false);
}

void Schedule::ShowFailure(const char* document, const std::string& text) {
    Log::Info(std::string("Schedule: the ") + document + " document of month " + MonthParameter(_currentMonthIdx) +
              " did not load: " + FailureLine::Reason(text));
    // The month is not known to be empty, so the "no games" panel would be wrong.
    if (_prompt && _prompt->ActiveSelf()) _prompt->SetActive(false);
    if (_failureLine) _failureLine->Show(FAILURE_TEXT);
}

// ---- fetching

void Schedule::GetDatesByMonth() {
    SetLoading(true);
    if (_failureLine) _failureLine->Hide();
    const unsigned request = ++_request;  // an older fetch still on its way no longer counts
    if (!VeltoWebRequest::Instance() || !IsActiveAndEnabled()) {
        Log::Warning("Schedule: cannot fetch now, the month stays empty");
        ReleaseMonthButtons();
        return;
    }
    StartRoutine(_GetDates(AppSettings::Expand(_datesURL) + MonthParameter(_currentMonthIdx), request), kScheduleFetch);
}

void Schedule::GetSchedulesByMonth() {
    // The games belong to the same load as the dates, so the number is reused rather than raised.
    const unsigned request = _request;
    if (!VeltoWebRequest::Instance() || !IsActiveAndEnabled()) {
        ReleaseMonthButtons();
        return;
    }
    StartRoutine(_GetSchedules(AppSettings::Expand(_schedulesURL) + MonthParameter(_currentMonthIdx), request),
                 kScheduleFetch);
}

// The address is taken by value because the coroutine still needs it after the caller's temporary
// string is gone.
Routine Schedule::_GetDates(std::string url, unsigned request) {
    const LeagueDocument reply = co_await LeagueDocument::Fetch(url);
    // Compared after the wait, as the page may have moved on. If load 4 is under way, hiding
    // raises the number to 5 and showing again to 6, so the reply to 4 no longer matches.
    if (request == _request) OnDatesDocument(reply);
}

Routine Schedule::_GetSchedules(std::string url, unsigned request) {
    const LeagueDocument reply = co_await LeagueDocument::Fetch(url);
    if (request == _request) OnSchedulesDocument(reply);
}

void Schedule::OnDatesDownloaded(const std::string& text) { OnDatesDocument(LeagueDocument::FromText(text)); }

void Schedule::OnSchedulesDownloaded(const std::string& text) { OnSchedulesDocument(LeagueDocument::FromText(text)); }

std::string Schedule::LogText(const LeagueDocument& reply) {
    // A parsed reply is logged as the tree writes it back: the same document, spacing aside.
    return Log::Excerpt(reply ? reply.document.ToJson() : reply.failure);
}

void Schedule::OnDatesDocument(const LeagueDocument& reply) {
    // The old month goes before the reply is examined, so a failure message never stands above
    // another month's games.
    ReleaseAll();
    Log::Info("onDatesDownloaded " + LogText(reply));
    const JsonNode& document = reply.document;
    if (!document) {
        // A failed fetch must not leave a spinner and dead month buttons behind.
        ReleaseMonthButtons();
        ShowFailure("dates", reply.failure);
        return;
    }
    if (_failureLine) _failureLine->Hide();
    _datesList = ScheduleItemInfo::DatesFromDocument(document);
    if (!_datesList.empty()) {
        if (_prompt && _prompt->ActiveSelf()) _prompt->SetActive(false);
        // The spinner and the button lock stay on through this second fetch; its outcome releases
        // them.
        GetSchedulesByMonth();
    } else {
        if (_prompt) _prompt->SetActive(true);
        ReleaseMonthButtons();
    }
}

void Schedule::OnSchedulesDocument(const LeagueDocument& reply) {
    Log::Info("onSchedulesDownloaded " + LogText(reply));
    // Drops the items but keeps _datesList, which ListFromDocument needs below.
    ReleaseSchedules();
    if (!IsActiveAndEnabled()) return;
    const JsonNode& document = reply.document;
    if (!document) {
        ReleaseMonthButtons();
        ShowFailure("games", reply.failure);
        return;
    }

    std::vector<ScheduleItemInfo> infos = ScheduleItemInfo::ListFromDocument(document, _datesList);
    // Noted now because the list may be moved into _BuildRest before the prompt is decided.
    const bool none = infos.empty();
    if (_scheduleItemTemplate && _scheduleItemParent) {
        _items.reserve(infos.size());
        // The first batch is built at once, so the list has content in this frame; the routine
        // continues from the first date not yet built.
        const size_t next = BuildItems(infos, 0);
        if (next < infos.size()) StartRoutine(_BuildRest(std::move(infos), next), kScheduleBuild);
    } else {
        Log::Warning("Schedule: the layout has no date-item template or list container");
    }
    // Dates listed without any games: say so rather than show an empty page.
    if (none && _prompt) _prompt->SetActive(true);

    ReleaseMonthButtons();
    if (_scheduleItemParent) {
        // Starts with no width and widens to full size in 0.4 seconds, from the side the pivot was
        // set to.
        _scheduleItemParent->Transform().SetLocalScale({0, 1, 1});
        Tween::ScaleTo(_scheduleItemParent.get(), {{"scale", Vector3(1, 1, 1)}, {"time", 0.4f}, {"easetype", "linear"}});
    }
}

// Builds dates from `from` on until the frame's row budget is used up and returns the index of the
// next one. A date costs one row plus one per game: with a budget of 20 and nine games on each
// date, two dates reach 20 and the third waits. The `i == from` test lets one date through in any
// case, so _BuildRest always advances.
size_t Schedule::BuildItems(const std::vector<ScheduleItemInfo>& infos, size_t from) {
    // A seventeenth of the screen height in whole pixels, for example 112 for a height of 1920.
    const int titlePanelSize = ScreenSize::Height() / 17;
    size_t rows = 0, i = from;
    for (; i < infos.size() && (i == from || rows < ROWS_PER_FRAME); ++i) {
        const ScheduleItemInfo& info = infos[i];
        rows += 1 + info._matches.size();
        Node* node = Instantiate(_scheduleItemTemplate.get(), _scheduleItemParent.get());
        node->SetActive(true);
        auto* item = node->GetComponent<ScheduleItem>();
        // A node without the component is not tracked in _items; ReleaseSchedules still removes it
        // as a child of the container.
        if (!item) continue;
        Ref<Schedule> self = this;
        item->SetOnTap([self](ScheduleItem* tapped) {
            if (self) self->OpenScheduleItem(tapped);
        });
        item->SetInfo(titlePanelSize, info);
        _items.emplace_back(item);
    }
    return i;
}

// Owns the infos, since it outlives the call that started it. It waits before building because the
// first batch was made in the starting frame, and it checks the template and container again after
// each batch.
Routine Schedule::_BuildRest(std::vector<ScheduleItemInfo> infos, size_t from) {
    while (from < infos.size() && _scheduleItemTemplate && _scheduleItemParent) {
        co_await NextFrame{};
        from = BuildItems(infos, from);
    }
}

// ---- accordion and automatic scroll

void Schedule::OpenScheduleItem(ScheduleItem* scheduleItem) {
    if (!scheduleItem) return;
    if (scheduleItem->IsOpen()) {
        scheduleItem->CloseItem();  // a second tap collapses it
        return;
    }
    const auto it = std::find(_items.begin(), _items.end(), scheduleItem);
    const auto position = it - _items.begin();
    // Scrolling along is for long lists and for items far enough down. An item not found would
    // give a position equal to the list size, hence the test against end().
    if (it != _items.end() && static_cast<int>(_items.size()) >= AUTO_SCROLL_MIN_ITEMS &&
        position >= AUTO_SCROLL_MIN_POSITION) {
        shouldStartScrolling = true;
        animTime = timer = 0;
        // No real offset is below 0, so -1 keeps the first step from counting as settled.
        _lastMaxOffset = -1;
    }
    for (const Ref<ScheduleItem>& item : _items) {
        if (!item) continue;
        if (item.get() == scheduleItem)
            item->OpenItem();
        else
            item->CloseItem();
    }
}

void Schedule::Update() {
    if (shouldStartScrolling) ScrollStep();
}

void Schedule::ScrollStep() {
    if (!_scheduleItemParent) {
        shouldStartScrolling = false;
        return;
    }
    RectTransform& content = _scheduleItemParent->Transform();
    const Node* viewportNode = _scrollRect ? _scrollRect.get() : _scheduleItemParent->Parent();
    const float viewport = viewportNode ? viewportNode->Transform().GetRect().height : 0;
    // The list can move only as far as its end meets the bottom of the view, so that is where the run stops.
    const float maxOffset = std::max(0.f, content.GetRect().height - viewport);

    // animTime keeps growing and is added to the position at each step, so the scroll speeds up:
    // if a frame adds 1, the steps are 1, 2 and 3, and the list has moved 6 after three frames.
    animTime += Time::DeltaTime() * scrollSpeed;
    timer += Time::DeltaTime();
    Vector2 position = content.AnchoredPosition();
    // The cap also pulls the list back when closing items make it shorter than the current offset.
    position.y = std::min(position.y + animTime, maxOffset);
    content.SetAnchoredPosition(position);
    // An item still opening makes the list longer; the run ends once the end is reached and stays put.
    const bool settled = maxOffset <= _lastMaxOffset;
    _lastMaxOffset = maxOffset;
    // The minimum time keeps the run alive when the end is reached early, so growth that starts a
    // little later is still followed.
    if (position.y >= maxOffset && settled && timer >= AUTO_SCROLL_MIN_SECONDS) {
        shouldStartScrolling = false;
        animTime = timer = 0;
    }
}

}  // namespace velto

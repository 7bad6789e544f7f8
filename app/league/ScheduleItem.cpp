/*
 * Builds one date of the schedule and animates its game rows. SetInfo fills the title and creates
 * hidden, zero-height rows; a tap only reaches the listener, which picks the wanted state through
 * _isOpen. Update then calls Open or Close every frame, and _isClose records which end the rows
 * last reached, so a finished animation costs one early return.
 */
#include "app/league/ScheduleItem.h"

#include "app/league/LeagueText.h"
#include "app/ui/ScreenSize.h"
#include "engine/ui/LayoutElement.h"

namespace velto {

namespace {

LayoutElement* ElementOf(Node* node) {
    LayoutElement* element = node->GetComponent<LayoutElement>();
    return element ? element : node->AddComponent<LayoutElement>();
}

}  // namespace

std::pair<std::string, std::string> ScheduleItem::DayAndDate(const std::string& dateKey) {
    const size_t comma = dateKey.find(',');
    if (comma == std::string::npos) return {std::string(), dateKey};
    // The comma itself is dropped. "Friday, March 5" gives a red "FRIDAY" and the date " March 5";
    // only the day part is upper-cased.
    return {std::string(DAY_COLOR) + LeagueText::Upper(dateKey.substr(0, comma)) + "</color>",
            dateKey.substr(comma + 1)};
}

void ScheduleItem::SetInfo(int titlePanelSize, const ScheduleItemInfo& scheduleItemInfo) {
    if (_titlePanel) ElementOf(_titlePanel.get())->SetMinHeight(static_cast<float>(titlePanelSize));
    if (_location) _location->SetText(scheduleItemInfo._location);
    const auto [day, date] = DayAndDate(scheduleItemInfo._date);
    if (_day) _day->SetText(day);
    if (_date) _date->SetText(date);

    _targetElemHeight = static_cast<float>(ScreenSize::Height()) * 0.2f;
    // Four target heights per second make an opening last about a quarter of a second on any
    // screen. With a height of 2000 the target is 400 and the speed 1600.
    _animationSpeed = _targetElemHeight * 4;

    if (!_matchesParent || !_scheduleMatchItemTemplate) return;
    matches.reserve(scheduleItemInfo._matches.size());
    for (const ScheduleItemInfo::Match& match : scheduleItemInfo._matches) {
        Node* row = Instantiate(_scheduleMatchItemTemplate.get(), _matchesParent.get());
        ElementOf(row)->SetMinHeight(0);
        row->SetActive(false);  // collapsed rows stay hidden until the item opens
        if (auto* item = row->GetComponent<ScheduleMatchItem>()) {
            item->SetInfo(match);
            matches.emplace_back(item);
        }
    }
}

void ScheduleItem::OnTapTitle() {
    if (_onTap) _onTap(this);
}

void ScheduleItem::Update() {
    if (_isOpen)
        Open(_targetElemHeight);
    else
        Close();
}

// The fraction is cut off, not carried over: at speed 1600 and 60 frames a second, 26.67 becomes
// 26. Before SetInfo the speed is 0, so nothing moves.
int ScheduleItem::Step() const { return static_cast<int>(Time::DeltaTime() * _animationSpeed); }

void ScheduleItem::Open(float targetValue) {
    if (!_isClose) return;
    const int step = Step();
    if (step <= 0) return;
    for (const Ref<ScheduleMatchItem>& match : matches) {
        if (!match) continue;
        Node* row = match->GetNode();
        LayoutElement* element = ElementOf(row);
        if (element->MinHeight() >= targetValue) continue;
        if (!row->ActiveSelf()) row->SetActive(true);
        const float height = element->MinHeight() + static_cast<float>(step);
        element->SetMinHeight(height);
        // The flag is tested only on entry, so clearing it here does not keep the remaining rows
        // from taking this step. The last step may pass the target: with 400 and steps of 26, a
        // row ends at 416.
        if (height >= targetValue) _isClose = false;
    }
}

void ScheduleItem::Close() {
    if (_isClose) return;
    const int step = Step();
    if (step <= 0) return;
    for (const Ref<ScheduleMatchItem>& match : matches) {
        if (!match) continue;
        Node* row = match->GetNode();
        LayoutElement* element = ElementOf(row);
        if (element->MinHeight() <= 0) continue;
        const float height = element->MinHeight() - static_cast<float>(step);
        if (height <= 0) {
            // The last step rarely lands on zero, so the height is set to it; the next opening
            // then starts from exactly 0.
            element->SetMinHeight(0);
            row->SetActive(false);
            _isClose = true;
        } else {
            element->SetMinHeight(height);
        }
    }
}

}  // namespace velto

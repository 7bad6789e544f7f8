#pragma once
// One date of the schedule: a title bar (day in red, date, venue) over a collapsible list of game rows. The
// tap only says which state is wanted; each frame the rows grow or shrink by whole pixels towards it. An
// opening starts only from fully collapsed and a collapse only from fully open, so a second tap during an
// animation leaves the item part-way until the next tap.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/league/ScheduleItemInfo.h"
#include "app/league/ScheduleMatchItem.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"

namespace velto {

class ScheduleItem final : public Component {
public:
    static constexpr const char* DAY_COLOR = "<color=#E00024FF>";

    void SetInfo(int titlePanelSize, const ScheduleItemInfo& scheduleItemInfo);
    void OpenItem() { _isOpen = true; }
    void CloseItem() { _isOpen = false; }
    void Open(float targetValue);
    void Close();
    // Bound to the title bar: hands the item to whoever listens (the schedule page).
    void OnTapTitle();
    void SetOnTap(std::function<void(ScheduleItem*)> onTap) { _onTap = std::move(onTap); }

    bool IsOpen() const { return _isOpen; }
    bool IsClose() const { return _isClose; }
    float TargetElementHeight() const { return _targetElemHeight; }
    const std::vector<Ref<ScheduleMatchItem>>& Matches() const { return matches; }

    // The date key split at its first comma: the part before it upper-cased in red as the day, the rest as
    // sent (leading blank included) as the date. A key without a comma is all date and no day.
    static std::pair<std::string, std::string> DayAndDate(const std::string& dateKey);

protected:
    void Update() override;

private:
    int Step() const;

    Ref<Node> _titlePanel;
    Ref<Text> _location;
    Ref<Text> _date;
    Ref<Text> _day;
    Ref<Node> _matchesParent;
    Ref<Node> _scheduleMatchItemTemplate;

    bool _isOpen = false;
    bool _isClose = true;
    std::vector<Ref<ScheduleMatchItem>> matches;
    float _targetElemHeight = 0;
    float _animationSpeed = 0;
    std::function<void(ScheduleItem*)> _onTap;

    VELTO_COMPONENT(ScheduleItem, Component,
                    FIELDS(_titlePanel, _location, _date, _day, _matchesParent, _scheduleMatchItemTemplate),
                    METHODS(OpenItem, CloseItem, OnTapTitle));
};

}  // namespace velto

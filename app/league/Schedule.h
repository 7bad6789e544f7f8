#pragma once
// The schedule page: the games of one month, one collapsible item per date, only one open at a time. Each
// showing opens on the device's current month and fetches the month's dates, then its games. The month
// buttons stay locked until the month's documents have been applied (or have failed), so month changes never
// overlap; a reply that arrives after the page was hidden or the month changed is dropped.

#include <string>
#include <vector>

#include "app/league/LeagueDocument.h"
#include "app/league/ScheduleItem.h"
#include "app/league/ScheduleItemInfo.h"
#include "app/shell/Page.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"

namespace velto {

class Schedule final : public Page {
public:
    static constexpr int AUTO_SCROLL_MIN_ITEMS = 11;   // more than ten items ...
    static constexpr int AUTO_SCROLL_MIN_POSITION = 11;  // ... and a tap on the twelfth or later
    static constexpr float AUTO_SCROLL_MIN_SECONDS = 0.25f;
    static constexpr const char* FAILURE_TEXT = "Couldn't load the schedule. Tap to try again.";
    // Dates and games built in one frame; a month of the league fits, a longer list goes on over frames.
    static constexpr size_t ROWS_PER_FRAME = 150;

    void GoToNextMonth();
    void GoToPreviousMonth();
    void OpenScheduleItem(ScheduleItem* scheduleItem);
    // The month (1 to 12) of the device's local clock.
    static int GetCurrentMonth();

    void SetMonthText();
    void GetDatesByMonth();
    void GetSchedulesByMonth();
    void OnDatesDownloaded(const std::string& text);
    void OnSchedulesDownloaded(const std::string& text);
    void ReleaseAll();
    void ReleaseSchedules();

    int CurrentMonth() const { return _currentMonthIdx; }
    bool CanPressNow() const { return _canPressNow; }
    bool ShouldStartScrolling() const { return shouldStartScrolling; }
    const std::vector<std::string>& DatesList() const { return _datesList; }
    const std::vector<Ref<ScheduleItem>>& Items() const { return _items; }

    // "JANUARY" .. "DECEMBER"; empty outside 1 to 12.
    static std::string MonthName(int month);
    // The month as the addresses carry it: "01" .. "12".
    static std::string MonthParameter(int month);
    static int NextMonth(int month) { return month >= 12 ? 1 : month + 1; }
    static int PreviousMonth(int month) { return month <= 1 ? 12 : month - 1; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnDatesDocument(const LeagueDocument& reply);
    void OnSchedulesDocument(const LeagueDocument& reply);
    static std::string LogText(const LeagueDocument& reply);
    Routine _GetDates(std::string url, unsigned request);
    Routine _GetSchedules(std::string url, unsigned request);
    // Builds items from `from` up to a frame's worth of rows; the index after the last built.
    size_t BuildItems(const std::vector<ScheduleItemInfo>& infos, size_t from);
    Routine _BuildRest(std::vector<ScheduleItemInfo> infos, size_t from);
    void SetLoading(bool shown);
    void ReleaseMonthButtons();
    void ShowFailure(const char* document, const std::string& text);
    void ScrollStep();

    std::string _datesURL;      // layout: the two-digit month follows
    std::string _schedulesURL;  // layout: the two-digit month follows
    int _currentMonthIdx = 1;
    std::vector<std::string> _datesList;
    bool _canPressNow = true;
    bool shouldStartScrolling = false;
    float scrollSpeed = 20;
    float animTime = 0;
    float timer = 0;

    Ref<Node> _scheduleItemTemplate;
    Ref<Node> _scheduleItemParent;
    Ref<Node> _scrollRect;  // the scroll view whose content is `_scheduleItemParent`
    Ref<Text> _monthText;
    Ref<Text> _leagueName;
    Ref<Node> _previous;
    Ref<Node> _next;
    Ref<Node> _loading;
    Ref<Node> _prompt;
    Ref<FailureLine> _failureLine;  // in place of the month's list

    std::vector<Ref<ScheduleItem>> _items;
    float _lastMaxOffset = -1;  // the list's scroll range in the previous scroll step
    unsigned _request = 0;  // the fetch whose replies count; earlier ones are dropped

    VELTO_COMPONENT(Schedule, Page,
                    FIELDS(_datesURL, _schedulesURL, scrollSpeed, _scheduleItemTemplate, _scheduleItemParent,
                           _scrollRect, _monthText, _leagueName, _previous, _next, _loading, _prompt, _failureLine),
                    METHODS(GoToNextMonth, GoToPreviousMonth, OpenScheduleItem, SetMonthText, GetDatesByMonth,
                            GetSchedulesByMonth, OnDatesDownloaded, OnSchedulesDownloaded, ReleaseAll));
};

}  // namespace velto

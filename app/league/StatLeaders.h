#pragma once
// The stat leaders page: for one statistic at a time the league's leading players as ranked player rows,
// the top three in gold. Three period buttons (daily, weekly, season) each bring their own strip of statistic
// tabs; every tab choice fetches again. A reply counts only for the period and statistic that asked for it.

#include <string>
#include <vector>

#include "app/league/LeagueDocument.h"
#include "app/league/PlayerItem.h"
#include "app/league/PlayersListView.h"
#include "app/league/StatLeadersButton.h"
#include "app/league/StatLeadersTab.h"
#include "app/shell/Page.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/core/FieldTraits.h"
#include "engine/platform/Json.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

// The member name is what the backend receives, so names and values are fixed.
VELTO_ENUM(StatLeadersStatType, PPG, RPG, APG, STLS, BLKS, FGP, PTS3, PTS2, FTP, PTS, REB, AST, TO, NONE)

class StatLeaders final : public Page {
public:
    using StatType = StatLeadersStatType;
    enum class Period { Daily, Weekly, Season };
    static constexpr const char* FAILURE_TEXT = "Couldn't load the stat leaders. Tap to try again.";

    void GoToDaily();
    void GoToWeekly();
    void GoToSeason();
    void GoToStatPage(StatLeadersTab* statLeaderTab);
    void GetAllStatLeadersByParent(Node* parent);
    void GetStatLeadersByType(StatType statType);
    // The statistic on show, fetched again (the failure line calls it).
    void GetCurrentStatLeaders();
    void OnDailyWeeklyLoaded(const std::string& text);
    void OnTextDownloaded(const std::string& text);
    void ReleaseAllPlayers();

    StatType CurrentStatType() const { return _currentStatType; }
    Period CurrentPeriod() const { return _period; }
    // The rows that have views now (on and near the screen), in rank order; Leaders() holds every one.
    std::vector<PlayerItem*> Rows() const;
    const std::vector<PlayerItemInfo>& Leaders() const { return _leaders; }
    PlayersListView* ListView() const;
    const std::vector<Ref<StatLeadersTab>>& Tabs() const { return _statLeaderTabs; }

    // A tab's statistic: the member whose name is the tab's object name; NONE for any other name.
    static StatType StatTypeOf(const StatLeadersTab* tab);
    // The document key the statistic is ranked by in a period; empty where the period has none.
    static const char* StatKey(StatType statType, Period period);
    // The ranked value as a row shows it: one decimal ("F1"), "%" for percentages in season mode, empty
    // where the period has no key for the statistic.
    static std::string StatText(const JsonNode& entry, StatType statType, Period period);
    // Alpha of the strip's end arrows for a strip at horizontal position x with width w, within 0 to 1;
    // a negative value leaves that arrow as it is.
    static float LeftArrowAlpha(float x, float width);
    static float RightArrowAlpha(float x, float width);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SwitchMode(Period period, const Ref<StatLeadersButton>& button, const Ref<Node>& strip, const std::string& url);
    Routine _Fetch(std::string url, unsigned request);
    void ApplyReply(const LeagueDocument& reply);
    static void SetAlpha(const Ref<Image>& image, float alpha);

    std::string _url;       // layout: season prefix, the statistic's name follows
    std::string _dailyURL;  // layout: daily prefix
    std::string _weeklyURL; // layout: weekly prefix
    std::string _urlToUse;
    bool _isDailyWeekly = false;
    bool _isRookies = false;
    StatType _currentStatType = StatType::NONE;
    Period _period = Period::Daily;

    Ref<StatLeadersButton> _dailyButton, _weeklyButton, _seasonButton;
    Ref<Node> _dailyWeeklyButtonsParent, _rookiesButtonsParent, _seasonButtonsParent;
    Ref<Node> _buttonsScrollView;
    Ref<Node> _tabsParent;
    std::vector<Ref<StatLeadersTab>> _statLeaderTabs;
    Ref<Image> _leftArrow, _rightArrow;
    Ref<Node> _list;  // layout: the scroll view with the PlayersListView
    Ref<Node> _playerItemTemplate;
    Ref<Node> _noDataPanel;
    Ref<FailureLine> _failureLine;  // in place of the list
    Ref<Text> _currentLeagueCup;
    bool _isActive = false;

    std::vector<PlayerItemInfo> _leaders;
    unsigned _request = 0;  // the fetch whose reply counts

    VELTO_COMPONENT(StatLeaders, Page,
                    FIELDS(_url, _dailyURL, _weeklyURL, _dailyButton, _weeklyButton, _seasonButton,
                           _dailyWeeklyButtonsParent, _rookiesButtonsParent, _seasonButtonsParent, _buttonsScrollView,
                           _tabsParent, _leftArrow, _rightArrow, _list, _playerItemTemplate, _noDataPanel,
                           _failureLine, _currentLeagueCup),
                    METHODS(GoToDaily, GoToWeekly, GoToSeason, GoToStatPage, GetCurrentStatLeaders, OnDailyWeeklyLoaded,
                            OnTextDownloaded, ReleaseAllPlayers));
};

}  // namespace velto

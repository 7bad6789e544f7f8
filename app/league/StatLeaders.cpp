/*
 * Fetches and lists the leading players in one statistic for the day, the week or the season.
 * Choosing a period goes through SwitchMode, which swaps the tab strip and the base address and
 * opens the strip's first tab. The tab's statistic completes the address, and the reply ends in
 * ApplyReply, which rebuilds the list. _period, _urlToUse and _currentStatType have to be set
 * before a fetch starts, since they decide the address and how the reply is read. _request numbers
 * the fetches, so _Fetch can drop an outdated reply. Separately, Update keeps the strip's arrows
 * faded to match its scroll position.
 */
#include "app/league/StatLeaders.h"

#include <algorithm>

#include "app/league/NumberFormat.h"
#include "app/league/PlayerItemInfo.h"
#include "app/net/VeltoWebRequest.h"
#include "app/platform/JsonValue.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "app/ui/SizeFitter.h"
#include "engine/ui/ScrollRect.h"

namespace velto {

namespace {

constexpr const char* kLeadersFetch = "LeadersFetch";

bool IsPercentage(StatLeaders::StatType type) {
    using T = StatLeaders::StatType;
    return type == T::FGP || type == T::PTS3 || type == T::PTS2 || type == T::FTP;
}

}  // namespace

// ---- statistics and their texts

StatLeaders::StatType StatLeaders::StatTypeOf(const StatLeadersTab* tab) {
    StatType type = StatType::NONE;
    // A tab's name must be spelled exactly like a StatType enumerator; a name that doesn't parse
    // gives NONE.
    if (!tab || !ParseEnum(tab->Name(), type)) return StatType::NONE;
    return type;
}

// The field of a leader's entry that holds the statistic. Steals and blocks are totals for the day
// but averages for the week and season; the four percentages exist only for the season, and plain
// totals such as PTS only for the day and week. An empty key means that the period doesn't have
// the statistic.
const char* StatLeaders::StatKey(StatType statType, Period period) {
    using T = StatType;
    switch (statType) {
        case T::PPG: return "sPointsAverage";
        case T::RPG: return "sReboundsTotalAverage";
        case T::APG: return "sAssistsAverage";
        case T::STLS: return period == Period::Daily ? "sSteals" : "sStealsAverage";
        case T::BLKS: return period == Period::Daily ? "sBlocks" : "sBlocksAverage";
        case T::FGP: return period == Period::Season ? "FGP" : "";
        case T::PTS3: return period == Period::Season ? "PTS3" : "";
        case T::PTS2: return period == Period::Season ? "PTS2" : "";
        case T::FTP: return period == Period::Season ? "FTP" : "";
        case T::PTS: return period == Period::Season ? "" : "sPoints";
        case T::REB: return period == Period::Season ? "" : "sReboundsTotal";
        case T::AST: return period == Period::Season ? "" : "sAssists";
        case T::TO: return period == Period::Season ? "" : "sTurnovers";
        case T::NONE: return "";
    }
    return "";
}

std::string StatLeaders::StatText(const JsonNode& entry, StatType statType, Period period) {
    const std::string key = StatKey(statType, period);
    // No key means no text, rather than a misleading zero. Otherwise the value gets one decimal: a
    // season FGP of "66.666" reads "66.7%", while a daily PTS of "75" reads "75.0".
    if (key.empty()) return {};
    std::string text = NumberFormat::F1(JsonValue::Text(entry[key]));
    if (period == Period::Season && IsPercentage(statType)) text += "%";
    return text;
}

// Opacity of the left arrow, growing as the strip is scrolled left: with width 200, x = 0 gives 0,
// x = -50 gives 0.25 and x = -200 or beyond gives 1. The result -1 tells SetAlpha to change
// nothing; it covers a zero width, which would otherwise divide by zero, and a strip pulled right
// by three quarters of its width or more.
float StatLeaders::LeftArrowAlpha(float x, float width) {
    if (width == 0) return -1;
    const float r = x / width;
    return r < 0.75f ? std::clamp(-r, 0.f, 1.f) : -1;
}

// The counterpart, fading out as the strip is scrolled left: with width 200, x = 0 gives 1, x =
// -150 gives (150 - 200) / 200 = -0.25 and so 0.25, and x = -200 gives 0. Past that point s is
// positive and -1 leaves the arrow as it was.
float StatLeaders::RightArrowAlpha(float x, float width) {
    if (width == 0) return -1;
    const float s = (-x - width) / width;
    return s <= 0 ? std::clamp(-s, 0.f, 1.f) : -1;
}

// ---- showing and hiding

void StatLeaders::OnEnable() {
    if (_tabsParent)
        if (auto* fitter = _tabsParent->GetComponent<SizeFitter>()) fitter->Refresh();
    _isActive = true;
    GetAllStatLeadersByParent(_dailyWeeklyButtonsParent.get());
    GoToDaily();
}

void StatLeaders::OnDisable() {
    _isActive = false;
    // Outdates any fetch still under way, so its reply can't fill the list of a hidden page.
    ++_request;
    ReleaseAllPlayers();
    if (_failureLine) _failureLine->Hide();
}

void StatLeaders::ReleaseAllPlayers() {
    // The view goes first: its entries are indexes into _leaders, which must not be emptied under
    // rows still on show.
    if (PlayersListView* view = ListView()) view->Clear();
    _leaders.clear();
}

PlayersListView* StatLeaders::ListView() const { return _list ? _list->GetComponent<PlayersListView>() : nullptr; }

std::vector<PlayerItem*> StatLeaders::Rows() const {
    const PlayersListView* view = ListView();
    return view ? view->ShownRows() : std::vector<PlayerItem*>{};
}

// Looks at direct children only and skips those without a StatLeadersTab. Their order matters, as
// SwitchMode opens the first one found.
void StatLeaders::GetAllStatLeadersByParent(Node* parent) {
    _statLeaderTabs.clear();
    if (!parent) return;
    for (size_t i = 0; i < parent->ChildCount(); ++i)
        if (auto* tab = parent->Child(i)->GetComponent<StatLeadersTab>()) _statLeaderTabs.emplace_back(tab);
}

// ---- periods and tabs

void StatLeaders::SwitchMode(Period period, const Ref<StatLeadersButton>& button, const Ref<Node>& strip,
                             const std::string& url) {
    _period = period;
    for (const Ref<StatLeadersButton>* b : {&_dailyButton, &_weeklyButton, &_seasonButton})
        if (*b) (*b)->SetState(b->get() == button.get());
    for (const Ref<Node>* s : {&_dailyWeeklyButtonsParent, &_rookiesButtonsParent, &_seasonButtonsParent})
        if (*s) (*s)->SetActive(s->get() == strip.get());
    _tabsParent = strip;
    if (_buttonsScrollView)
        if (auto* scroll = _buttonsScrollView->GetComponent<ScrollRect>()) {
            scroll->StopMovement();
            scroll->SetContent(strip.get());
        }
    if (strip) {
        // A new strip starts at its beginning, so the arrows read from there.
        Vector2 position = strip->Transform().AnchoredPosition();
        strip->Transform().SetAnchoredPosition({0, position.y});
    }
    GetAllStatLeadersByParent(strip.get());
    // Must precede GoToStatPage, which starts the fetch at once and builds its address from this.
    _urlToUse = url;
    if (!_statLeaderTabs.empty()) {
        GoToStatPage(_statLeaderTabs[0].get());
    } else {
        ReleaseAllPlayers();
        if (_failureLine) _failureLine->Hide();
        if (_noDataPanel) _noDataPanel->SetActive(true);
    }
}

void StatLeaders::GoToDaily() {
    _isDailyWeekly = true;
    _isRookies = false;
    SwitchMode(Period::Daily, _dailyButton, _dailyWeeklyButtonsParent, _dailyURL);
}

void StatLeaders::GoToWeekly() {
    _isDailyWeekly = true;
    _isRookies = true;
    SwitchMode(Period::Weekly, _weeklyButton, _rookiesButtonsParent, _weeklyURL);
}

void StatLeaders::GoToSeason() {
    _isDailyWeekly = false;
    SwitchMode(Period::Season, _seasonButton, _seasonButtonsParent, _url);
}

void StatLeaders::GoToStatPage(StatLeadersTab* statLeaderTab) {
    if (!statLeaderTab) return;
    for (const Ref<StatLeadersTab>& tab : _statLeaderTabs)
        if (tab) tab->SetState(tab.get() == statLeaderTab);
    GetStatLeadersByType(StatTypeOf(statLeaderTab));
}

// ---- fetching

void StatLeaders::GetStatLeadersByType(StatType statType) {
    _currentStatType = statType;
    if (AppSceneManager* scenes = AppSceneManager::Instance()) scenes->DisplayLoadingScreen(nullptr, true);
    const unsigned request = ++_request;  // an earlier tab's reply no longer counts
    if (_failureLine) _failureLine->Hide();
    if (!VeltoWebRequest::Instance() || !IsActiveAndEnabled()) return;
    StartRoutine(_Fetch(AppSettings::Expand(_urlToUse) + std::string(EnumName(statType)), request), kLeadersFetch);
}

void StatLeaders::GetCurrentStatLeaders() { GetStatLeadersByType(_currentStatType); }

// The address is taken by value so that the routine owns it across the wait; a reference to the
// caller's temporary would dangle.
Routine StatLeaders::_Fetch(std::string url, unsigned request) {
    const LeagueDocument reply = co_await LeagueDocument::Fetch(url);
    if (request != _request) co_return;
    // Daily and weekly leaders and the season's read the same way.
    ApplyReply(reply);
}

// Skips the request check, so the text is read as the statistic and period selected at the time of
// the call.
void StatLeaders::OnDailyWeeklyLoaded(const std::string& text) { ApplyReply(LeagueDocument::FromText(text)); }

void StatLeaders::OnTextDownloaded(const std::string& text) { ApplyReply(LeagueDocument::FromText(text)); }

void StatLeaders::ApplyReply(const LeagueDocument& reply) {
    // Emptied before anything is examined, so a failed or empty reply leaves no rows from the
    // previous tab.
    ReleaseAllPlayers();
    const JsonNode& document = reply.document;
    if (!document) {
        // The list stays empty; what it would hold is not known, so neither is "no leaders".
        Log::Info("StatLeaders: the " + std::string(EnumName(_currentStatType)) +
                  " leaders did not load: " + FailureLine::Reason(reply.failure));
        if (_noDataPanel) _noDataPanel->SetActive(false);
        if (_failureLine) _failureLine->Show(FAILURE_TEXT);
        return;
    }
    if (_failureLine) _failureLine->Hide();
    if (_currentLeagueCup) {
        const PageManager* pages = PageManager::Instance();
        const std::string league = pages ? pages->CurrentLeague() : "";
        if (_currentLeagueCup->GetText() != league) _currentLeagueCup->SetText(league);
    }
    const JsonNode leaders = document["Top_10"];
    if (!leaders.IsArray() || leaders.Count() == 0) {
        if (_noDataPanel) _noDataPanel->SetActive(true);
        return;
    }
    PlayersListView* view = ListView();
    if (!view || !_playerItemTemplate) {
        Log::Warning("StatLeaders: the layout has no list view or row template");
        return;
    }
    _leaders.reserve(static_cast<size_t>(leaders.Count()));
    for (int i = 0; i < leaders.Count(); ++i) {
        const JsonNode entry = leaders[i];
        PlayerItemInfo info = PlayerItemInfo::FromJson(entry);
        // The rank is the place in the document, counted from 1; nothing is sorted here.
        info._playerRank = i + 1;
        info._statToUse = StatText(entry, _currentStatType, _period);
        _leaders.push_back(std::move(info));
    }
    std::vector<PlayersListView::Entry> entries(_leaders.size());
    for (size_t i = 0; i < entries.size(); ++i) entries[i].record = static_cast<int>(i);
    view->SetTemplates(nullptr, _playerItemTemplate.get(), 0);
    // The view receives the address of _leaders, so the vector is filled completely beforehand and
    // released only through ReleaseAllPlayers.
    view->SetSource(&_leaders, nullptr, nullptr);
    view->SetRecordLogos(true);
    view->Show(std::move(entries));
    if (_noDataPanel) _noDataPanel->SetActive(false);
}

// ---- strip arrows

void StatLeaders::SetAlpha(const Ref<Image>& image, float alpha) {
    // A negative alpha is the "leave it" answer of the two arrow functions, not a colour value.
    if (!image || alpha < 0) return;
    // The arrow's glyph, when the layout gives it one, fades with it.
    for (Graphic* graphic : image->GetNode()->GetComponentsInChildren<Graphic>(true)) {
        Color color = graphic->GetColor();
        // Update comes here for both arrows each time it runs, so a graphic already at this alpha
        // isn't set again while the strip rests.
        if (color.a == alpha) continue;
        color.a = alpha;
        graphic->SetColor(color);
    }
}

void StatLeaders::Update() {
    if (!_isActive || !_tabsParent) return;
    const RectTransform& strip = _tabsParent->Transform();
    const float x = strip.AnchoredPosition().x;
    const float width = strip.GetRect().width;
    SetAlpha(_leftArrow, LeftArrowAlpha(x, width));
    SetAlpha(_rightArrow, RightArrowAlpha(x, width));
}

}  // namespace velto

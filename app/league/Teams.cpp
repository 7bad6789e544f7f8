/*
 * Runs the page as two panels that scale in and out against each other, with _inPage2 telling
 * which one is open. Showing the page starts at the grid and fetches the teams unless they are
 * loaded or on their way. Opening a team first drops the old roster, then fetches the new one once
 * the opening tween reports its end. Replies run as named routines, so leaving a panel can stop
 * them, and _rosterRequest also marks older roster replies as stale. Hiding the page releases
 * cells and records, so the next showing fetches afresh.
 */
#include "app/league/Teams.h"

#include <cmath>

#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "app/ui/RefreshIcon.h"
#include "app/ui/ScreenSize.h"
#include "engine/ui/GridLayoutGroup.h"

namespace velto {

// ---- showing and hiding

void Teams::OnEnable() {
    if (_cupText) {
        const PageManager* pages = PageManager::Instance();
        _cupText->SetText(pages ? pages->CurrentLeague() : std::string());
    }
    LoadTeamsList();
    GoToRoster();
}

void Teams::OnDisable() {
    ReleaseAllTeams();
    ReleaseAllTeamRoster();
}

// ---- grid

void Teams::LoadTeamsList() {
    // Cleared first because the tween callback, the roster reply and the logo listener all test it
    // before touching the panel.
    _inPage2 = false;
    RefreshCellSize();
    if (_cupText) _cupText->GetNode()->SetActive(true);
    if (_teamsList) Tween::ScaleTo(_teamsList.get(), {{"scale", _toOpen}, {"time", PANEL_SECONDS}});
    if (_teamInfo) Tween::ScaleTo(_teamInfo.get(), {{"scale", _toClose}, {"time", PANEL_SECONDS}});
    GetTeamsList();
    ReleaseAllTeamRoster();
}

// The size delta is zeroed before the rectangle is read, so an earlier value does not count in the
// height. Cells are half the screen wide and a sixth of the container high: a width of 1080 and a
// height of 1200 give 540 by 200.
void Teams::RefreshCellSize() {
    if (!_parent) return;
    RectTransform& rect = _parent->Transform();
    rect.SetSizeDelta({0, 0});
    if (auto* grid = _parent->GetComponent<GridLayoutGroup>())
        grid->SetCellSize({static_cast<float>(ScreenSize::Width() / 2), rect.GetRect().height / 6.f});
}

// Coming back from a team panel ends here without a request, because the loaded flag stays set
// until ReleaseAllTeams clears it.
void Teams::GetTeamsList() {
    // A reply on its way fills the grid; asking again would fill it twice.
    if (_isTeamListLoaded || _isFetchingTeams) return;
    if (!VeltoWebRequest::Instance()) {
        Log::Warning("Teams: no web request service, the grid stays empty");
        return;
    }
    if (AppSceneManager* scenes = AppSceneManager::Instance()) scenes->DisplayLoadingScreen(nullptr, true);
    if (_failureLine) _failureLine->Hide();
    // Set before the routine starts: a reply handled at once clears the flag, and setting it
    // afterwards would block later fetches.
    _isFetchingTeams = true;
    StartRoutine(_GetTeamsList(AppSettings::Expand(_url)), "_GetTeamsList");
}

Routine Teams::_GetTeamsList(std::string url) {
    const LeagueDocument reply = co_await LeagueDocument::Fetch(url);
    OnTeamsDocument(reply);
}

void Teams::OnTeamInfoTextDownloaded(const std::string& text) { OnTeamsDocument(LeagueDocument::FromText(text)); }

void Teams::OnTeamsDocument(const LeagueDocument& reply) {
    // Cleared whatever the outcome, so that a retry after a failure gets past the check in
    // GetTeamsList.
    _isFetchingTeams = false;
    const JsonNode& document = reply.document;
    if (!document) {
        // The grid stays empty and not loaded: a tap on the line, or the next showing, fetches again.
        Log::Info("Teams: the teams did not load: " + FailureLine::Reason(reply.failure));
        if (_failureLine) _failureLine->Show(TEAMS_FAILURE_TEXT);
        return;
    }
    if (_failureLine) _failureLine->Hide();
    if (!_parent || !_teamItemTemplate) {
        Log::Warning("Teams: the layout has no grid container or cell template");
        return;
    }
    // Cells of an earlier reply go first (this runs inside the fetch, which must not stop itself).
    DestroyCells();
    // A document without a "Teams" array counts as zero teams: the grid is empty but still marked
    // as loaded.
    const JsonNode list = document["Teams"];
    const int count = list.IsArray() ? list.Count() : 0;
    for (int i = 0; i < count; ++i) {
        if (!list[i].IsObject()) continue;  // a bare value is no team
        const TeamItemInfo info = TeamItemInfo::FromTeamsJson(list[i]);
        Node* cell = Instantiate(_teamItemTemplate.get(), _parent.get());
        cell->SetName(info._teamName);
        // Activated before SetInfo: the cell has no info yet when it is enabled, so it starts no
        // download then, and SetInfo finds it active and can fetch a logo missing from the list.
        cell->SetActive(true);
        if (auto* item = cell->GetComponent<TeamItem>()) {
            item->SetInfo(info);
            _teamObjects.emplace_back(item);
        }
    }
    RefreshCellSize();
    _isTeamListLoaded = true;
}

// A stopped routine never reaches OnTeamsDocument, so the fetching flag has to be cleared here or
// the next showing would wait for a reply that cannot come.
void Teams::ReleaseAllTeams() {
    StopRoutines("_GetTeamsList");
    DestroyCells();
    _isTeamListLoaded = false;
    _isFetchingTeams = false;
    if (_failureLine) _failureLine->Hide();
}

void Teams::DestroyCells() {
    for (const Ref<TeamItem>& item : _teamObjects)
        if (item) Destroy(item->GetNode());
    _teamObjects.clear();
}

// ---- team panel and roster

void Teams::LoadTeamInfo(TeamItem* teamItemID) {
    if (!teamItemID) return;
    SetRefreshIconsState(true);
    _inPage2 = true;
    // Set before the roster is fetched, as FetchRoster builds the address from it and the reply is
    // compared with it.
    _currentTeamID = teamItemID->TeamInfo()._id;
    if (_cupText) _cupText->GetNode()->SetActive(false);
    // The panel shows one team at a time: what an earlier team's roster reply brings is no longer wanted.
    ReleaseAllTeamRoster();

    // The roster is not fetched here but in OnTeamInfoTweenComplete, which the tween calls by name
    // on this node; renaming that method means changing this string and the METHODS list too.
    if (_teamInfo)
        Tween::ScaleTo(_teamInfo.get(), {{"scale", _toOpen},
                                         {"time", PANEL_SECONDS},
                                         {"easetype", "linear"},
                                         {"oncomplete", "OnTeamInfoTweenComplete"},
                                         {"oncompletetarget", GetNode()}});
    if (_teamsList)
        Tween::ScaleTo(_teamsList.get(), {{"scale", _toClose}, {"time", PANEL_SECONDS}, {"easetype", "easeInBack"}});

    // The previous team lets go of the panel first, or its late logo would replace the one of the
    // team now shown. Tapping the same team again is fine, since its listener is set anew below.
    if (_shownTeam) _shownTeam->SetLogoListener(nullptr);
    _shownTeam = teamItemID;
    ShowPanelLogo(teamItemID->TeamLogo());
    // A logo still on its way shows on the panel when it arrives.
    Ref<Teams> self = this;
    // The listener stays attached after the panel closes, hence the _inPage2 test.
    teamItemID->SetLogoListener([self](const SpritePtr& logo) {
        if (self && self->_inPage2) self->ShowPanelLogo(logo);
    });
    if (_teamName) _teamName->SetText(teamItemID->TeamInfo()._teamName);
    if (_teamDescription) _teamDescription->SetText(teamItemID->TeamInfo()._description);
}

void Teams::ShowPanelLogo(const SpritePtr& logo) {
    if (!_teamLogo) return;
    _teamLogo->SetSprite(logo);
    // No logo: nothing rather than a blank tile.
    _teamLogo->SetEnabled(logo != nullptr);
}

// Team 7 gives the base address followed by "scripts/post_players.php?id=7".
std::string Teams::RosterUrl(int teamId) {
    return AppSettings::Get(AppSettings::BACKEND_BASE_URL) + ROSTER_SCRIPT + std::to_string(teamId);
}

void Teams::OnTeamInfoTweenComplete() {
    if (!_inPage2) return;  // closed again before it finished opening
    FetchRoster();
}

void Teams::GetTeamRoster() {
    if (!_inPage2) return;
    SetRefreshIconsState(true);
    FetchRoster();
}

// The request number is passed on but not raised here, so on a retry it is StopRoutines that keeps
// an earlier fetch for the same team from landing too.
void Teams::FetchRoster() {
    if (_rosterFailureLine) _rosterFailureLine->Hide();
    if (!VeltoWebRequest::Instance()) return;
    StopRoutines("_GetTeamRoster");
    StartRoutine(_GetTeamRoster(RosterUrl(_currentTeamID), _currentTeamID, _rosterRequest), "_GetTeamRoster");
}

// The team id alone cannot tell two openings of one team apart: opened at request 2, closed at 3
// and opened again at 4, it has the same id, but a reply carrying 2 is dropped.
Routine Teams::_GetTeamRoster(std::string url, int teamId, uint64_t request) {
    const LeagueDocument reply = co_await LeagueDocument::Fetch(url);
    // A reply for a team the panel no longer shows must not mix into the roster on screen.
    if (!_inPage2 || teamId != _currentTeamID || request != _rosterRequest) co_return;
    OnRosterDocument(reply);
}

void Teams::OnTeamRosterTextDownload(const std::string& text) { OnRosterDocument(LeagueDocument::FromText(text)); }

void Teams::OnRosterDocument(const LeagueDocument& reply) {
    const JsonNode& document = reply.document;
    if (!document) {
        // A failed roster stays empty; the busy icons go, or they would spin for ever.
        Log::Info("Teams: the roster of team " + std::to_string(_currentTeamID) +
                  " did not load: " + FailureLine::Reason(reply.failure));
        SetRefreshIconsState(false);
        if (_rosterFailureLine) _rosterFailureLine->Show(ROSTER_FAILURE_TEXT);
        return;
    }
    if (_rosterFailureLine) _rosterFailureLine->Hide();
    PlayersListView* view = RosterView();
    if (!view || !_teamRosterParent || !_playerItemTemplate) {
        Log::Warning("Teams: the layout has no roster list or player row template");
        SetRefreshIconsState(false);
        return;
    }
    // The roster keeps document order; only the rows on screen get views.
    view->Clear();
    // The view is given a pointer to this vector, so it is cleared before the records are replaced
    // and filled again only afterwards.
    _rosterRecords = PlayerItemInfo::ListFromDocument(document);
    view->SetTemplates(nullptr, _playerItemTemplate.get(), 0);
    view->SetSource(&_rosterRecords, nullptr, nullptr);
    // An entry refers to its player by index, so three players give records 0, 1 and 2 in document
    // order.
    std::vector<PlayersListView::Entry> entries(_rosterRecords.size());
    for (size_t i = 0; i < entries.size(); ++i) entries[i].record = static_cast<int>(i);
    view->Show(std::move(entries));
    SetRefreshIconsState(false);
}

// Raising the number makes replies already asked for stale. The view is cleared before the records
// it points to, and shrink_to_fit asks for the memory back, which clear alone would keep.
void Teams::ReleaseAllTeamRoster() {
    ++_rosterRequest;
    StopRoutines("_GetTeamRoster");
    if (_rosterFailureLine) _rosterFailureLine->Hide();
    if (PlayersListView* view = RosterView()) view->Clear();
    _rosterRecords.clear();
    _rosterRecords.shrink_to_fit();
}

PlayersListView* Teams::RosterView() const {
    return _rosterPage ? _rosterPage->GetComponent<PlayersListView>() : nullptr;
}

void Teams::SetRefreshIconsState(bool state) {
    if (!_refreshIconsParent) return;
    _refreshIconsParent->SetActive(state);
    for (RefreshIcon* icon : _refreshIconsParent->GetComponentsInChildren<RefreshIcon>(true)) {
        if (state) icon->AnimateShow();
        else icon->AnimateHide();
    }
}

// ---- tabs

void Teams::SetTab(int index) {
    const Ref<TeamsTabButton>* tabs[] = {&_rosterTab, &_videosTab, &_galleryTab};
    const Ref<Node>* pages[] = {&_rosterPage, &_videosPage, &_galleryPage};
    for (int i = 0; i < 3; ++i) {
        if (*tabs[i]) (*tabs[i])->SetState(i == index);
        if (*pages[i]) (*pages[i])->SetActive(i == index);
    }
}

void Teams::GoToRoster() { SetTab(0); }
void Teams::GoToVideos() { SetTab(1); }
void Teams::GoToGallery() { SetTab(2); }

}  // namespace velto

#pragma once
// The "Teams & Players" page: the league's teams as a grid of logos; a tap swaps the grid for the team panel
// with the logo, name, coaching staff and the roster, videos and gallery tabs. The standings open the panel
// directly (through the navigator), and Back closes it.
//
// Sections: showing and hiding · grid · team panel and roster · tabs

#include <cstdint>
#include <string>
#include <vector>

#include "app/league/LeagueDocument.h"
#include "app/league/PlayerItem.h"
#include "app/league/PlayersListView.h"
#include "app/league/TeamItem.h"
#include "app/league/TeamsTabButton.h"
#include "app/shell/Page.h"
#include "app/shell/PageHooks.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"

namespace velto {

class Teams final : public Page, public TeamsPageHooks {
public:
    static constexpr const char* ROSTER_SCRIPT = "scripts/post_players.php?id=";
    static constexpr float PANEL_SECONDS = 0.15f;
    static constexpr const char* TEAMS_FAILURE_TEXT = "Couldn't load the teams. Tap to try again.";
    static constexpr const char* ROSTER_FAILURE_TEXT = "Couldn't load the roster. Tap to try again.";

    // TeamsPageHooks
    bool InPage2() const override { return _inPage2; }
    void LoadTeamsList() override;
    void LoadTeamInfo(TeamItem* teamItemID) override;

    void OnTeamInfoTweenComplete();
    // Fetches the open team's roster again, busy icons included (the roster's failure line calls it).
    void GetTeamRoster();
    void GetTeamsList();
    Routine _GetTeamsList(std::string url);
    void OnTeamInfoTextDownloaded(const std::string& text);
    Routine _GetTeamRoster(std::string url, int teamId, uint64_t request);
    void OnTeamRosterTextDownload(const std::string& text);

    void RefreshCellSize();
    void SetRefreshIconsState(bool state);
    void ReleaseAllTeams();
    void ReleaseAllTeamRoster();

    void GoToRoster();
    void GoToVideos();
    void GoToGallery();

    // The roster address of a team id.
    static std::string RosterUrl(int teamId);

    // What the page holds now, for tests.
    const std::vector<Ref<TeamItem>>& TeamObjects() const { return _teamObjects; }
    // The open team's players, in document order, and the list that shows them.
    const std::vector<PlayerItemInfo>& RosterRecords() const { return _rosterRecords; }
    PlayersListView* RosterView() const;
    int CurrentTeamID() const { return _currentTeamID; }
    bool IsTeamListLoaded() const { return _isTeamListLoaded; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTeamsDocument(const LeagueDocument& reply);
    void OnRosterDocument(const LeagueDocument& reply);
    void DestroyCells();
    void SetTab(int index);
    void ShowPanelLogo(const SpritePtr& logo);
    void FetchRoster();

    // Layout
    std::string _url;
    Ref<Node> _teamsList;
    Ref<Node> _parent;
    Ref<Node> _teamItemTemplate;
    Ref<Node> _teamInfo;
    Ref<Image> _teamLogo;
    Ref<Text> _teamName;
    Ref<Text> _teamDescription;
    Ref<TeamsTabButton> _rosterTab, _videosTab, _galleryTab;
    Ref<Node> _rosterPage, _videosPage, _galleryPage;
    Ref<Node> _teamRosterParent;  // the roster list's content
    Ref<Node> _playerItemTemplate;
    Ref<Text> _cupText;
    Ref<Node> _refreshIconsParent;
    Ref<Node> _backButton;  // not driven here
    Ref<FailureLine> _failureLine;        // in place of the grid
    Ref<FailureLine> _rosterFailureLine;  // in place of the roster
    Vector3 _toOpen{1, 1, 1};
    Vector3 _toClose{0, 1, 1};

    // State
    std::vector<Ref<TeamItem>> _teamObjects;
    std::vector<PlayerItemInfo> _rosterRecords;
    Ref<TeamItem> _shownTeam;
    bool _isTeamListLoaded = false;
    bool _isFetchingTeams = false;
    bool _inPage2 = false;
    int _currentTeamID = 0;
    uint64_t _rosterRequest = 0;  // the roster reply that may still land; bumped when the panel moves on

    VELTO_COMPONENT(Teams, Page,
                    FIELDS(_url, _teamsList, _parent, _teamItemTemplate, _teamInfo, _teamLogo, _teamName,
                           _teamDescription, _rosterTab, _videosTab, _galleryTab, _rosterPage, _videosPage,
                           _galleryPage, _teamRosterParent, _playerItemTemplate, _cupText, _refreshIconsParent,
                           _backButton, _failureLine, _rosterFailureLine),
                    METHODS(LoadTeamsList, LoadTeamInfo, OnTeamInfoTweenComplete, GetTeamRoster, GetTeamsList,
                            OnTeamInfoTextDownloaded, OnTeamRosterTextDownload, RefreshCellSize, SetRefreshIconsState,
                            ReleaseAllTeams, ReleaseAllTeamRoster, GoToRoster, GoToVideos, GoToGallery));
};

}  // namespace velto

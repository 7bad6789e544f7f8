#pragma once
// The players page: every player of the league by family name under one letter header per initial, narrowed
// to one team by the team tabs or to the names that contain a typed text. The reply becomes records once
// (spread over frames, so a league-sized document never stalls one); filters only choose which records the
// list shows, and the list keeps views only for the rows on screen. Hiding the page drops it all, so every
// showing fetches afresh.
//
// Sections: showing and hiding · building the list · filters and search · views

#include <string>
#include <vector>

#include "app/league/LeagueDocument.h"
#include "app/league/PlayerItem.h"
#include "app/league/PlayerItemInfo.h"
#include "app/league/PlayerSort.h"
#include "app/league/PlayersListView.h"
#include "app/league/PlayersTabButton.h"
#include "app/league/TeamsTab.h"
#include "app/shell/Page.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"

namespace velto {

class InputField;

class Players final : public Page {
public:
    // Players without a family name are listed last, under this header.
    static constexpr const char* NO_INITIAL = "#";
    static constexpr const char* FAILURE_TEXT = "Couldn't load the players. Tap to try again.";

    void InitializeTeamTabs();
    void GetAllPlayers();
    Routine _GetAllPlayers(std::string url);
    // Builds the list from a reply in one go.
    void OnTextDownloaded(const std::string& text);
    // Builds the list from a reply over as many frames as it needs, as a fetch does with its answer (the text is
    // parsed here at once; a fetch gets its tree parsed off the main thread).
    void ApplyReply(std::string text);
    // The same from a reply's tree, as the fetch receives it parsed off the main thread.
    void ApplyDocument(JsonNode document);
    void ResizePlayerSortObjects();

    void GetPlayersByTeamTab(TeamsTab* teamsTab);
    void GetPlayersByTeamName(const std::string& teamCode);
    void UpdateSorting();
    // Reads the search field; bound to every change of its text.
    void SearchPlayerByName();
    void SearchPlayers(const std::string& text);

    void GoToPlayersList();
    void GoToPlayerInfo();
    void LoadPlayersList() { GoToPlayersList(); }
    void LoadPlayerInfo() { GoToPlayerInfo(); }
    void GoToPlayerBio();
    void GoToVideos();
    void GoToGallery();

    void ReleaseAllPlayers();

    // What the page holds now, for tests and benchmarks.
    bool PlayersInitialized() const { return _playersInitialized; }
    // Every player of the last reply, in list order.
    const std::vector<PlayerItemInfo>& Records() const { return _records; }
    // What the list shows now, top to bottom: header letters and row names.
    std::vector<std::string> ListedNames() const;
    PlayersListView* ListView() const;
    const std::vector<Ref<TeamsTab>>& TeamTabs() const { return _teamsTab; }
    bool IsInPlayersList() const { return _isInPlayersList; }

    // The order the list shows: by family name in the culture's order, document order among equals, players
    // without a family name last.
    static std::vector<PlayerItemInfo> SortedForList(std::vector<PlayerItemInfo> players);
    // The list order of the players from their sort keys and header letters (one each per player).
    static std::vector<size_t> ListOrder(const std::vector<PlayerItemInfo>& players,
                                         const std::vector<std::wstring>& keys, const std::vector<std::string>& letters);
    // The header a family name goes under.
    static std::string HeaderLetter(const std::string& familyName);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Work of one reply that a routine can spread over frames.
    struct Build;
    struct ByName;
    static void ParseRecords(Build& build, size_t count);
    static void PrepareSort(Build& build, size_t count);
    static bool NameBefore(const std::vector<PlayerItemInfo>& players, const std::vector<std::wstring>& keys, size_t a,
                           size_t b);
    static void GroupByLetter(std::vector<size_t>& order, const std::vector<std::string>& letters);
    // Moves up to `count` records into list order; once all are moved they replace the records.
    static void Reorder(Build& build, size_t count);
    void ShowFailure(const std::string& text);
    static void ComputeKeys(Build& build, size_t count);
    void Apply(Build& build);
    Routine _ApplyPlayers(LeagueDocument reply);

    void DestroyRows();
    InputField* SearchField() const;
    void ShowRow(size_t index, bool shown);
    void SetTabs(const TeamsTab* active);
    void SetViewTab(int index);

    // Layout
    std::string _playersUrl;
    Ref<Node> _playerSortTemplate;
    Ref<Node> _playerItemTemplate;
    Ref<Node> _teamsTabParent;
    Ref<Node> _searchInputField;
    Ref<Node> _searchButton;
    Ref<Node> _backButton;
    Ref<Node> _playersList;
    Ref<PlayersTabButton> _bioTab, _videosTab, _galleryTab;
    Ref<Node> _bioPage, _videosPage, _galleryPage;
    Ref<FailureLine> _failureLine;  // in place of the list

    // State: the records in list order and, computed once per reply, what filters compare
    std::vector<PlayerItemInfo> _records;
    std::vector<std::string> _rowNames;  // upper-case family name, blank, upper-case given name
    std::vector<int> _rowLetters;        // index into _letters
    std::vector<std::string> _letters;   // header letters in list order
    std::vector<char> _rowShown;         // the filter now
    std::vector<Ref<TeamsTab>> _teamsTab;
    bool _isTeamsTabInitialized = false;
    bool _playersInitialized = false;
    bool _isPlayersListLoaded = false;
    bool _isFetching = false;
    bool _isInPlayersList = false;

    VELTO_COMPONENT(Players, Page,
                    FIELDS(_playersUrl, _playerSortTemplate, _playerItemTemplate, _teamsTabParent,
                           _searchInputField, _searchButton, _backButton, _playersList, _bioTab, _videosTab,
                           _galleryTab, _bioPage, _videosPage, _galleryPage, _failureLine),
                    METHODS(InitializeTeamTabs, GetAllPlayers, OnTextDownloaded, ResizePlayerSortObjects,
                            GetPlayersByTeamTab, GetPlayersByTeamName, UpdateSorting, SearchPlayerByName, SearchPlayers,
                            GoToPlayersList, GoToPlayerInfo, LoadPlayersList, LoadPlayerInfo, GoToPlayerBio, GoToVideos,
                            GoToGallery, ReleaseAllPlayers));
};

}  // namespace velto

#include "app/league/Players.h"

#include <algorithm>
#include <numeric>

#include "app/league/LeagueText.h"
#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/ui/ScreenSize.h"
#include "app/ui/SizeFitter.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"

namespace velto {

// ---- showing and hiding

void Players::OnEnable() {
    InitializeTeamTabs();
    // Every showing lists the first team, so a search typed on an earlier showing must not stay in the field.
    if (InputField* field = SearchField()) field->SetTextWithoutNotify("");
    GoToPlayerBio();
    GoToPlayersList();
    GetAllPlayers();
}

void Players::OnDisable() { ReleaseAllPlayers(); }

void Players::InitializeTeamTabs() {
    if (_isTeamsTabInitialized) return;
    _isTeamsTabInitialized = true;
    if (!_teamsTabParent) return;
    for (size_t i = 0; i < _teamsTabParent->ChildCount(); ++i)
        if (auto* tab = _teamsTabParent->Child(i)->GetComponent<TeamsTab>()) _teamsTab.emplace_back(tab);
}

void Players::GetAllPlayers() {
    // A reply already on its way builds the list; asking again would build every row twice.
    if (_playersInitialized || _isFetching) return;
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) {
        Log::Warning("Players: no web request service, the list stays empty");
        return;
    }
    if (AppSceneManager* scenes = AppSceneManager::Instance()) scenes->DisplayLoadingScreen(nullptr, true);
    if (_failureLine) _failureLine->Hide();
    _isFetching = true;
    StartRoutine(_GetAllPlayers(AppSettings::Expand(_playersUrl)), "_GetAllPlayers");
}

Routine Players::_GetAllPlayers(std::string url) {
    // Owned by the page: a reply that arrives after the page was hidden is dropped with the routine.
    const std::string text = co_await VeltoWebRequest::Instance()->Request(url);
    OnTextDownloaded(text);
}

void Players::ReleaseAllPlayers() {
    StopRoutines("_GetAllPlayers");
    DestroyRows();
    _isFetching = false;
    if (_failureLine) _failureLine->Hide();
}

void Players::DestroyRows() {
    for (const Ref<PlayerItem>& row : _playersObjects)
        if (row) Destroy(row->GetNode());
    for (const Ref<PlayerSort>& header : _playerSortObjects)
        if (header) Destroy(header->GetNode());
    _playersObjects.clear();
    _rowKeys.clear();
    _playerSortObjects.clear();
    _activePlayersFirstLetter.clear();
    _playersInitialized = false;
    _isPlayersListLoaded = false;
}

// ---- building the list

std::string Players::HeaderLetter(const std::string& familyName) {
    std::string letter = LeagueText::IndexLetter(familyName);
    return letter.empty() ? std::string(NO_INITIAL) : letter;
}

std::vector<PlayerItemInfo> Players::SortedForList(std::vector<PlayerItemInfo> players) {
    std::vector<std::wstring> keys;
    keys.reserve(players.size());
    for (const PlayerItemInfo& p : players) keys.push_back(LeagueText::SortKey(p._familyName));
    std::vector<size_t> order(players.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const bool aNamed = !players[a]._familyName.empty(), bNamed = !players[b]._familyName.empty();
        if (aNamed != bNamed) return aNamed;
        return keys[a] < keys[b];
    });
    // Keep each header's players together even where an order files one letter's names between another's
    // (a locale that sorts "É" with "E" while the header shows "É").
    std::vector<std::string> letters;
    std::vector<size_t> group(players.size());
    for (size_t i : order) {
        const std::string letter = HeaderLetter(players[i]._familyName);
        auto it = std::find(letters.begin(), letters.end(), letter);
        group[i] = static_cast<size_t>(it - letters.begin());
        if (it == letters.end()) letters.push_back(letter);
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return group[a] < group[b]; });
    std::vector<PlayerItemInfo> sorted;
    sorted.reserve(players.size());
    for (size_t i : order) sorted.push_back(std::move(players[i]));
    return sorted;
}

void Players::OnTextDownloaded(const std::string& text) {
    _isFetching = false;
    const JsonNode document = Json::Parse(text);
    if (!document) {
        // Nothing is built; a tap on the line, or the next showing, fetches again.
        Log::Info("Players: the players did not load: " + FailureLine::Reason(text));
        if (_failureLine) _failureLine->Show(FAILURE_TEXT);
        return;
    }
    if (_failureLine) _failureLine->Hide();
    if (!_parent || !_playerItemTemplate || !_playerSortTemplate) {
        Log::Warning("Players: the layout has no list container or templates");
        return;
    }
    // Rows of an earlier reply go first (this runs inside the fetch, which must not stop itself).
    DestroyRows();

    const std::vector<PlayerItemInfo> players = SortedForList(PlayerItemInfo::ListFromDocument(document));
    _playersObjects.reserve(players.size());
    _rowKeys.reserve(players.size());
    std::vector<std::string> letters;
    for (const PlayerItemInfo& info : players) {
        const std::string letter = HeaderLetter(info._familyName);
        if (std::find(letters.begin(), letters.end(), letter) == letters.end()) {
            letters.push_back(letter);
            Node* headerNode = Instantiate(_playerSortTemplate.get(), _parent.get());
            headerNode->SetActive(true);
            headerNode->SetName(letter);
            if (auto* header = headerNode->GetComponent<PlayerSort>()) {
                header->SetInfo(letter);
                _playerSortObjects.emplace_back(header);
            }
        }
        Node* rowNode = Instantiate(_playerItemTemplate.get(), _parent.get());
        RowKey key{LeagueText::Upper(info._familyName) + " " + LeagueText::Upper(info._firstName), letter,
                   info._teamCode};
        rowNode->SetName(key.name);
        rowNode->SetActive(true);
        if (auto* row = rowNode->GetComponent<PlayerItem>()) {
            row->SetInfo(info);
            _playersObjects.emplace_back(row);
            _rowKeys.push_back(std::move(key));
        }
    }

    if (auto* fitter = _parent->GetComponent<SizeFitter>()) fitter->Refresh();
    ResizePlayerSortObjects();
    _playersInitialized = true;
    _isPlayersListLoaded = true;
    if (!_teamsTab.empty()) {
        GetPlayersByTeamTab(_teamsTab[0].get());
    } else {
        // No team tabs in this layout: the whole league stays listed.
        for (const RowKey& key : _rowKeys) AddActiveInitial(key.initial);
        UpdateSorting();
    }
}

void Players::ResizePlayerSortObjects() {
    const float height = static_cast<float>(ScreenSize::Height()) / 30.f;
    for (const Ref<PlayerSort>& header : _playerSortObjects) {
        if (!header) continue;
        Node* node = header->GetNode();
        LayoutElement* element = node->GetComponent<LayoutElement>();
        if (!element) element = node->AddComponent<LayoutElement>();
        element->SetMinHeight(height);
    }
}

// ---- filters and search

void Players::ShowRow(size_t index, bool shown) {
    const Ref<PlayerItem>& row = _playersObjects[index];
    if (!row) return;
    Node* node = row->GetNode();
    if (node->ActiveSelf() != shown) node->SetActive(shown);
    if (shown) AddActiveInitial(_rowKeys[index].initial);
}

void Players::AddActiveInitial(const std::string& initial) {
    if (std::find(_activePlayersFirstLetter.begin(), _activePlayersFirstLetter.end(), initial) ==
        _activePlayersFirstLetter.end())
        _activePlayersFirstLetter.push_back(initial);
}

void Players::SetTabs(const TeamsTab* active) {
    for (const Ref<TeamsTab>& tab : _teamsTab)
        if (tab) tab->SetState(tab.get() == active);
}

void Players::GetPlayersByTeamTab(TeamsTab* teamsTab) {
    if (!_playersInitialized || !teamsTab) return;
    SetTabs(teamsTab);
    GetPlayersByTeamName(teamsTab->TeamCode());
}

void Players::GetPlayersByTeamName(const std::string& teamCode) {
    _activePlayersFirstLetter.clear();
    for (size_t i = 0; i < _playersObjects.size(); ++i) ShowRow(i, _rowKeys[i].teamCode == teamCode);
    UpdateSorting();
}

void Players::UpdateSorting() {
    for (const Ref<PlayerSort>& header : _playerSortObjects) {
        if (!header) continue;
        const bool shown = std::find(_activePlayersFirstLetter.begin(), _activePlayersFirstLetter.end(),
                                     header->Letter()) != _activePlayersFirstLetter.end();
        if (header->GetNode()->ActiveSelf() != shown) header->GetNode()->SetActive(shown);
    }
}

InputField* Players::SearchField() const {
    return _searchInputField ? _searchInputField->GetComponent<InputField>() : nullptr;
}

void Players::SearchPlayerByName() {
    InputField* field = SearchField();
    SearchPlayers(field ? field->GetText() : std::string());
}

void Players::SearchPlayers(const std::string& text) {
    if (text.empty()) {
        if (!_teamsTab.empty()) {
            GetPlayersByTeamTab(_teamsTab[0].get());
        } else {
            _activePlayersFirstLetter.clear();
            for (size_t i = 0; i < _playersObjects.size(); ++i) ShowRow(i, true);
            UpdateSorting();
        }
        return;
    }
    for (const Ref<TeamsTab>& tab : _teamsTab)
        if (tab && tab->IsActive()) tab->SetState(false);
    const std::string needle = LeagueText::Upper(text);
    _activePlayersFirstLetter.clear();
    for (size_t i = 0; i < _playersObjects.size(); ++i)
        ShowRow(i, _rowKeys[i].name.find(needle) != std::string::npos);
    UpdateSorting();
}

// ---- views

void Players::GoToPlayersList() {
    if (_playersList) _playersList->SetActive(true);
    if (_searchButton) _searchButton->SetActive(true);
    if (_searchInputField) _searchInputField->SetActive(true);
    if (_backButton) _backButton->SetActive(false);
    _isInPlayersList = true;
    ResizePlayerSortObjects();
}

void Players::GoToPlayerInfo() {
    if (_playersList) _playersList->SetActive(false);
    if (_searchButton) _searchButton->SetActive(false);
    if (_searchInputField) _searchInputField->SetActive(false);
    _isInPlayersList = false;
}

void Players::SetViewTab(int index) {
    const Ref<PlayersTabButton>* tabs[] = {&_bioTab, &_videosTab, &_galleryTab};
    const Ref<Node>* pages[] = {&_bioPage, &_videosPage, &_galleryPage};
    for (int i = 0; i < 3; ++i) {
        if (*tabs[i]) (*tabs[i])->SetState(i == index);
        if (*pages[i]) (*pages[i])->SetActive(i == index);
    }
}

void Players::GoToPlayerBio() { SetViewTab(0); }
void Players::GoToVideos() { SetViewTab(1); }
void Players::GoToGallery() { SetViewTab(2); }

}  // namespace velto

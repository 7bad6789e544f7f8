#include "app/league/Players.h"

// Sections: showing and hiding · building the list (order, reading a reply over frames) · filters and search ·
// views

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/league/LeagueDocument.h"
#include "app/league/LeagueText.h"
#include "app/net/VeltoWebRequest.h"
#include "app/platform/FrameSliceYield.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/ui/ScreenSize.h"
#include "engine/platform/Http.h"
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
    // Owned by the page: a reply that arrives after the page was hidden is dropped with the routine, and so is
    // one still being applied.
    LeagueDocument reply = co_await LeagueDocument::Fetch(url);
    co_await _ApplyPlayers(std::move(reply));
}

void Players::ApplyReply(std::string text) {
    StopRoutines("_GetAllPlayers");
    _isFetching = true;
    StartRoutine(_ApplyPlayers(LeagueDocument::FromText(text)), "_GetAllPlayers");
}

void Players::ApplyDocument(JsonNode document) {
    StopRoutines("_GetAllPlayers");
    _isFetching = true;
    LeagueDocument reply{std::move(document), std::string()};
    if (!reply) reply.failure = std::string(VeltoWebRequest::FAILURE_PREFIX) + HTTP_NOT_A_DOCUMENT;
    StartRoutine(_ApplyPlayers(std::move(reply)), "_GetAllPlayers");
}

void Players::ReleaseAllPlayers() {
    StopRoutines("_GetAllPlayers");
    DestroyRows();
    _isFetching = false;
    if (_failureLine) _failureLine->Hide();
}

void Players::DestroyRows() {
    if (PlayersListView* view = ListView()) view->Clear();
    _records.clear();
    _records.shrink_to_fit();
    _rowNames.clear();
    _rowNames.shrink_to_fit();
    _rowLetters.clear();
    _letters.clear();
    _rowShown.clear();
    _playersInitialized = false;
    _isPlayersListLoaded = false;
}

PlayersListView* Players::ListView() const {
    return _playersList ? _playersList->GetComponent<PlayersListView>() : nullptr;
}

std::vector<std::string> Players::ListedNames() const {
    std::vector<std::string> names;
    if (const PlayersListView* view = ListView())
        for (const PlayersListView::Entry& e : view->Entries())
            names.push_back(e.record < 0 ? _letters[static_cast<size_t>(e.letter)] : _rowNames[static_cast<size_t>(e.record)]);
    return names;
}

// ---- building the list

std::string Players::HeaderLetter(const std::string& familyName) {
    std::string letter = LeagueText::IndexLetter(familyName);
    return letter.empty() ? std::string(NO_INITIAL) : letter;
}

struct Players::ByName {
    const std::vector<PlayerItemInfo>* players;
    const std::vector<std::wstring>* keys;
    bool operator()(size_t a, size_t b) const { return NameBefore(*players, *keys, a, b); }
};

bool Players::NameBefore(const std::vector<PlayerItemInfo>& players, const std::vector<std::wstring>& keys,
                         size_t a, size_t b) {
    const bool aNamed = !players[a]._familyName.empty(), bNamed = !players[b]._familyName.empty();
    if (aNamed != bNamed) return aNamed;
    return keys[a] < keys[b];
}

void Players::GroupByLetter(std::vector<size_t>& order, const std::vector<std::string>& letters) {
    // Keep each header's players together even where an order files one letter's names between another's
    // (a locale that sorts "É" with "E" while the header shows "É"): letters rank by their first appearance,
    // and a counting sort by that rank keeps the order within each letter, in linear time.
    std::unordered_map<std::string_view, size_t> rankOf;
    std::vector<size_t> rank(letters.size());
    std::vector<size_t> slot;  // per rank: its count, then where its next player goes
    for (size_t i : order) {
        const auto [it, added] = rankOf.try_emplace(letters[i], rankOf.size());
        rank[i] = it->second;
        if (added) slot.push_back(0);
        ++slot[it->second];
    }
    size_t start = 0;
    for (size_t& count : slot) start += std::exchange(count, start);
    std::vector<size_t> grouped(order.size());
    for (size_t i : order) grouped[slot[rank[i]]++] = i;
    order = std::move(grouped);
}

std::vector<size_t> Players::ListOrder(const std::vector<PlayerItemInfo>& players,
                                       const std::vector<std::wstring>& keys, const std::vector<std::string>& letters) {
    std::vector<size_t> order(players.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return NameBefore(players, keys, a, b); });
    GroupByLetter(order, letters);
    return order;
}

std::vector<PlayerItemInfo> Players::SortedForList(std::vector<PlayerItemInfo> players) {
    std::vector<std::wstring> keys;
    std::vector<std::string> letters;
    keys.reserve(players.size());
    letters.reserve(players.size());
    for (const PlayerItemInfo& p : players) {
        keys.push_back(LeagueText::SortKey(p._familyName));
        letters.push_back(HeaderLetter(p._familyName));
    }
    std::vector<PlayerItemInfo> sorted;
    sorted.reserve(players.size());
    for (size_t i : ListOrder(players, keys, letters)) sorted.push_back(std::move(players[i]));
    return sorted;
}

struct Players::Build {
    JsonNode list;  // the reply's "Players" array
    int count = 0, next = 0;
    std::vector<PlayerItemInfo> records;  // document order, then list order
    std::vector<std::wstring> sortKeys;    // one per record, while the records are in document order
    std::vector<std::string> recordLetters;  // one per record, in the records' order
    size_t prepared = 0;
    std::vector<size_t> order;  // list order, as indices into the records in document order
    std::vector<std::string> names;
    std::vector<int> letterOf;
    std::vector<std::string> letters;
    size_t keyed = 0;
    size_t reordered = 0;  // records moved into list order so far
    std::vector<PlayerItemInfo> sortedRecords;
    std::vector<std::string> sortedLetters;
};

void Players::ParseRecords(Build& build, size_t count) {
    for (; build.next < build.count && count > 0; ++build.next, --count) {
        const JsonNode entry = build.list[build.next];
        if (entry.IsObject()) build.records.push_back(PlayerItemInfo::FromJson(entry));  // a bare value is no player
    }
}

void Players::PrepareSort(Build& build, size_t count) {
    for (; build.prepared < build.records.size() && count > 0; ++build.prepared, --count) {
        const std::string& family = build.records[build.prepared]._familyName;
        build.sortKeys.push_back(LeagueText::SortKey(family));
        build.recordLetters.push_back(HeaderLetter(family));
    }
}

void Players::Reorder(Build& build, size_t count) {
    if (build.reordered == 0) {
        build.sortedRecords.reserve(build.order.size());
        build.sortedLetters.reserve(build.order.size());
    }
    for (; build.reordered < build.order.size() && count > 0; ++build.reordered, --count) {
        const size_t i = build.order[build.reordered];
        build.sortedRecords.push_back(std::move(build.records[i]));
        build.sortedLetters.push_back(std::move(build.recordLetters[i]));
    }
    if (build.reordered < build.order.size()) return;
    build.records = std::move(build.sortedRecords);
    build.recordLetters = std::move(build.sortedLetters);
    build.sortKeys = {};
    build.order = {};
}

void Players::ComputeKeys(Build& build, size_t count) {
    for (; build.keyed < build.records.size() && count > 0; ++build.keyed, --count) {
        const PlayerItemInfo& info = build.records[build.keyed];
        build.names.push_back(LeagueText::Upper(info._familyName) + " " + LeagueText::Upper(info._firstName));
        // The sorted records keep each letter's players together, so a new letter starts a new header.
        std::string& letter = build.recordLetters[build.keyed];
        if (build.letters.empty() || build.letters.back() != letter) build.letters.push_back(std::move(letter));
        build.letterOf.push_back(static_cast<int>(build.letters.size()) - 1);
    }
}

void Players::OnTextDownloaded(const std::string& text) {
    _isFetching = false;
    const LeagueDocument reply = LeagueDocument::FromText(text);
    if (!reply) {
        ShowFailure(reply.failure);
        return;
    }
    if (_failureLine) _failureLine->Hide();
    Build build;
    build.list = reply.document["Players"];
    // Only an array lists players; anything else under the key lists none.
    build.count = build.list.IsArray() ? build.list.Count() : 0;
    build.records.reserve(static_cast<size_t>(build.count));
    ParseRecords(build, SIZE_MAX);
    build.list = JsonNode();
    PrepareSort(build, SIZE_MAX);
    build.order = ListOrder(build.records, build.sortKeys, build.recordLetters);
    Reorder(build, SIZE_MAX);
    ComputeKeys(build, SIZE_MAX);
    Apply(build);
}

void Players::ShowFailure(const std::string& text) {
    // Nothing is built; a tap on the line, or the next showing, fetches again.
    Log::Info("Players: the players did not load: " + FailureLine::Reason(text));
    if (_failureLine) _failureLine->Show(FAILURE_TEXT);
}

Routine Players::_ApplyPlayers(LeagueDocument reply) {
    constexpr size_t kStep = 256, kSortRun = 2048;
    auto sliceStart = FrameSliceYield::Clock::now();

    if (!reply) {
        _isFetching = false;
        ShowFailure(reply.failure);
        co_return;
    }
    if (_failureLine) _failureLine->Hide();
    // The tree came parsed; reading it into records is what is spread over frames.
    Build build;
    build.list = reply.document["Players"];
    build.count = build.list.IsArray() ? build.list.Count() : 0;
    build.records.reserve(static_cast<size_t>(build.count));
    while (build.next < build.count) {
        ParseRecords(build, kStep);
        co_await FrameSliceYield{sliceStart};
    }
    build.list = JsonNode();
    reply = LeagueDocument();  // the tree is not needed past the records

    build.sortKeys.reserve(build.records.size());
    build.recordLetters.reserve(build.records.size());
    while (build.prepared < build.records.size()) {
        PrepareSort(build, kStep);
        co_await FrameSliceYield{sliceStart};
    }
    // A stable merge sort in runs and passes small enough to share frames.
    const size_t n = build.records.size();
    const ByName before{&build.records, &build.sortKeys};
    build.order.resize(n);
    std::iota(build.order.begin(), build.order.end(), size_t{0});
    for (size_t lo = 0; lo < n; lo += kSortRun) {
        std::stable_sort(build.order.begin() + lo, build.order.begin() + std::min(n, lo + kSortRun), before);
        co_await FrameSliceYield{sliceStart};
    }
    for (size_t width = kSortRun; width < n; width *= 2) {
        for (size_t lo = 0; lo + width < n; lo += 2 * width) {
            const auto first = build.order.begin() + lo;
            std::inplace_merge(first, first + width, build.order.begin() + std::min(n, lo + 2 * width), before);
            co_await FrameSliceYield{sliceStart};
        }
    }
    GroupByLetter(build.order, build.recordLetters);
    while (!build.order.empty()) {
        Reorder(build, kStep);
        co_await FrameSliceYield{sliceStart};
    }
    build.names.reserve(n);
    build.letterOf.reserve(n);
    while (build.keyed < n) {
        ComputeKeys(build, kStep);
        co_await FrameSliceYield{sliceStart};
    }
    _isFetching = false;
    Apply(build);
}

void Players::Apply(Build& build) {
    PlayersListView* view = ListView();
    if (!view || !_playerItemTemplate || !_playerSortTemplate) {
        Log::Warning("Players: the layout has no list view or templates");
        return;
    }
    // Rows of an earlier reply go first.
    DestroyRows();
    _records = std::move(build.records);
    _rowNames = std::move(build.names);
    _rowLetters = std::move(build.letterOf);
    _letters = std::move(build.letters);
    _rowShown.assign(_records.size(), 0);
    view->SetSource(&_records, &_rowNames, &_letters);
    ResizePlayerSortObjects();
    _playersInitialized = true;
    _isPlayersListLoaded = true;
    if (!_teamsTab.empty()) {
        GetPlayersByTeamTab(_teamsTab[0].get());
    } else {
        // No team tabs in this layout: the whole league stays listed.
        for (size_t i = 0; i < _records.size(); ++i) ShowRow(i, true);
        UpdateSorting();
    }
}

void Players::ResizePlayerSortObjects() {
    // Headers take a thirtieth of the screen height.
    if (PlayersListView* view = ListView())
        view->SetTemplates(_playerSortTemplate.get(), _playerItemTemplate.get(),
                           static_cast<float>(ScreenSize::Height()) / 30.f);
}

// ---- filters and search

void Players::ShowRow(size_t index, bool shown) { _rowShown[index] = shown; }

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
    for (size_t i = 0; i < _records.size(); ++i) ShowRow(i, _records[i]._teamCode == teamCode);
    UpdateSorting();
}

void Players::UpdateSorting() {
    // The shown rows in list order, each letter's header before its first shown player; the list starts again
    // from the top.
    PlayersListView* view = ListView();
    if (!view) return;
    std::vector<PlayersListView::Entry> entries;
    int lastLetter = -1;
    for (size_t i = 0; i < _records.size(); ++i) {
        if (!_rowShown[i]) continue;
        const int letter = _rowLetters[i];
        if (letter != lastLetter) {
            entries.push_back({-1, letter});
            lastLetter = letter;
        }
        entries.push_back({static_cast<int>(i), -1});
    }
    view->Show(std::move(entries));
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
                    for (size_t i = 0; i < _records.size(); ++i) ShowRow(i, true);
            UpdateSorting();
        }
        return;
    }
    for (const Ref<TeamsTab>& tab : _teamsTab)
        if (tab && tab->IsActive()) tab->SetState(false);
    const std::string needle = LeagueText::Upper(text);
    for (size_t i = 0; i < _records.size(); ++i) ShowRow(i, _rowNames[i].find(needle) != std::string::npos);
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

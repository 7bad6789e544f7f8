/*
 * Fills a page with one player's details and statistics from two documents that are fetched
 * separately. SetPlayerInfo clears the page and starts both fetches; each reply goes through its
 * own document handler, which also takes the text forms. Two request counters mark what is
 * current: a reply or picture carrying an older number is dropped. Each fetch has its own failure
 * flag, and both share one failure line, which ReloadFailed uses to repeat just what failed. The
 * statistics tree stays in memory, so stepping between competitions needs no request.
 */
#include "app/league/PlayerInfoPage.h"

#include <algorithm>

#include "app/platform/JsonValue.h"
#include "app/league/NumberFormat.h"
#include "app/league/PlayerItem.h"
#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"

namespace velto {

// Key i fills text i of Figures(), so the two lists must keep the same order and length.
const char* const PlayerInfoPage::FIGURE_KEYS[FIGURE_COUNT] = {
    "GP",  "MIN", "PTS", "REB", "OREB", "DREB", "AST", "STL", "BLK", "TOV", "PF", "FGM",
    "FGA", "FGP", "PM2", "PA2", "PP2",  "PM3",  "PA3", "PP3", "FTM", "FTA", "FTP"};

namespace {

// Each fetch runs under its own name, so stopping one leaves the other running.
constexpr const char* kPlayerFetch = "PlayerFetch";
constexpr const char* kStatsFetch = "StatsFetch";

// The word "null" as text counts as missing, like an empty value.
bool Absent(const std::string& value) { return value.empty() || value == "null"; }

}  // namespace

// ---- texts

std::string PlayerInfoPage::HeightAndSchool(const std::string& height, const std::string& school) {
    // The space is written even when one part is missing, so a height alone gives "6-8 ".
    return (Absent(height) ? std::string() : height) + " " + (Absent(school) ? std::string() : school);
}

std::string PlayerInfoPage::Average(float value, const char* label) {
    // 12.5 with "PPG" gives "12.5", then the coloured label on a second line and a closing line
    // break.
    return NumberFormat::General(value) + "\n<color=#FFB310FF>" + label + "</color>\n";
}

void PlayerInfoPage::Write(const Ref<Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

void PlayerInfoPage::Show(const Ref<Node>& node, bool shown) {
    // Nodes already in the wanted state are left alone, so SetActive runs only for a real change.
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

Text* PlayerInfoPage::LabelOf(const Ref<Image>& button) {
    return button ? button->GetNode()->GetComponentInChildren<Text>(true) : nullptr;
}

// Texts that are not set appear as null at their place, which keeps the positions matched to
// FIGURE_KEYS; callers test each entry.
std::vector<Text*> PlayerInfoPage::Figures() const {
    const PlayerStats& s = _playerStats;
    return {s._gp.get(),  s._min.get(), s._pts.get(), s._reb.get(), s._oreb.get(), s._dreb.get(),
            s._ast.get(), s._stl.get(), s._blk.get(), s._tov.get(), s._pf.get(),   s._fgm.get(),
            s._fga.get(), s._fgp.get(), s._pm2.get(), s._pa2.get(), s._pp2.get(),  s._pm3.get(),
            s._pa3.get(), s._pp3.get(), s._ftm.get(), s._fta.get(), s._ftp.get()};
}

// ---- the player

void PlayerInfoPage::SetPlayerInfo(PlayerItem* playerItem) {
    if (playerItem) SetPlayerInfo(playerItem->PlayerInfo()._id);
}

void PlayerInfoPage::SetPlayerInfo(int playerId) {
    // Nothing of another player may show while this one's replies are on their way, nor stay when they fail;
    // the same player again keeps his height, school and competition until his replies replace them.
    const bool anotherPlayer = !_hasPlayer || playerId != _currentPlayerId;
    _currentPlayerId = playerId;
    _hasPlayer = true;
    // From here on, replies and pictures requested for the earlier showing no longer match and are
    // dropped.
    ++_playerRequest;
    if (_playerImage) _playerImage->SetSprite(_playerDefaultSprite);
    if (_teamLogo) _teamLogo->SetSprite(_teamLogoDefaultSprite);
    for (const Ref<Text>* text : {&_playerFullName, &_playerGameInfo, &_pointsPerGame, &_assistsPerGame,
                                  &_reboundsPerGame, &_playerBio, &_leagueName})
        Write(*text, "");
    if (anotherPlayer) {
        Write(_playerHeightSchool, "");
        Write(_competitionTitle, "");
    }

    // Both flags are cleared before either fetch begins, because the failure line is hidden only
    // when neither is set.
    _playerFailed = _statsFailed = false;
    FetchPlayer();
    LoadPlayerStatsTotal();
    OpenRegularSeasonStats();
    ResizePage();
}

// Uses the current request number without raising it, so callers that start a new request raise it
// first.
void PlayerInfoPage::FetchPlayer() {
    HideFailureWhenNothingFails();
    StopRoutines(kPlayerFetch);
    // Nothing is fetched while the page is inactive, so it has to be enabled before SetPlayerInfo
    // is called.
    if (VeltoWebRequest::Instance() && IsActiveAndEnabled())
        StartRoutine(_FetchPlayer(AppSettings::Expand(_url) + std::to_string(_currentPlayerId), _playerRequest),
                     kPlayerFetch);
}

void PlayerInfoPage::ReloadFailed() {
    // The flags are copied because they are cleared before the fetches, which set them again if
    // they fail once more.
    const bool player = _playerFailed, stats = _statsFailed;
    _playerFailed = _statsFailed = false;
    if (player) {
        ++_playerRequest;
        FetchPlayer();
    }
    // The mode the user last chose is repeated, totals or per game.
    if (stats) LoadStats(_showingTotals);
    HideFailureWhenNothingFails();
}

void PlayerInfoPage::ShowFailure() {
    if (_failureLine) _failureLine->Show(FAILURE_TEXT);
}

void PlayerInfoPage::HideFailureWhenNothingFails() {
    // A success of one fetch must not hide the message that the other one still needs.
    if (_failureLine && !_playerFailed && !_statsFailed) _failureLine->Hide();
}

// The address is taken by value because the routine outlives the call that started it.
Routine PlayerInfoPage::_FetchPlayer(std::string url, uint64_t request) {
    const LeagueDocument reply = co_await LeagueDocument::Fetch(url);
    // The player may have changed, or the page may have been disabled, during the wait; either
    // raises the counter.
    if (request == _playerRequest) OnPlayerDocument(reply);
}

// Text given directly is applied at once, without a request number to check.
void PlayerInfoPage::OnTextDownloaded(const std::string& text) { OnPlayerDocument(LeagueDocument::FromText(text)); }

void PlayerInfoPage::OnPlayerDocument(const LeagueDocument& reply) {
    const JsonNode& document = reply.document;
    if (!document) {
        // The texts stay cleared.
        Log::Info("PlayerInfoPage: the document of player " + std::to_string(_currentPlayerId) +
                  " did not load: " + FailureLine::Reason(reply.failure));
        _playerFailed = true;
        ShowFailure();
        return;
    }
    _playerFailed = false;
    HideFailureWhenNothingFails();
    // The details come from the first entry of "Player"; the check below covers a missing or empty
    // array.
    const JsonNode player = document["Player"][0];
    // SetPlayerInfo has already emptied the other player texts, but keeps height and school for
    // the same player, so they are cleared here.
    if (!player.IsObject()) {
        // No player in it: bare labels such as "#" or "0 PPG" would show for nobody.
        Write(_playerHeightSchool, "");
        return;
    }
    Write(_playerHeightSchool, HeightAndSchool(JsonValue::Text(player["height"]), JsonValue::Text(player["school"])));
    Write(_playerFullName, JsonValue::Text(player["firstName"]) + " " + JsonValue::Text(player["lastName"]));
    Write(_playerGameInfo, "#" + JsonValue::Text(player["jersey_number"]) + "    " +
                               JsonValue::Text(player["position"]) + "     " + JsonValue::Text(player["teamName"]));
    Write(_pointsPerGame, Average(JsonValue::Float(player["sPointsAverage"]), "PPG"));
    Write(_assistsPerGame, Average(JsonValue::Float(player["sAssistsAverage"]), "APG"));
    Write(_reboundsPerGame, Average(JsonValue::Float(player["sReboundsTotalAverage"]), "RPG"));
    Write(_playerBio, JsonValue::Text(player["bio"]));
    const PageManager* pages = PageManager::Instance();
    // The league name comes from the page manager, not from the player's document.
    Write(_leagueName, pages ? pages->CurrentLeague() : "");

    VeltoWebRequest* web = VeltoWebRequest::Instance();
    Ref<PlayerInfoPage> self = this;
    // The callbacks keep this copy and compare it with the counter when a picture arrives, so a
    // late one cannot land on the next player's page.
    const uint64_t request = _playerRequest;
    const std::string teamCode = JsonValue::Text(player["teamCode"]);
    // A logo the page manager already has is used at once; only without one is it requested by
    // team code.
    if (TexturePtr logo = pages ? pages->GetTeamLogoFromList(teamCode) : nullptr) {
        SetTeamLogo(std::move(logo));
    } else if (web && !teamCode.empty()) {
        web->RequestTexture(
            AppSettings::Expand(_manualTeamLogoURL) + teamCode + ".png",
            [self, request](TexturePtr texture) {
                if (self && self->_playerRequest == request) self->SetTeamLogo(std::move(texture));
            },
            [](const std::string&) {});  // the default logo stays
    }
    // The photo address is used as the document gives it, while the logo address is built from a
    // setting and the team code.
    const std::string photo = JsonValue::Text(player["photo"]);
    if (web && !photo.empty()) {
        web->RequestTexture(
            photo,
            [self, request](TexturePtr texture) {
                if (self && self->_playerRequest == request) self->OnPlayerImageTextureDownloaded(std::move(texture));
            },
            [](const std::string&) {});  // the default photo stays
    }
}

void PlayerInfoPage::SetTeamLogo(TexturePtr texture) {
    // A null texture leaves the default sprite in place.
    if (texture && _teamLogo) _teamLogo->SetTexture(std::move(texture));
}

void PlayerInfoPage::OnPlayerImageTextureDownloaded(TexturePtr texture) {
    if (texture && _playerImage) _playerImage->SetTexture(std::move(texture));
}

// ---- statistics

void PlayerInfoPage::ResetStats() {
    // Nothing of the previous player or mode may stay reachable through the competition buttons.
    _currentCompetitionPage = 0;
    _currentMax = 0;
    // With an empty tree both competition methods return at their first test, even when called
    // before the new reply is in.
    _currentJsonResponse = JsonNode();
    Show(_nextButton, false);
    Show(_previousButton, false);
    for (Text* figure : Figures())
        if (figure) figure->SetText("-");
}

void PlayerInfoPage::StyleModeButton(const Ref<Image>& button, bool active) {
    if (!button) return;
    button->SetColor(active ? _activeColor : _inactiveColor);
    // The label takes the colour the button does not have, so it stands out in both states.
    if (Text* label = LabelOf(button)) label->SetColor(active ? _inactiveColor : _activeColor);
    RectTransform& rect = button->GetNode()->Transform();
    // The active half of the row reaches its full height, the other one four fifths of it.
    rect.SetAnchorMax({rect.AnchorMax().x, active ? 1.0f : 0.8f});
    // Zero offsets put the top and bottom edges exactly on the anchors; the horizontal ones keep
    // their values.
    rect.SetOffsetMax({rect.OffsetMax().x, 0});
    rect.SetOffsetMin({rect.OffsetMin().x, 0});
}

void PlayerInfoPage::LoadPlayerStatsTotal() { LoadStats(true); }

void PlayerInfoPage::LoadPlayerStatsPerGame() { LoadStats(false); }

void PlayerInfoPage::LoadStats(bool totals) {
    // Kept so that ReloadFailed can repeat the request in the same mode.
    _showingTotals = totals;
    _statsFailed = false;
    HideFailureWhenNothingFails();
    // The figures show "-" from here until a reply fills them, and keep it if the fetch fails or
    // does not start.
    ResetStats();
    StyleModeButton(_totalsButton, totals);
    StyleModeButton(_perGameButton, !totals);
    const std::string url =
        AppSettings::Expand(totals ? _playerStatTotalsURL : _playerStatPerGameURL) + std::to_string(_currentPlayerId);
    if (totals) Log::Info("PlayerStatUrl: " + url);
    // Raised before the routine starts, which then carries the new number; a reply to the earlier
    // mode no longer matches.
    ++_statsRequest;
    StopRoutines(kStatsFetch);
    if (VeltoWebRequest::Instance() && IsActiveAndEnabled())
        StartRoutine(_FetchStats(url, _statsRequest), kStatsFetch);
}

Routine PlayerInfoPage::_FetchStats(std::string url, uint64_t request) {
    const LeagueDocument reply = co_await LeagueDocument::Fetch(url);
    if (request == _statsRequest) OnStatsDocument(reply);
}

// Like OnTextDownloaded, this applies the text without checking a request number.
void PlayerInfoPage::OnPlayerStatDownloaded(const std::string& text) { OnStatsDocument(LeagueDocument::FromText(text)); }

void PlayerInfoPage::OnStatsDocument(const LeagueDocument& reply) {
    // A parsed reply is logged as the tree writes it back (the same document, spacing aside).
    Log::Info("PlayerStat: " + Log::Excerpt(reply ? reply.document.ToJson() : reply.failure));
    const JsonNode& document = reply.document;
    if (!document) {
        // The placeholders stay and the competition buttons do nothing.
        Log::Info("PlayerInfoPage: the statistics of player " + std::to_string(_currentPlayerId) +
                  " did not load: " + FailureLine::Reason(reply.failure));
        _statsFailed = true;
        ShowFailure();
        return;
    }
    _statsFailed = false;
    HideFailureWhenNothingFails();
    _currentJsonResponse = document;
    const int count = document["Player"].Count();
    // The last valid index: three entries give 2, and an empty list gives 0 instead of -1.
    _currentMax = std::max(0, count - 1);
    // The page opens on entry 0, from which only "previous" can lead anywhere, and only with two
    // or more entries.
    Show(_previousButton, count >= 2);
    Show(_nextButton, false);
    _currentCompetitionPage = 0;
    SetStats();
}

// Reads from the kept tree, so the index must lie between 0 and _currentMax; the callers check
// that before moving it.
void PlayerInfoPage::SetStats() {
    const JsonNode entry = _currentJsonResponse["Player"][_currentCompetitionPage];
    Write(_competitionTitle, JsonValue::Text(entry["competitionName"]));
    const std::vector<Text*> figures = Figures();
    for (int i = 0; i < FIGURE_COUNT; ++i)
        if (figures[static_cast<size_t>(i)]) figures[static_cast<size_t>(i)]->SetText(JsonValue::Text(entry[FIGURE_KEYS[i]]));
}

// "Previous" moves up the array. With three entries the index goes 0, 1, 2, and at 2 the button
// hides; further calls do nothing.
void PlayerInfoPage::GoToPreviousCompetition() {
    if (!_currentJsonResponse || _currentCompetitionPage >= _currentMax) return;
    ++_currentCompetitionPage;
    SetStats();
    // After a step up there is an entry to go back to, whichever one was left.
    Show(_nextButton, true);
    if (_currentCompetitionPage >= _currentMax) Show(_previousButton, false);
}

// Mirrors GoToPreviousCompetition: it moves down the array and hides its button at entry 0.
void PlayerInfoPage::GoToNextCompetition() {
    if (!_currentJsonResponse || _currentCompetitionPage <= 0) return;
    --_currentCompetitionPage;
    SetStats();
    Show(_previousButton, true);
    if (_currentCompetitionPage <= 0) Show(_nextButton, false);
}

// ---- tabs and layout

void PlayerInfoPage::StyleTab(const Ref<Image>& button, bool active) {
    if (!button) return;
    button->SetColor(active ? _activeColorMainTab : _inactiveColorMainTab);
    // Label and button swap the two main tab colours, as the mode buttons do with theirs.
    if (Text* label = LabelOf(button)) label->SetColor(active ? _inactiveColorMainTab : _activeColorMainTab);
}

// Switches panels and tab colours only; the loaded statistics stay as they are.
void PlayerInfoPage::OpenRegularSeasonStats() {
    Show(_statsPanel, true);
    Show(_biographyPanel, false);
    StyleTab(_statsButton, true);
    StyleTab(_biographyButton, false);
}

void PlayerInfoPage::OpenBiographyPanel() {
    Show(_statsPanel, false);
    Show(_biographyPanel, true);
    StyleTab(_statsButton, false);
    StyleTab(_biographyButton, true);
}

void PlayerInfoPage::ResizePage() {
    const PageManager* pages = PageManager::Instance();
    const Page* current = pages ? pages->CurrentPageObject() : nullptr;
    if (_list) {
        RectTransform& rect = _list->Transform();
        // Without a current page or a visible banner the list reaches down to the bottom of its
        // parent.
        if (!current || !current->IsBannerVisible()) {
            rect.SetAnchorMin({rect.AnchorMin().x, 0});
            rect.SetOffsetMin({rect.OffsetMin().x, 0});
        } else if (rect.AnchorMin().y < 0.078f) {
            rect.SetAnchorMin({rect.AnchorMin().x, 0.08f});
            rect.SetOffsetMin({rect.OffsetMin().x, 0});
        }
    }
    if (_contentParent) {
        // Zero offsets make the content fill its anchor area exactly.
        _contentParent->Transform().SetOffsetMin({0, 0});
        _contentParent->Transform().SetOffsetMax({0, 0});
    }
}

void PlayerInfoPage::ClosePage() {
    if (PageManager* pages = PageManager::Instance()) pages->ClosePlayerInfoPage();
}

void PlayerInfoPage::OnDisable() {
    // Closed: whatever is still on its way belongs to a showing that is over.
    ++_playerRequest;
    ++_statsRequest;
    // Clearing the flags keeps a later ReloadFailed from repeating a fetch for the closed page.
    _playerFailed = _statsFailed = false;
    if (_failureLine) _failureLine->Hide();
}

}  // namespace velto

/*
 * Runs the standings page: a regular-season table and three playoff rounds, one tab visible at a
 * time. Choosing a tab sets _currentRound, then fetches a document whose reply builds rows from a
 * template. The table is kept until the page is hidden, while a round is fetched anew on each
 * choice and its rows are dropped when another tab is chosen. Playoff replies also put team logos
 * into the drawn bracket. _roundRequest and _currentRound decide whether a round's reply still
 * counts.
 */
#include "app/league/Standings.h"

#include "app/league/StandingsItem.h"
#include "app/league/StandingsTeamItem.h"
#include "app/league/TeamItem.h"
#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "app/ui/SizeFitter.h"

namespace velto {

namespace {

std::string League() {
    const PageManager* pages = PageManager::Instance();
    return pages ? pages->CurrentLeague() : std::string();
}

void SetActive(const Ref<Node>& node, bool active) {
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}

void HideStandingsLine(const Ref<FailureLine>& line) {
    if (line) line->Hide();
}

}  // namespace

// ---- showing and hiding

void Standings::Awake() {
    // Remembers the sprite each bracket image has in the layout, so ResetBracket can bring it back
    // after logos have replaced it. This has to happen before the first round is applied, or a
    // team logo would be kept as the default.
    auto keep = [this](const Ref<Image>& image) {
        if (image) _bracketDefaults.emplace_back(image, image->GetSprite());
    };
    for (const GameParticipants& slot : _qParticipants) keep(slot._homeTeam), keep(slot._awayTeam);
    for (const GameParticipants& slot : _sParticipants) keep(slot._homeTeam), keep(slot._awayTeam);
    keep(_fParticipants._homeTeam);
    keep(_fParticipants._awayTeam);
}

void Standings::OnEnable() {
    SetBracketTitles();
    // Each showing starts on the regular season, whichever tab was open when the page was hidden.
    GoToRegularSeason();
}

void Standings::OnDisable() {
    // Releasing also stops the fetches and clears the loaded flag, so the next showing gets fresh
    // standings.
    ReleaseTeamsStandings();
    ReleaseAllMatchResults();
    SetActive(_prompt, false);
    HideStandingsLine(_failureLine);
    HideStandingsLine(_roundFailureLine);
    // With no current round, GetCurrentRound does nothing and a round's reply no longer matches.
    _currentRound = Round::None;
}

void Standings::SetBracketTitles() {
    const std::string league = League();
    if (_quarterFinalsTitle) _quarterFinalsTitle->SetText(league + "\nQUARTER FINALS\n");
    if (_semiFinalsTitle) _semiFinalsTitle->SetText(league + "\nSEMI FINALS\n");
    if (_finalsTitle) _finalsTitle->SetText(league + "\nFINALS\n");
}

// ---- tabs

void Standings::SetTab(Round round) {
    _currentRound = round;
    const std::pair<Ref<StandingsTabButton>*, Ref<Node>*> tabs[] = {
        {&_regularSeasonTab, &_regularSeasonPage},
        {&_quarterFinalsTab, &_quarterFinalsPage},
        {&_semiFinalsTab, &_semiFinalsPage},
        {&_finalsTab, &_finalsPage},
    };
    for (int i = 0; i < 4; ++i) {
        // Relies on the Round values running from RegularSeason = 1 to Finals = 4 in the order of
        // the table above. SemiFinals is 3, so only the entry at index 2 is switched on;
        // Round::None switches all four off.
        const bool on = static_cast<int>(round) == i + 1;
        if (*tabs[i].first) (*tabs[i].first)->SetState(on);
        SetActive(*tabs[i].second, on);
    }
}

void Standings::GoToRegularSeason() {
    SetTab(Round::RegularSeason);
    SetActive(_prompt, false);
    // The prompt and this line speak about playoff rounds, so they must not stay over the table.
    HideStandingsLine(_roundFailureLine);
    GetTeamsStandings();
}

void Standings::GoToQuarterFinals() {
    // The tab is set before the fetch because the reply is compared with _currentRound; the other
    // two rounds follow the same order.
    SetTab(Round::QuarterFinals);
    GetQuarterFinals();
}

void Standings::GoToSemiFinals() {
    SetTab(Round::SemiFinals);
    GetSemiFinals();
}

void Standings::GoToFinals() {
    SetTab(Round::Finals);
    GetFinals();
}

// ---- regular season

void Standings::GetTeamsStandings() {
    // Done even when the table is already loaded, since this call is also what ends a playoff
    // fetch and removes its rows on the way back to the regular season.
    ReleaseAllMatchResults();
    // Fetched once per showing; a reply on its way builds the table.
    if (_isTeamListLoaded || _isFetchingTeams) return;
    if (!VeltoWebRequest::Instance()) {
        Log::Warning("Standings: no web request service, the table stays empty");
        return;
    }
    if (AppSceneManager* scenes = AppSceneManager::Instance()) scenes->DisplayLoadingScreen(nullptr, true);
    HideStandingsLine(_failureLine);
    // Set before the routine starts, because the reply handler clears it; setting it afterwards
    // could leave it on if the routine finished at once.
    _isFetchingTeams = true;
    StartRoutine(_GetTeamsStandings(AppSettings::Expand(_teamsStandingsUrl)), "_GetTeamsStandings");
}

// Needs no request number: ReleaseTeamsStandings stops this routine by name, and _isFetchingTeams
// keeps a second one from starting beside it.
Routine Standings::_GetTeamsStandings(std::string url) {
    const LeagueDocument reply = co_await LeagueDocument::Fetch(url);
    OnStandingsDocument(reply);
}

void Standings::OnTextDownloaded(const std::string& text) { OnStandingsDocument(LeagueDocument::FromText(text)); }

void Standings::OnStandingsDocument(const LeagueDocument& reply) {
    // Cleared before any of the early returns, so a failed or empty reply does not block the next
    // attempt.
    _isFetchingTeams = false;
    if (_regSeasonLeague) _regSeasonLeague->SetText(League() + "\nREGULAR SEASON");
    const JsonNode& document = reply.document;
    if (!document) {
        // No table; the next regular-season choice, or a tap on the line, fetches again.
        Log::Info("Standings: the standings did not load: " + FailureLine::Reason(reply.failure));
        SetActive(_noDataPanel, false);
        if (_failureLine) _failureLine->Show(STANDINGS_FAILURE_TEXT);
        return;
    }
    HideStandingsLine(_failureLine);
    const JsonNode list = document["Standings"];
    if (!list.IsArray() || list.Count() == 0) {
        // An empty list is a valid answer and shows the no-data panel, unlike a failed load.
        // _isTeamListLoaded stays false, so choosing the tab again asks once more.
        SetActive(_noDataPanel, true);
        SetActive(_withDataPanel, false);
        return;
    }
    if (!_parent || !_standingsTeamItemTemplate) {
        Log::Warning("Standings: the layout has no table container or row template");
        return;
    }
    // Text handed to OnTextDownloaded can arrive while a table is already up; without this its
    // rows would be added below the old ones.
    ReleaseRows(_parent);
    for (int i = 0; i < list.Count(); ++i) {
        const JsonNode entry = list[i];
        if (!entry.IsObject()) continue;  // a bare value is no team
        const StandingsTeamItemInfo info = StandingsTeamItemInfo::FromJson(entry);
        Node* row = Instantiate(_standingsTeamItemTemplate.get(), _parent.get());
        row->SetName(info._teamName);
        row->SetActive(true);
        // The team first, so a logo the row finds at once also reaches it.
        if (auto* team = row->GetComponent<TeamItem>()) team->SetInfo(TeamItemInfo::FromStandingsJson(entry));
        if (auto* item = row->GetComponent<StandingsTeamItem>()) item->SetInfo(info);
    }
    // Refreshed once after the loop, when all rows exist, so the container is sized for the
    // complete list.
    if (auto* fitter = _parent->GetComponent<SizeFitter>()) fitter->Refresh();
    SetActive(_withDataPanel, true);
    SetActive(_noDataPanel, false);
    _isTeamListLoaded = true;
}

void Standings::ReleaseRows(const Ref<Node>& container) {
    if (!container) return;
    // The children are collected first, so destroying a row cannot shift the indices of a walk
    // still in progress.
    std::vector<Node*> rows;
    for (size_t i = 0; i < container->ChildCount(); ++i) rows.push_back(container->Child(i));
    for (Node* row : rows) Destroy(row);
}

void Standings::ReleaseTeamsStandings() {
    // The name must match the one given to StartRoutine. A stopped routine never reaches
    // OnStandingsDocument, which is why the fetching flag is cleared here as well.
    StopRoutines("_GetTeamsStandings");
    ReleaseRows(_parent);
    _isTeamListLoaded = false;
    _isFetchingTeams = false;
}

// ---- playoff rounds

const char* Standings::RoundName(Round round) {
    // These names are also the last part of the request address, so changing one changes what is
    // asked for, not just the log text.
    switch (round) {
        case Round::QuarterFinals: return "Quarterfinals";
        case Round::SemiFinals: return "Semifinals";
        case Round::Finals: return "Finals";
        default: return "";
    }
}

std::string Standings::RoundUrl(Round round) const { return AppSettings::Expand(_matchResultsUrl) + RoundName(round); }

// Returns the container by reference. Any value other than the first two rounds falls through to
// the finals, so callers must pass a playoff round.
Ref<Node>& Standings::RoundParent(Round round) {
    return round == Round::QuarterFinals ? _quarterFinalsParent
           : round == Round::SemiFinals  ? _semiFinalsParent
                                         : _finalsParent;
}

Ref<Text>& Standings::RoundLeague(Round round) {
    return round == Round::QuarterFinals ? _qFinalsLeague : round == Round::SemiFinals ? _sFinalsLeague : _finalsLeague;
}

void Standings::GetQuarterFinals() { GetRound(Round::QuarterFinals); }
void Standings::GetSemiFinals() { GetRound(Round::SemiFinals); }
void Standings::GetFinals() { GetRound(Round::Finals); }

void Standings::GetCurrentRound() {
    // Repeats the fetch for the open playoff tab; on the regular season or a hidden page there is
    // no round to repeat.
    if (_currentRound == Round::QuarterFinals || _currentRound == Round::SemiFinals || _currentRound == Round::Finals)
        GetRound(_currentRound);
}

void Standings::GetRound(Round round) {
    // Must come before the routine starts, because it raises _roundRequest. If the number was 4,
    // it becomes 5 and the new routine carries 5, while a reply still holding 4 is dropped.
    ReleaseAllMatchResults();
    HideStandingsLine(_roundFailureLine);
    if (!VeltoWebRequest::Instance()) {
        Log::Warning("Standings: no web request service, the round stays empty");
        return;
    }
    if (AppSceneManager* scenes = AppSceneManager::Instance()) scenes->DisplayLoadingScreen(nullptr, true);
    StartRoutine(_GetRound(RoundUrl(round), round, _roundRequest), "_GetRound");
}

Routine Standings::_GetRound(std::string url, Round round, uint64_t request) {
    const LeagueDocument reply = co_await LeagueDocument::Fetch(url);
    // Only the round the user is looking at may fill its list and decide the "no games" prompt.
    if (request != _roundRequest || round != _currentRound) co_return;
    OnRoundDocument(round, reply);
}

void Standings::OnQuarterFinalsTextDownloaded(const std::string& text) { OnRoundDownloaded(Round::QuarterFinals, text); }
void Standings::OnSemiFinalsTextDownloaded(const std::string& text) { OnRoundDownloaded(Round::SemiFinals, text); }
void Standings::OnFinalsTextDownloaded(const std::string& text) { OnRoundDownloaded(Round::Finals, text); }

void Standings::ResetBracket(Round round) {
    auto reset = [this](const Ref<Image>& image) {
        if (!image) return;
        // Images are matched by identity, not by position, so the order in which Awake stored them
        // does not matter. An image that was not recorded is left as it is.
        for (const auto& [kept, sprite] : _bracketDefaults)
            if (kept == image) image->SetSprite(sprite);
    };
    if (round == Round::QuarterFinals)
        for (const GameParticipants& slot : _qParticipants) reset(slot._homeTeam), reset(slot._awayTeam);
    if (round == Round::SemiFinals)
        for (const GameParticipants& slot : _sParticipants) reset(slot._homeTeam), reset(slot._awayTeam);
    if (round == Round::Finals) reset(_fParticipants._homeTeam), reset(_fParticipants._awayTeam);
}

// Goes straight to the document handler without the request and tab checks, so the caller answers
// for the round being the right one.
void Standings::OnRoundDownloaded(Round round, const std::string& text) {
    OnRoundDocument(round, LeagueDocument::FromText(text));
}

void Standings::OnRoundDocument(Round round, const LeagueDocument& reply) {
    // Indexed by the Round value: the two empty entries stand for None and RegularSeason, and
    // QuarterFinals (2) picks the third.
    static const char* const lines[] = {"", "", "\nQUARTER FINALS", "\nSEMI FINALS", "\nFINALS"};
    if (Ref<Text>& league = RoundLeague(round)) league->SetText(League() + lines[static_cast<int>(round)]);
    const JsonNode& document = reply.document;
    if (!document) {
        Log::Info(std::string("Standings: the ") + RoundName(round) + " did not load: " +
                  FailureLine::Reason(reply.failure));
        SetActive(_prompt, false);  // a failure is not a round without games
        if (_roundFailureLine) _roundFailureLine->Show(ROUND_FAILURE_TEXT);
        return;
    }
    HideStandingsLine(_roundFailureLine);
    // A round is an array of games; an object in its place holds none.
    if (!document.IsArray() || document.Count() == 0) {
        // Only the prompt changes here. For a fetched round the rows are already gone, since
        // GetRound released them before asking.
        SetActive(_prompt, true);
        return;
    }
    SetActive(_prompt, false);
    Ref<Node>& container = RoundParent(round);
    if (!container || !_standingsItemTemplate) {
        Log::Warning("Standings: the layout has no container or row template for a playoff round");
        return;
    }
    ReleaseRows(container);
    // A slot is written below only when the shared list has that team's logo. Without the reset, a
    // slot with no logo or no game this time would go on showing the team from an earlier load.
    ResetBracket(round);
    const PageManager* pages = PageManager::Instance();
    for (int i = 0; i < document.Count(); ++i) {
        const StandingsItemInfo info = StandingsItemInfo::FromJson(document[i]);
        Node* row = Instantiate(_standingsItemTemplate.get(), container.get());
        row->SetActive(true);
        if (auto* item = row->GetComponent<StandingsItem>()) item->SetInfo(info);

        // The bracket: one slot per game in order; games beyond the drawn slots are only listed.
        const GameParticipants* slot = nullptr;
        // Every finals game maps to the single finals slot, so a later game's logos replace those
        // of an earlier one. In the other rounds the index picks the slot: with four quarterfinal
        // slots, game 3 takes the last one and a fifth game takes none.
        if (round == Round::Finals) slot = &_fParticipants;
        else if (round == Round::QuarterFinals && static_cast<size_t>(i) < _qParticipants.size()) slot = &_qParticipants[static_cast<size_t>(i)];
        else if (round == Round::SemiFinals && static_cast<size_t>(i) < _sParticipants.size()) slot = &_sParticipants[static_cast<size_t>(i)];
        // The row has already been filled at this point, so skipping affects the bracket only.
        if (!slot || !pages) continue;
        // The two teams are handled separately; one missing logo leaves that side's default and
        // does not hold back the other.
        if (TexturePtr home = pages->GetTeamLogoFromList(info._homeTeamCode); home && slot->_homeTeam)
            slot->_homeTeam->SetTexture(home);
        if (TexturePtr away = pages->GetTeamLogoFromList(info._awayTeamCode); away && slot->_awayTeam)
            slot->_awayTeam->SetTexture(away);
    }
    if (auto* fitter = container->GetComponent<SizeFitter>()) fitter->Refresh();
}

void Standings::ReleaseQuarterFinals() { ReleaseRows(_quarterFinalsParent); }
void Standings::ReleaseSemiFinals() { ReleaseRows(_semiFinalsParent); }
void Standings::ReleaseFinals() { ReleaseRows(_finalsParent); }

// Clears all three rounds, not just the open one, so callers need not know which was shown. The
// bracket images are left alone; ResetBracket restores them when a round's games are next applied.
void Standings::ReleaseAllMatchResults() {
    // Any reply still on its way belongs to a round no longer asked for.
    ++_roundRequest;
    // Stopping the routine and raising the number work together: a routine that resumed all the
    // same would find its number outdated and end without touching the page.
    StopRoutines("_GetRound");
    ReleaseQuarterFinals();
    ReleaseSemiFinals();
    ReleaseFinals();
}

}  // namespace velto

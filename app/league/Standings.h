#pragma once
// The standings page: the regular-season table and the three playoff rounds, each round's games listed
// and its teams' logos put into the bracket graphic. A tap on a team opens it on "Teams & Players".
//
// Sections: showing and hiding · tabs · regular season · playoff rounds

#include <cstdint>
#include <string>
#include <vector>

#include "app/league/LeagueDocument.h"
#include "app/league/StandingsTabButton.h"
#include "app/shell/Page.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class Standings final : public Page {
public:
    // The two logos of one bracket slot.
    struct GameParticipants {
        Ref<Image> _homeTeam;
        Ref<Image> _awayTeam;

        VELTO_RECORD(GameParticipants, FIELDS(_homeTeam, _awayTeam));
    };

    enum class Round { None, RegularSeason, QuarterFinals, SemiFinals, Finals };

    static constexpr const char* STANDINGS_FAILURE_TEXT = "Couldn't load the standings. Tap to try again.";
    static constexpr const char* ROUND_FAILURE_TEXT = "Couldn't load this round. Tap to try again.";

    void GoToRegularSeason();
    void GoToQuarterFinals();
    void GoToSemiFinals();
    void GoToFinals();

    void GetTeamsStandings();
    void GetQuarterFinals();
    void GetSemiFinals();
    void GetFinals();
    // The playoff round on show, fetched again (the round's failure line calls it).
    void GetCurrentRound();
    Routine _GetTeamsStandings(std::string url);
    Routine _GetRound(std::string url, Round round, uint64_t request);

    void OnTextDownloaded(const std::string& text);
    void OnQuarterFinalsTextDownloaded(const std::string& text);
    void OnSemiFinalsTextDownloaded(const std::string& text);
    void OnFinalsTextDownloaded(const std::string& text);

    void ReleaseTeamsStandings();
    void ReleaseQuarterFinals();
    void ReleaseSemiFinals();
    void ReleaseFinals();
    void ReleaseAllMatchResults();

    // The address of a round's document.
    std::string RoundUrl(Round round) const;
    static const char* RoundName(Round round);  // "Quarterfinals", "Semifinals", "Finals"

    // What the page holds now, for tests.
    bool IsTeamListLoaded() const { return _isTeamListLoaded; }
    Round CurrentRound() const { return _currentRound; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetBracketTitles();
    void SetTab(Round round);
    void GetRound(Round round);
    void OnRoundDownloaded(Round round, const std::string& text);
    void OnRoundDocument(Round round, const LeagueDocument& reply);
    void OnStandingsDocument(const LeagueDocument& reply);
    void ReleaseRows(const Ref<Node>& container);
    void ResetBracket(Round round);
    Ref<Node>& RoundParent(Round round);
    Ref<Text>& RoundLeague(Round round);

    // Layout
    std::string _teamsStandingsUrl;
    std::string _matchResultsUrl;
    Ref<StandingsTabButton> _regularSeasonTab, _quarterFinalsTab, _semiFinalsTab, _finalsTab;
    Ref<Node> _regularSeasonPage, _quarterFinalsPage, _semiFinalsPage, _finalsPage;
    Ref<Text> _quarterFinalsTitle, _semiFinalsTitle, _finalsTitle;
    Ref<Text> _regSeasonLeague, _qFinalsLeague, _sFinalsLeague, _finalsLeague;
    Ref<Node> _parent;
    Ref<Node> _standingsTeamItemTemplate;
    Ref<Node> _quarterFinalsParent, _semiFinalsParent, _finalsParent;
    Ref<Node> _standingsItemTemplate;
    Ref<Node> _noDataPanel, _withDataPanel;
    Ref<Node> _prompt;
    Ref<FailureLine> _failureLine;       // in place of the table
    Ref<FailureLine> _roundFailureLine;  // in place of a round's games, where the prompt would be
    std::vector<GameParticipants> _qParticipants;
    std::vector<GameParticipants> _sParticipants;
    GameParticipants _fParticipants;

    // State
    bool _isTeamListLoaded = false;
    bool _isFetchingTeams = false;
    Round _currentRound = Round::None;
    uint64_t _roundRequest = 0;  // the playoff reply that may still land
    // The bracket's pictures as the layout gave them, to put back when a round is shown afresh.
    std::vector<std::pair<Ref<Image>, SpritePtr>> _bracketDefaults;

    VELTO_COMPONENT(Standings, Page,
                    FIELDS(_teamsStandingsUrl, _matchResultsUrl, _regularSeasonTab, _quarterFinalsTab, _semiFinalsTab,
                           _finalsTab, _regularSeasonPage, _quarterFinalsPage, _semiFinalsPage, _finalsPage,
                           _quarterFinalsTitle, _semiFinalsTitle, _finalsTitle, _regSeasonLeague, _qFinalsLeague,
                           _sFinalsLeague, _finalsLeague, _parent, _standingsTeamItemTemplate, _quarterFinalsParent,
                           _semiFinalsParent, _finalsParent, _standingsItemTemplate, _noDataPanel, _withDataPanel,
                           _prompt, _failureLine, _roundFailureLine, _qParticipants, _sParticipants, _fParticipants),
                    METHODS(GoToRegularSeason, GoToQuarterFinals, GoToSemiFinals, GoToFinals, GetTeamsStandings,
                            GetQuarterFinals, GetSemiFinals, GetFinals, GetCurrentRound, OnTextDownloaded,
                            OnQuarterFinalsTextDownloaded, OnSemiFinalsTextDownloaded, OnFinalsTextDownloaded,
                            ReleaseTeamsStandings, ReleaseQuarterFinals, ReleaseSemiFinals, ReleaseFinals,
                            ReleaseAllMatchResults));
};

}  // namespace velto

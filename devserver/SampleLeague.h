#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devserver/CalendarDate.h"

namespace velto::devserver {

// Figures a player piles up; one per game line, summed for seasons and periods.
struct StatLine {
    int games = 0, minutes = 0, points = 0, offRebounds = 0, defRebounds = 0, assists = 0, steals = 0, blocks = 0,
        turnovers = 0, fouls = 0, made2 = 0, attempted2 = 0, made3 = 0, attempted3 = 0, madeFree = 0, attemptedFree = 0;

    int Rebounds() const { return offRebounds + defRebounds; }
    int FieldGoalsMade() const { return made2 + made3; }
    int FieldGoalsAttempted() const { return attempted2 + attempted3; }
    void Add(const StatLine& other);
};

struct TeamRecord {
    int id = 0;            // roster key ("id")
    int teamId = 0;        // carried ("teamId")
    int competitorId = 0;  // carried in standings
    std::string code, name, nickname, headCoach, assistantCoach, city;
    uint32_t primaryColor = 0, secondaryColor = 0;  // 0xRRGGBB
};

struct PlayerRecord {
    int personId = 0;
    int team = 0;  // index into teams
    std::string firstName, lastName, position, jersey, height, school, bio;
    double skill = 0.5;   // 0..1, drives minutes and production
    int pastSeasons = 0;  // earlier seasons shown on the profile
    StatLine regular, playoffs;
    std::vector<StatLine> past;  // newest first
};

enum class GamePhase { Regular, Quarterfinals, Semifinals, Finals };

struct BoxLine {
    int player = 0;  // index into players
    StatLine line;
};

struct GameRecord {
    int id = 0;
    GamePhase phase = GamePhase::Regular;
    CalendarDate date;
    std::string time;  // "7:30 PM"
    std::string venue;
    int home = 0, away = 0;  // team indices
    bool played = false;
    int homeScore = 0, awayScore = 0;
    std::vector<BoxLine> lines;  // empty when not played
};

struct SeriesRecord {
    GamePhase round = GamePhase::Quarterfinals;
    int home = 0, away = 0;  // higher seed hosts
    int homeWins = 0, awayWins = 0;
    std::string status;
};

struct StandingRecord {
    int team = 0;
    int won = 0, lost = 0, streak = 0, position = 0, pointsFor = 0, pointsAgainst = 0;
    std::string last5;
    double Percentage() const { return won + lost == 0 ? 0 : 100.0 * won / (won + lost); }
};

struct TransactionRecord {
    CalendarDate date;
    int team = -1;  // -1: league-wide
    std::string content;
};

struct ArticleRecord {
    int id = 0;
    CalendarDate date;
    std::string title, shortDescription, content;
};

struct AlbumRecord {
    int id = 0;
    std::string title;
    CalendarDate created;
    int photoCount = 0;
};

struct VideoRecord {
    int id = 0;
    std::string title;
    CalendarDate posted;
};

struct LeagueSizes {
    int playersPerTeam = 15, news = 60, baseline = 25, albums = 12, photosPerAlbum = 8, videos = 7, transactions = 40,
        events = 15, notifications = 12, recaps = 20;
    static LeagueSizes Scaled(int scale);
};

// The whole sample season, built once from a seed; every document is a view of it.
class SampleLeague {
public:
    SampleLeague(uint64_t seed, const LeagueSizes& sizes);

    static constexpr const char* kCompetitionName = "Velto Basketball League 2025-26";
    static constexpr int kCompetitionId = 2025;

    uint64_t Seed() const { return _seed; }
    const LeagueSizes& Sizes() const { return _sizes; }
    const CalendarDate& Today() const { return _today; }

    const std::vector<TeamRecord>& Teams() const { return _teams; }
    const std::vector<PlayerRecord>& Players() const { return _players; }
    const std::vector<GameRecord>& Games() const { return _games; }
    const std::vector<SeriesRecord>& Series() const { return _series; }
    const std::vector<StandingRecord>& Standings() const { return _standings; }
    const std::vector<TransactionRecord>& Transactions() const { return _transactions; }
    const std::vector<ArticleRecord>& News() const { return _news; }
    const std::vector<ArticleRecord>& Baseline() const { return _baseline; }
    const std::vector<ArticleRecord>& Events() const { return _events; }
    const std::vector<ArticleRecord>& Notifications() const { return _notifications; }
    const std::vector<AlbumRecord>& Albums() const { return _albums; }
    const std::vector<VideoRecord>& Videos() const { return _videos; }

    int TeamIndexById(int id) const;       // -1 when unknown
    int PlayerIndexById(int personId) const;  // -1 when unknown
    // The next unplayed game: the one shown as in progress when a game is live; -1 when none.
    int NextGame() const;
    // Sums of the played games on days in [from, to].
    std::vector<StatLine> PeriodLines(const CalendarDate& from, const CalendarDate& to) const;
    // The last day with a played game.
    CalendarDate LastGameDay() const;

private:
    void MakeTeams();
    void MakePlayers();
    void MakeRegularSeason();
    void MakePlayoffs();
    void PlayGame(GameRecord& game, uint64_t salt);
    void MakeStandings();
    void MakePastSeasons();
    void MakeTransactions();
    void MakeArticles();
    void MakeMedia();
    std::vector<int> Rotation(int team) const;

    uint64_t _seed;
    LeagueSizes _sizes;
    CalendarDate _today;
    std::vector<TeamRecord> _teams;
    std::vector<PlayerRecord> _players;
    std::vector<std::vector<int>> _rosters;  // player indices per team
    std::vector<GameRecord> _games;
    std::vector<SeriesRecord> _series;
    std::vector<StandingRecord> _standings;
    std::vector<TransactionRecord> _transactions;
    std::vector<ArticleRecord> _news, _baseline, _events, _notifications;
    std::vector<AlbumRecord> _albums;
    std::vector<VideoRecord> _videos;
};

const char* PhaseName(GamePhase phase);  // "Regular Season", "Quarterfinals", ...

}  // namespace velto::devserver

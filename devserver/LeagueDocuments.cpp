/*
 * Turns the sample league's records into the JSON documents an app asks for, one method per
 * document. Each of these methods fills a fresh JsonWriter from the records it needs, resolves
 * stored team and player indices into names and codes, and returns the finished text. They share
 * only the league and the base address and are all const, so no call depends on an earlier one.
 * The picture and page links follow path patterns that MediaLibrary parses back, so a pattern or
 * number range changed here has to change there too.
 */
#include "devserver/LeagueDocuments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "devserver/JsonWriter.h"

namespace velto::devserver {

// ---- section index: helpers · start-up · league data · leaders · news and media · live · engagement

namespace {

// Shifts the wanted decimals in front of the point, rounds to a whole number and shifts back.
// Halves go away from zero: Round(7.25, 1) makes 72.5, then 73, then 7.3.
double Round(double value, int decimals) {
    const double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

// The cast keeps the division from dropping its fraction: 50 points in 3 games give 16.666 and so
// 16.7, not 16. No games gives 0.0 instead of a division by zero.
double PerGame(int total, int games) { return games > 0 ? Round(static_cast<double>(total) / games, 1) : 0.0; }

// Multiplying by 100.0 first moves the sum into floating point, so 7 of 15 gives 46.7. No attempts
// gives 0.0, which a reader can't tell from attempts that all missed.
double Percent(int made, int attempted) { return attempted > 0 ? Round(100.0 * made / attempted, 1) : 0.0; }

// Keeps the trailing zero that a plain number would lose: 12 becomes "12.0". The player statistics
// send their figures as text and need this form.
std::string Fixed1(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// The season runs October to May; the app asks by month only.
int SeasonYear(int month) { return month >= 8 ? 2025 : 2026; }

}  // namespace

// ---- start-up

std::string LeagueDocuments::Splash() const {
    // Pictures are numbered from 1. MediaLibrary::Picture draws splash numbers 1 to 3, so raising
    // kSplashCount also needs a higher count in its table, or the added addresses lead to nothing.
    JsonWriter w;
    w.BeginObject().Key("Splash_Screens").BeginArray();
    for (int k = 1; k <= kSplashCount; ++k)
        w.BeginObject().Field("image", Url("images/splash/" + std::to_string(k) + ".jpg")).EndObject();
    w.EndArray().EndObject();
    return w.Take();
}

// The name sits in a one-element array, the same list shape that most documents here use, although
// there is just one competition.
std::string LeagueDocuments::League() const {
    JsonWriter w;
    w.BeginObject().Key("League").BeginArray();
    w.BeginObject().Field("competition_name", SampleLeague::kCompetitionName).EndObject();
    w.EndArray().EndObject();
    return w.Take();
}

// Wraps the version handed in by the caller; nothing is looked up in the league. The space in the
// key is part of the document's format.
std::string LeagueDocuments::Version(const std::string& version) const {
    JsonWriter w;
    w.BeginObject().Key("App Version").BeginArray().BeginObject().Field("version", version).EndObject();
    w.EndArray().EndObject();
    return w.Take();
}

// Pairs each team code with its logo address. MediaLibrary::Picture cuts the code back out of that
// address and looks for an exact match among the teams, so the code must go into the path
// unchanged.
std::string LeagueDocuments::TeamLogos() const {
    JsonWriter w;
    w.BeginObject().Key("Logos").BeginArray();
    for (const TeamRecord& t : _league.Teams())
        w.BeginObject().Field("teamCode", t.code).Field("t1", Url(LogoPath(t.code))).EndObject();
    w.EndArray().EndObject();
    return w.Take();
}

// These two file paths are the only bundle paths MediaLibrary::Make accepts. A further bundle
// needs its entry here and its path there.
std::string LeagueDocuments::AssetBundles() const {
    JsonWriter w;
    w.BeginObject().Key("Asset Bundles").BeginArray();
    w.BeginObject().Field("name", "trophy").Field("file", Url("bundles/trophy.bundle")).FieldNumber("version", 3).EndObject();
    w.BeginObject().Field("name", "mascot").Field("file", Url("bundles/mascot.bundle")).FieldNumber("version", 2).EndObject();
    w.EndArray().EndObject();
    return w.Take();
}

// ---- league data

static std::string DateKey(const CalendarDate& d) { return d.WeekdayName() + ", " + d.Long(); }

// Lists each day of the month that has games, once. DateKey also makes the keys in Schedule, so a
// date from this list can be used to find its games there.
std::string LeagueDocuments::ScheduleDates(int month) const {
    JsonWriter w;
    w.BeginObject().Key("Days").BeginArray();
    // The day written last; -1 means none yet.
    int lastDay = -1;
    // A month outside 1 to 12 leaves the list empty but the document well formed.
    if (month >= 1 && month <= 12) {
        for (const GameRecord& g : _league.Games()) {
            // Comparing with the last written day alone is enough because games of one day stand
            // next to each other in the league. Three games on one day give one entry: the first
            // sets lastDay and the other two are skipped. The year test keeps a game of the same
            // month in another year out.
            if (g.date.month != month || g.date.year != SeasonYear(month) || g.date.DayNumber() == lastDay) continue;
            lastDay = g.date.DayNumber();
            w.BeginObject().Field("date", DateKey(g.date)).EndObject();
        }
    }
    w.EndArray().EndObject();
    return w.Take();
}

// Writes an object with one member for each game day, keyed by DateKey, instead of a list. Under
// each day, Location holds an array of venue groups, and each group is itself an array of games.
std::string LeagueDocuments::Schedule(int month) const {
    const auto& teams = _league.Teams();
    JsonWriter w;
    w.BeginObject().Key("Date").BeginObject();
    const auto& games = _league.Games();
    // Moves from day to day, not from game to game, which is why the loop header has no increment.
    // A month outside 1 to 12 ends it before the first pass and leaves an empty Date object.
    for (size_t k = 0; k < games.size() && month >= 1 && month <= 12;) {
        const CalendarDate day = games[k].date;
        // Finds the first game after this day. With games on days A, A, B the first pass covers 0
        // to 2 and the second 2 to 3. The games must be stored in date order, or a day would
        // appear twice under the same key.
        size_t end = k;
        while (end < games.size() && games[end].date == day) ++end;
        // The month alone does not settle the season, so the year must fit as well: month 11 asks
        // for 2025 and month 3 for 2026.
        if (day.month == month && day.year == SeasonYear(month)) {
            // All games of a day are played at one venue, so they form one venue group.
            w.Key(DateKey(day)).BeginObject().Key("Location").BeginArray().BeginArray();
            // The home and away values of a game are positions in the team list, not team ids, so
            // they index it directly.
            for (size_t g = k; g < end; ++g) {
                const GameRecord& game = games[g];
                const TeamRecord& h = teams[static_cast<size_t>(game.home)];
                const TeamRecord& a = teams[static_cast<size_t>(game.away)];
                w.BeginObject()
                    .Field("time", game.time)
                    .Field("homeTeam", h.name)
                    .Field("awayTeam", a.name)
                    .Field("homeCode", h.code)
                    .Field("awayCode", a.code)
                    .Field("homeImage", Url(LogoPath(h.code)))
                    .Field("awayImage", Url(LogoPath(a.code)))
                    .Field("homeScore", game.homeScore)
                    .Field("awayScore", game.awayScore)
                    .Field("location", game.venue)
                    .EndObject();
            }
            w.EndArray().EndArray().EndObject();
        }
        // Runs for skipped days as well. Since the day holds at least the game at k, end is past k
        // and the loop moves on.
        k = end;
    }
    w.EndObject().EndObject();
    return w.Take();
}

// Joins both coaches into one text of two lines for the standings' description field. Teams sends
// the same names as separate fields.
static std::string CoachingStaff(const TeamRecord& t) {
    return "HEAD COACH: " + t.headCoach + "\nASST. COACH: " + t.assistantCoach;
}

// Rows come out in the order the league stores them; nothing is sorted here, and position is
// copied from the record instead of counted from the row.
std::string LeagueDocuments::Standings() const {
    JsonWriter w;
    w.BeginObject().Key("Standings").BeginArray();
    for (const StandingRecord& s : _league.Standings()) {
        const TeamRecord& t = _league.Teams()[static_cast<size_t>(s.team)];
        // Team details come from the team record and results from the standing, joined through the
        // index s.team. The percentage is sent as a number rounded to two decimals, while won and
        // lost go out as stored.
        w.BeginObject()
            .Field("id", t.id)
            .Field("competitionId", SampleLeague::kCompetitionId)
            .Field("competitorId", t.competitorId)
            .Field("won", s.won)
            .Field("lost", s.lost)
            .FieldNumber("standings", Round(s.Percentage(), 2))
            .Field("streak", s.streak)
            .Field("last5", s.last5)
            .Field("position", s.position)
            .Field("teamName", t.name)
            .Field("teamCode", t.code)
            .Field("t1", Url(LogoPath(t.code)))
            .Field("description", CoachingStaff(t))
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

// Unlike the other documents this one has an array at its root, with no named key around it. A
// round without any series gives an empty array.
std::string LeagueDocuments::Playoffs(GamePhase round) const {
    JsonWriter w;
    w.BeginArray();
    for (const SeriesRecord& s : _league.Series()) {
        if (s.round != round) continue;
        const TeamRecord& h = _league.Teams()[static_cast<size_t>(s.home)];
        const TeamRecord& a = _league.Teams()[static_cast<size_t>(s.away)];
        // In this document homeScore and awayScore carry the games won in the series, not points.
        // The field names match those in Schedule, so a reader must know which document it holds.
        w.BeginObject()
            .Field("homeTeam", h.name)
            .Field("awayTeam", a.name)
            .Field("homeCode", h.code)
            .Field("awayCode", a.code)
            .Field("homeScore", s.homeWins)
            .Field("awayScore", s.awayWins)
            .Field("homeImage", Url(LogoPath(h.code)))
            .Field("awayImage", Url(LogoPath(a.code)))
            .Field("status", s.status)
            .EndObject();
    }
    w.EndArray();
    return w.Take();
}

// Sends the whole team list with both of its identifiers, id and teamId, and the logo address
// under the key t1, as the other team documents do.
std::string LeagueDocuments::Teams() const {
    JsonWriter w;
    w.BeginObject().Key("Teams").BeginArray();
    for (const TeamRecord& t : _league.Teams()) {
        w.BeginObject()
            .Field("id", t.id)
            .Field("teamId", t.teamId)
            .Field("teamName", t.name)
            .Field("teamNickname", t.nickname)
            .Field("teamCode", t.code)
            .Field("t1", Url(LogoPath(t.code)))
            .Field("head_coach", t.headCoach)
            .Field("ast_coach", t.assistantCoach)
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

std::string LeagueDocuments::Players(int teamId) const {
    // Here -1 can mean two things: the whole league was asked for, or the id is unknown. The test
    // on teamId below tells them apart.
    const int team = teamId == 0 ? -1 : _league.TeamIndexById(teamId);
    JsonWriter w;
    w.BeginObject().Key("Players").BeginArray();
    // Passes for the whole league or a known team. For an unknown id the loop is skipped;
    // otherwise the filter inside, which is off when team is -1, would let every player through.
    if (teamId == 0 || team >= 0) {
        for (const PlayerRecord& p : _league.Players()) {
            if (team >= 0 && p.team != team) continue;
            const TeamRecord& t = _league.Teams()[static_cast<size_t>(p.team)];
            // The three averages come from the regular season only; playoff games don't enter. A
            // player without games gets 0 for each.
            w.BeginObject()
                .Field("personId", p.personId)
                .Field("firstName", p.firstName)
                .Field("lastName", p.lastName)
                .Field("photo", Url(PlayerPhotoPath(p.personId)))
                .Field("position", p.position)
                .Field("jersey_number", p.jersey)
                .Field("t1", Url(LogoPath(t.code)))
                .Field("teamName", t.name)
                .Field("teamCode", t.code)
                .FieldNumber("sPointsAverage", PerGame(p.regular.points, p.regular.games))
                .FieldNumber("sReboundsTotalAverage", PerGame(p.regular.Rebounds(), p.regular.games))
                .FieldNumber("sAssistsAverage", PerGame(p.regular.assists, p.regular.games))
                .EndObject();
        }
    }
    w.EndArray().EndObject();
    return w.Take();
}

// The answer is a list even though it holds one player at most, so an unknown id gives an empty
// list and not an error.
std::string LeagueDocuments::PlayerProfile(int personId) const {
    const int index = _league.PlayerIndexById(personId);
    JsonWriter w;
    w.BeginObject().Key("Player").BeginArray();
    if (index >= 0) {
        const PlayerRecord& p = _league.Players()[static_cast<size_t>(index)];
        const TeamRecord& t = _league.Teams()[static_cast<size_t>(p.team)];
        w.BeginObject()
            .Field("firstName", p.firstName)
            .Field("lastName", p.lastName)
            .Field("height", p.height)
            .Field("school", p.school)
            .Field("jersey_number", p.jersey)
            .Field("position", p.position)
            .Field("teamName", t.name)
            .FieldNumber("sPointsAverage", PerGame(p.regular.points, p.regular.games))
            .FieldNumber("sAssistsAverage", PerGame(p.regular.assists, p.regular.games))
            .FieldNumber("sReboundsTotalAverage", PerGame(p.regular.Rebounds(), p.regular.games))
            .Field("bio", p.bio)
            .Field("teamCode", t.code)
            .Field("photo", Url(PlayerPhotoPath(p.personId)))
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

// Writes one competition as one object, with its figures as text and not as numbers. PlayerStats
// calls it once per competition into the same open array, so it has to close exactly the object it
// opens.
static void WriteStatFigures(JsonWriter& w, const std::string& competition, const StatLine& s, bool perGame) {
    // Chooses between average and sum for one figure. With 50 points in 3 games, PTS is "16.7" per
    // game and "50" as a total.
    auto figure = [&](const char* key, int total) {
        w.Field(key, perGame ? Fixed1(PerGame(total, s.games)) : std::to_string(total));
    };
    w.BeginObject().Field("competitionName", competition);
    // The number of games stays a total in both modes, as it is what the averages are divided by.
    w.Field("GP", std::to_string(s.games));
    figure("MIN", s.minutes);
    figure("PTS", s.points);
    figure("REB", s.Rebounds());
    figure("OREB", s.offRebounds);
    figure("DREB", s.defRebounds);
    figure("AST", s.assists);
    figure("STL", s.steals);
    figure("BLK", s.blocks);
    figure("TOV", s.turnovers);
    figure("PF", s.fouls);
    figure("FGM", s.FieldGoalsMade());
    figure("FGA", s.FieldGoalsAttempted());
    // The percentages bypass the helper: they are worked out from the totals and so read the same
    // in both modes. Dividing already rounded averages would shift them.
    w.Field("FGP", Fixed1(Percent(s.FieldGoalsMade(), s.FieldGoalsAttempted())));
    figure("PM2", s.made2);
    figure("PA2", s.attempted2);
    w.Field("PP2", Fixed1(Percent(s.made2, s.attempted2)));
    figure("PM3", s.made3);
    figure("PA3", s.attempted3);
    w.Field("PP3", Fixed1(Percent(s.made3, s.attempted3)));
    figure("FTM", s.madeFree);
    figure("FTA", s.attemptedFree);
    w.Field("FTP", Fixed1(Percent(s.madeFree, s.attemptedFree)));
    w.EndObject();
}

// Gives one object per competition for a single player, with perGame passed on to each. An unknown
// id leaves the list empty.
std::string LeagueDocuments::PlayerStats(int personId, bool perGame) const {
    const int index = _league.PlayerIndexById(personId);
    JsonWriter w;
    w.BeginObject().Key("Player").BeginArray();
    if (index >= 0) {
        const PlayerRecord& p = _league.Players()[static_cast<size_t>(index)];
        // Newest competition first; older seasons sit at higher indices.
        if (p.playoffs.games > 0) WriteStatFigures(w, "2025-26 Playoffs", p.playoffs, perGame);
        // Written even when the player has no games, in which case the figures are zeros. The
        // playoffs, by contrast, appear only after at least one playoff game.
        WriteStatFigures(w, "2025-26 Regular Season", p.regular, perGame);
        for (size_t k = 0; k < p.past.size(); ++k) {
            // Entry 0 of the past seasons is the one that started in 2024, and each further entry
            // lies one year earlier.
            const int start = 2024 - static_cast<int>(k);
            char name[48];
            // The second year is cut to two digits and padded: entry 0 gives "2024-25 Regular
            // Season" and entry 16 gives "2008-09", where the plain number would read 2008-9.
            std::snprintf(name, sizeof name, "%d-%02d Regular Season", start, (start + 1) % 100);
            WriteStatFigures(w, name, p.past[k], perGame);
        }
    }
    w.EndArray().EndObject();
    return w.Take();
}

// ---- leaders

namespace {

// Ties the name a caller asks for to one key per period. A key does two jobs: LeaderValue picks
// the figure by it, and StatLeaders uses it as the field name in the document. Steals and blocks
// rank by totals for daily and by averages for season and weekly.
struct LeaderStat {
    const char* member;
    const char* seasonKey;
    const char* dailyKey;
    const char* weeklyKey;
};

// The member name arrives at the end of the address; each period ranks by its own key.
const LeaderStat kLeaderStats[] = {
    {"PPG", "sPointsAverage", "sPointsAverage", "sPointsAverage"},
    {"RPG", "sReboundsTotalAverage", "sReboundsTotalAverage", "sReboundsTotalAverage"},
    {"APG", "sAssistsAverage", "sAssistsAverage", "sAssistsAverage"},
    {"STLS", "sStealsAverage", "sSteals", "sStealsAverage"},
    {"BLKS", "sBlocksAverage", "sBlocks", "sBlocksAverage"},
    {"FGP", "FGP", "FGP", "FGP"},
    {"PTS3", "PTS3", "PTS3", "PTS3"},
    {"PTS2", "PTS2", "PTS2", "PTS2"},
    {"FTP", "FTP", "FTP", "FTP"},
    {"PTS", "sPoints", "sPoints", "sPoints"},
    {"REB", "sReboundsTotal", "sReboundsTotal", "sReboundsTotal"},
    {"AST", "sAssists", "sAssists", "sAssists"},
    {"TO", "sTurnovers", "sTurnovers", "sTurnovers"},
};

// The value behind a key for a sum of games; false when the player does not qualify.
bool LeaderValue(const std::string& key, const StatLine& s, double& value) {
    // A player without games is out even for totals, so a quiet day can give fewer than ten names
    // instead of being padded with zeros.
    if (s.games == 0) return false;
    // The keys must match those in the table letter for letter, as an unknown key ends in the last
    // branch and disqualifies everybody. The attempt limits grow with the games: over 10 games
    // PTS3 needs 20 attempts, so 19 made of 19 would not count. They are compared with totals,
    // which avoids any rounding.
    if (key == "sPointsAverage") value = PerGame(s.points, s.games);
    else if (key == "sReboundsTotalAverage") value = PerGame(s.Rebounds(), s.games);
    else if (key == "sAssistsAverage") value = PerGame(s.assists, s.games);
    else if (key == "sStealsAverage") value = PerGame(s.steals, s.games);
    else if (key == "sBlocksAverage") value = PerGame(s.blocks, s.games);
    else if (key == "sSteals") value = s.steals;
    else if (key == "sBlocks") value = s.blocks;
    else if (key == "sPoints") value = s.points;
    else if (key == "sReboundsTotal") value = s.Rebounds();
    else if (key == "sAssists") value = s.assists;
    else if (key == "sTurnovers") value = s.turnovers;
    // Percentages need a few attempts per game to count.
    else if (key == "FGP") { if (s.FieldGoalsAttempted() < 5 * s.games) return false; value = Percent(s.FieldGoalsMade(), s.FieldGoalsAttempted()); }
    else if (key == "PTS2") { if (s.attempted2 < 4 * s.games) return false; value = Percent(s.made2, s.attempted2); }
    else if (key == "PTS3") { if (s.attempted3 < 2 * s.games) return false; value = Percent(s.made3, s.attempted3); }
    else if (key == "FTP") { if (s.attemptedFree < 2 * s.games) return false; value = Percent(s.madeFree, s.attemptedFree); }
    else return false;
    // Reached only after one branch has set value; on false the caller must not use it.
    return true;
}

}  // namespace

// Works in three steps: pick the key for the statistic, gather one stat line per player for the
// period, then rank and write the best ten. An unknown period or statistic gives an empty list.
std::string LeagueDocuments::StatLeaders(const std::string& period, const std::string& stat) const {
    // Stays null when no row has the name. The comparison is exact, so "ppg" finds nothing.
    const LeaderStat* chosen = nullptr;
    for (const LeaderStat& s : kLeaderStats)
        if (stat == s.member) chosen = &s;
    const bool season = period == "season", daily = period == "daily", weekly = period == "weekly";

    // Runs parallel to the players: lines[k] belongs to players[k]. The ranking and the output
    // below both rely on this, so no player may be left out here, even one without games.
    std::vector<StatLine> lines;
    const auto& players = _league.Players();
    if (season) {
        for (const PlayerRecord& p : players) lines.push_back(p.regular);
    } else if (daily || weekly) {
        // Periods count back from the last game day and not from today's date. Daily passes that
        // day as both start and end; weekly starts six days earlier, so a last day of 10 June
        // starts the week on 4 June.
        const CalendarDate last = _league.LastGameDay();
        lines = _league.PeriodLines(daily ? last : last.AddDays(-6), last);
    }

    // Keeps the position instead of a copy, since the same number finds both the player and the
    // stat line after sorting.
    struct Ranked {
        size_t player;
        double value;
    };
    std::vector<Ranked> ranked;
    std::string key;
    // The lines are empty for an unknown period, so this test also keeps the loop from indexing
    // into nothing.
    if (chosen && !lines.empty()) {
        key = season ? chosen->seasonKey : (daily ? chosen->dailyKey : chosen->weeklyKey);
        for (size_t k = 0; k < players.size(); ++k) {
            double value = 0;
            if (LeaderValue(key, lines[k], value)) ranked.push_back({k, value});
        }
        // Highest value first. The stable sort leaves equal values in the league's player order,
        // so ties come out the same way on every request.
        std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.value > b.value; });
        // A hard cut: a player level with the tenth but later in the league's order is dropped.
        if (ranked.size() > 10) ranked.resize(10);
    }

    JsonWriter w;
    w.BeginObject().Key("Top_10").BeginArray();
    for (const Ranked& r : ranked) {
        const PlayerRecord& p = players[r.player];
        const StatLine& s = lines[r.player];
        const TeamRecord& t = _league.Teams()[static_cast<size_t>(p.team)];
        // The averages come from the chosen period's line, not from the player's season, so a
        // weekly list shows weekly averages.
        w.BeginObject()
            .Field("personId", p.personId)
            .Field("firstName", p.firstName)
            .Field("lastName", p.lastName)
            .Field("photo", Url(PlayerPhotoPath(p.personId)))
            .Field("position", p.position)
            .Field("jersey_number", p.jersey)
            .Field("t1", Url(LogoPath(t.code)))
            .Field("teamName", t.name)
            .Field("teamCode", t.code)
            .FieldNumber("sPointsAverage", PerGame(s.points, s.games))
            .FieldNumber("sReboundsTotalAverage", PerGame(s.Rebounds(), s.games))
            .FieldNumber("sAssistsAverage", PerGame(s.assists, s.games));
        // The three averages are already in the object, and writing one again would repeat its
        // key. Any other statistic is added under its own key, such as sSteals for STLS in the
        // daily list. The object stays open until after this step.
        if (key != "sPointsAverage" && key != "sReboundsTotalAverage" && key != "sAssistsAverage")
            w.FieldNumber(key, r.value);
        w.EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

std::string LeagueDocuments::Transactions() const {
    JsonWriter w;
    w.BeginObject().Key("Transactions").BeginArray();
    for (const TransactionRecord& t : _league.Transactions()) {
        // A negative team marks a transaction that belongs to no team. It must not be used as an
        // index, so the team is looked up only when named. Such an entry still carries both
        // fields, with id 0 and an empty logo.
        const bool named = t.team >= 0;
        const TeamRecord* team = named ? &_league.Teams()[static_cast<size_t>(t.team)] : nullptr;
        w.BeginObject()
            .Field("date_posted", t.date.Long())
            .Field("content", t.content)
            .Field("teamId", named ? team->id : 0)
            .Field("logo", named ? Url(LogoPath(team->code)) : std::string())
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

// ---- news and media

std::string LeagueDocuments::News() const {
    JsonWriter w;
    w.BeginObject().Key("News").BeginArray();
    // The id goes into both addresses. MediaLibrary::Page takes id - 1 as the position in the news
    // list, so the ids must run from 1 in list order for a link to open its own article.
    for (const ArticleRecord& a : _league.News()) {
        const std::string id = std::to_string(a.id);
        w.BeginObject()
            .Field("title", a.title)
            .Field("date_posted", a.date.Long())
            .Field("image", Url("images/news/" + id + ".jpg"))
            .Field("content", a.content)
            .Field("link", Url("pages/news/" + id + ".html"))
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

std::string LeagueDocuments::Baseline() const {
    JsonWriter w;
    w.BeginObject().Key("Baseline").BeginArray();
    // Follows the same id rule as News, with its own folders, and adds the short description
    // beside the full content.
    for (const ArticleRecord& a : _league.Baseline()) {
        const std::string id = std::to_string(a.id);
        w.BeginObject()
            .Field("title", a.title)
            .Field("image", Url("images/baseline/" + id + ".jpg"))
            .Field("link", Url("pages/baseline/" + id + ".html"))
            .Field("date_posted", a.date.Long())
            .Field("short_desc", a.shortDescription)
            .Field("content", a.content)
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

std::string LeagueDocuments::BaselineAds() const {
    JsonWriter w;
    // Placing stands beside the list, not inside its entries. The single card is fixed text, and
    // its picture and page are addresses that MediaLibrary answers by name.
    w.BeginObject().Field("Placing", 1).Key("Baseline Ads").BeginArray();
    w.BeginObject()
        .Field("image", Url("images/inline_ads/1.jpg"))
        .Field("button_name", "SHOP NOW")
        .Field("url", Url("pages/ads/inline.html"))
        .Field("text1_line1", "Finals jerseys are here")
        .Field("text1_line2", "Official 2026 Finals jerseys of both teams")
        .Field("text2_line1", "20% off for app users")
        .Field("text2_line2", "Show this card at any Velto store")
        .Field("text3_line1", "Free delivery")
        .Field("text3_line2", "On orders placed before the Finals end")
        .EndObject();
    w.EndArray().EndObject();
    return w.Take();
}

std::string LeagueDocuments::Albums() const {
    JsonWriter w;
    w.BeginObject().Key("Albums").BeginArray();
    // Photo 0 serves as the cover. The counter equals the number of entries AlbumPhotos lists for
    // the same album, as both use photoCount.
    for (const AlbumRecord& a : _league.Albums()) {
        w.BeginObject()
            .Field("id", a.id)
            .Field("title", a.title)
            .Field("date_created", a.created.Long())
            .Field("image", Url(AlbumPhotoPath(a.id, 0)))
            .Field("counter", a.photoCount)
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

std::string LeagueDocuments::AlbumPhotos(int albumId) const {
    JsonWriter w;
    w.BeginObject().Key("Images").BeginArray();
    // Photo numbers run from 0 to photoCount - 1, the range MediaLibrary::Picture accepts. An id
    // that matches no album leaves the list empty.
    for (const AlbumRecord& a : _league.Albums()) {
        if (a.id != albumId) continue;
        for (int k = 0; k < a.photoCount; ++k) w.BeginObject().Field("image", Url(AlbumPhotoPath(a.id, k))).EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

std::string LeagueDocuments::Videos() const {
    JsonWriter w;
    w.BeginObject().Key("Videos").BeginArray();
    // Page and thumbnail share the video's id. MediaLibrary expects these ids to start at 701 and
    // follow the list order.
    for (const VideoRecord& v : _league.Videos()) {
        const std::string id = std::to_string(v.id);
        w.BeginObject()
            .Field("title", v.title)
            .Field("link", Url("pages/videos/" + id + ".html"))
            .Field("thumbnail", Url("images/videos/" + id + ".jpg"))
            .Field("date_posted", v.posted.Long())
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

// ---- live

std::string LeagueDocuments::LiveGame(bool live) const {
    // The game in progress is taken to be the next one in the league, and a negative index means
    // there is none. The caller decides through live whether it is announced at all.
    const int next = _league.NextGame();
    JsonWriter w;
    w.BeginObject().Key("Play_by_Play").BeginArray();
    if (live && next >= 0) {
        const GameRecord& g = _league.Games()[static_cast<size_t>(next)];
        w.BeginObject()
            .Field("link", Url(PlayByPlayPath(g.id)))
            .Field("homeLogo", Url(LogoPath(_league.Teams()[static_cast<size_t>(g.home)].code)))
            .Field("awayLogo", Url(LogoPath(_league.Teams()[static_cast<size_t>(g.away)].code)))
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

// Uses the same condition as LiveGame, so for the same flag both documents announce a game or both
// stay empty. The link is fixed, and the page behind it asks the league for the next game itself,
// so title and page name the same one.
std::string LeagueDocuments::LiveStream(bool live) const {
    const int next = _league.NextGame();
    JsonWriter w;
    w.BeginObject().Key("Live Stream").BeginArray();
    if (live && next >= 0) {
        const GameRecord& g = _league.Games()[static_cast<size_t>(next)];
        const std::string title = std::string("LIVE: ") + PhaseName(g.phase) + " - " +
                                  _league.Teams()[static_cast<size_t>(g.home)].name + " vs " +
                                  _league.Teams()[static_cast<size_t>(g.away)].name;
        w.BeginObject().Field("title", title).Field("link", Url("pages/live/stream.html")).EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

std::string LeagueDocuments::Recaps() const {
    // Holds pointers into the league's games, which spares copying their box lines.
    std::vector<const GameRecord*> played;
    for (const GameRecord& g : _league.Games())
        if (g.played) played.push_back(&g);
    std::reverse(played.begin(), played.end());  // newest first
    // Cuts after the reversal, so the newest games stay. With 40 games played and a limit of 10,
    // cutting first would keep the 10 oldest.
    if (static_cast<int>(played.size()) > _league.Sizes().recaps)
        played.resize(static_cast<size_t>(_league.Sizes().recaps));

    JsonWriter w;
    w.BeginObject().Key("Play_by_Play").BeginArray();
    for (const GameRecord* g : played) {
        // The best scorer of each side: 0 is home, 1 is away.
        const BoxLine* top[2] = {nullptr, nullptr};
        for (const BoxLine& b : g->lines) {
            // The side comes from the player's team, and whoever isn't on the home team counts as
            // away.
            const int side = _league.Players()[static_cast<size_t>(b.player)].team == g->home ? 0 : 1;
            // Only a higher score replaces the current choice, so of two players with 24 points
            // the one listed first stays.
            if (!top[side] || b.line.points > top[side]->line.points) top[side] = &b;
        }
        const TeamRecord& h = _league.Teams()[static_cast<size_t>(g->home)];
        const TeamRecord& a = _league.Teams()[static_cast<size_t>(g->away)];
        const PlayerRecord& hp = _league.Players()[static_cast<size_t>(top[0]->player)];
        const PlayerRecord& ap = _league.Players()[static_cast<size_t>(top[1]->player)];
        // Uses the same outer key as LiveGame but with more fields: besides the link, each side
        // has its score, its best scorer's name and photo, and that player's points in this game.
        w.BeginObject()
            .Field("link", Url(PlayByPlayPath(g->id)))
            .Field("date", g->date.Long())
            .Field("time", g->time)
            .Field("homeTeam", h.name)
            .Field("hometeamCode", h.code)
            .Field("homeScore", g->homeScore)
            .Field("homefamilyName", hp.lastName)
            .Field("homeFirstName", hp.firstName)
            .Field("homesPoints", top[0]->line.points)
            .Field("homesPhoto", Url(PlayerPhotoPath(hp.personId)))
            .Field("awayTeam", a.name)
            .Field("awayteamCode", a.code)
            .Field("awayScore", g->awayScore)
            .Field("awayfamilyName", ap.lastName)
            .Field("awayFirstName", ap.firstName)
            .Field("awaysPoints", top[1]->line.points)
            .Field("awaysPhoto", Url(PlayerPhotoPath(ap.personId)))
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

std::string LeagueDocuments::LeagueApps() const {
    struct App {
        const char* bundle;
        const char* apple;
        const char* title;
        const char* description;
    };
    // The array takes its size from kLeagueAppCount. Raising the constant without adding a row
    // would leave null texts in the last entry, while an extra row alone would not compile.
    const App apps[kLeagueAppCount] = {
        {"com.velto.fantasy", "1600000001", "Velto Fantasy", "Draft your team of league players and compete with friends."},
        {"com.velto.dunkmaster", "1600000002", "Dunk Master", "Arcade dunk contest with every team's jerseys."},
        {"com.velto.trivia", "1600000003", "Velto Trivia", "How well do you know the league's history?"},
        {"com.velto.tickets", "1600000004", "Velto Tickets", "Seats for every game, on your phone."},
    };
    JsonWriter w;
    w.BeginObject().Key("Velto Games").BeginArray();
    // Picture numbers are the row position plus 1. MediaLibrary::Picture draws app icons 1 to 4,
    // so a fifth app needs that limit raised too, and moving a row gives the app a different icon.
    for (int k = 0; k < kLeagueAppCount; ++k) {
        w.BeginObject()
            .Field("bundleId", apps[k].bundle)
            .Field("appleId", apps[k].apple)
            .Field("title", apps[k].title)
            .Field("image", Url("images/apps/" + std::to_string(k + 1) + ".png"))
            .Field("publisher", "Velto Digital")
            .Field("description", apps[k].description)
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

// ---- engagement

std::string LeagueDocuments::Notifications() const {
    JsonWriter w;
    w.BeginObject().Key("Notifications").BeginArray();
    // Notifications are plain text entries; unlike news they carry no picture or page address, so
    // their ids are not sent.
    for (const ArticleRecord& n : _league.Notifications())
        w.BeginObject().Field("title", n.title).Field("content", n.content).Field("date_created", n.date.Long()).EndObject();
    w.EndArray().EndObject();
    return w.Take();
}

std::string LeagueDocuments::SponsoredAds() const {
    JsonWriter w;
    // The timeout applies to the whole document and so stands outside the list. It is written as a
    // number, not as text.
    w.BeginObject().FieldNumber("timeout", 8).Key("Ad Network").BeginArray();
    // Picture and page share the number. MediaLibrary limits both to 1 to 3, matching
    // kSponsoredAdCount, so the three places have to change together.
    for (int k = 1; k <= kSponsoredAdCount; ++k) {
        const std::string id = std::to_string(k);
        w.BeginObject()
            .Field("large_image", Url("images/ads/" + id + ".jpg"))
            .Field("url", Url("pages/ads/" + id + ".html"))
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

std::string LeagueDocuments::Events() const {
    JsonWriter w;
    w.BeginObject().Key("Events").BeginArray();
    for (const ArticleRecord& e : _league.Events()) {
        const std::string id = std::to_string(e.id);
        // For events the short description works as a switch and is not sent itself. When it is
        // exactly "blank", the url is that bare word without the base address; otherwise it links
        // the event's page by id.
        w.BeginObject()
            .Field("title", e.title)
            .Field("image", Url("images/events/" + id + ".jpg"))
            .Field("date_posted", e.date.Long())
            .Field("content", e.content)
            .Field("url", e.shortDescription == "blank" ? std::string("blank") : Url("pages/events/" + id + ".html"))
            .EndObject();
    }
    w.EndArray().EndObject();
    return w.Take();
}

}  // namespace velto::devserver

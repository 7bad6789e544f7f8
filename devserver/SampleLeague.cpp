/*
 * Generates a whole sample basketball league from a seed: teams, rosters, box scores, standings,
 * playoffs and texts. The constructor runs the Make steps once, in an order that matters because
 * later ones read what earlier ones stored, linking records by index into `_teams` and `_players`.
 * Steps that draw random numbers open an Rng under their own label, so extra draws in one don't
 * shift another. `_today` divides the schedule: games before it are played and get box lines, the
 * others are only scheduled. The queries at the end just read the finished data.
 */
#include "devserver/SampleLeague.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "devserver/Rng.h"

namespace velto::devserver {

// ---- section index: names and pools · teams and players · games · playoffs · standings · text content

namespace {

struct TeamSeed {
    const char* code;
    const char* city;
    const char* nickname;
    uint32_t primary, secondary;
};

// A row's position becomes the team index used throughout, and the ids are derived from it. Other
// steps rely on there being twelve rows: MakeTransactions and MakeArticles take indexes modulo 12,
// and the round robin in MakeRegularSeason needs an even number.
const TeamSeed kTeamSeeds[] = {
    {"MNL", "Manila", "Thunder", 0x1D3C8F, 0xF2C230},   {"CEB", "Cebu", "Mariners", 0x0A7E8C, 0xFFFFFF},
    {"DVO", "Davao", "Eagles", 0x7A1F1F, 0xE8B04A},     {"ILO", "Iloilo", "Storm", 0x3B3F8C, 0x9AD0F5},
    {"BAC", "Bacolod", "Blaze", 0xD2461E, 0x2B2B2B},    {"BAG", "Baguio", "Highlanders", 0x1E6B35, 0xE9E2C4},
    {"ZAM", "Zamboanga", "Sharks", 0x23507A, 0xB8C4CF}, {"PAM", "Pampanga", "Giants", 0x5B2A86, 0xF5A623},
    {"LAG", "Laguna", "Heat", 0xC0162F, 0xFFD23F},      {"BAT", "Batangas", "Bulls", 0x8C1D40, 0xC9C9C9},
    {"QZN", "Quezon", "Knights", 0x111111, 0xC5A572},   {"TAC", "Tacloban", "Waves", 0x0E86D4, 0xF4F4F4},
};

// Rng::Pick maps a draw onto the length of the array, so adding or removing an entry changes names
// across the league for the same seed, though it doesn't shift the draws that follow.
const char* const kFirstNames[] = {
    "Juan",   "Miguel", "Paolo",  "Marco",  "Carlos", "Andre",  "Kevin",  "Jericho", "Rafael", "Luis",  "Mateo",
    "Gabriel", "Daniel", "Jose",  "Ramon",  "Tomás",  "José",   "Nikolai", "Stefan", "Luka",   "Jürgen", "André",
    "Matías", "Kyle",   "Jordan", "Chris",  "Calvin", "Ian",    "Noel",   "Arvin",   "Renzo",  "Joaquín"};

const char* const kLastNames[] = {
    "Santos",    "Reyes",   "Cruz",    "Bautista",  "Garcia",   "Mendoza", "Torres",  "Villanueva",
    "Ramos",     "Aquino",  "Navarro", "Castillo",  "dela Cruz", "de Leon", "van Dijk", "Núñez",
    "Đorđević",  "Müller",  "Peña",    "Ibáñez",    "Fernández", "Lim",     "Tan",     "Chua",
    "Go",        "Abueva",  "Pringle", "Wright",    "Okafor",   "Diallo",  "Šarić",   "Öztürk"};

const char* const kSchools[] = {"Ateneo", "La Salle", "San Beda", "Letran", "UST", "FEU", "UP Diliman", "Mapúa",
                                "Adamson", "NU", "San Sebastian", "Lyceum", "UE", "Arellano"};

const char* const kVenues[] = {"Velto Arena", "Bayview Coliseum", "Northgate Dome", "Riverside Center"};

// Indexed by slot modulo 10. PlayGame and MakePlayers search these strings for "Guard" and
// "Center", so "Guard-Forward" counts as a guard and "Forward-Center" as a center; a renamed
// position would lose its height range or its rebound, assist and block rates.
const char* const kPositions[] = {"Guard", "Guard", "Forward", "Forward", "Center",
                                  "Guard", "Forward", "Center", "Guard-Forward", "Forward-Center"};

// Counts the successes in n trials of chance p. The result can't exceed n, which keeps made shots
// within attempted ones, and n of 0 gives 0 without drawing.
int Binomial(Rng& rng, int n, double p) {
    int k = 0;
    for (int i = 0; i < n; ++i) k += rng.Chance(p) ? 1 : 0;
    return k;
}

std::string FullName(const PlayerRecord& p) { return p.firstName + " " + p.lastName; }

}  // namespace

// A counter added to StatLine has to be summed here too, or season totals and PeriodLines would
// leave it out.
void StatLine::Add(const StatLine& o) {
    games += o.games;
    minutes += o.minutes;
    points += o.points;
    offRebounds += o.offRebounds;
    defRebounds += o.defRebounds;
    assists += o.assists;
    steals += o.steals;
    blocks += o.blocks;
    turnovers += o.turnovers;
    fouls += o.fouls;
    made2 += o.made2;
    attempted2 += o.attempted2;
    made3 += o.made3;
    attempted3 += o.attempted3;
    madeFree += o.madeFree;
    attemptedFree += o.attemptedFree;
}

const char* PhaseName(GamePhase phase) {
    switch (phase) {
        case GamePhase::Regular: return "Regular Season";
        case GamePhase::Quarterfinals: return "Quarterfinals";
        case GamePhase::Semifinals: return "Semifinals";
        case GamePhase::Finals: return "Finals";
    }
    return "";
}

LeagueSizes LeagueSizes::Scaled(int scale) {
    LeagueSizes s;
    // Zero and negative scales act as 1. The sizes not multiplied below, such as albums and
    // events, keep their defaults at any scale.
    scale = std::clamp(scale, 1, 1000);
    s.playersPerTeam *= scale;
    s.news *= scale;
    s.photosPerAlbum *= scale;
    s.transactions *= scale;
    return s;
}

SampleLeague::SampleLeague(uint64_t seed, const LeagueSizes& sizes)
    : _seed(seed), _sizes(sizes), _today{2026, 5, 7} {
    // Rosters need teams, and games need rosters. The standings must exist before the playoffs,
    // which take their seeds from them. MakePlayoffs also adds up the players' season totals, so
    // past seasons, which are scaled from those totals, come after it. Articles and media pick
    // from the played games of both phases.
    MakeTeams();
    MakePlayers();
    MakeRegularSeason();
    MakeStandings();
    MakePlayoffs();
    MakePastSeasons();
    MakeTransactions();
    MakeArticles();
    MakeMedia();
}

// ---- teams and players

void SampleLeague::MakeTeams() {
    Rng rng(_seed, "teams");
    int i = 0;
    for (const TeamSeed& s : kTeamSeeds) {
        TeamRecord t;
        // Three separate number ranges follow from the row: the first team gets id 1, teamId 101
        // and competitorId 5001.
        t.id = i + 1;
        t.teamId = 100 + i + 1;
        t.competitorId = 5000 + i + 1;
        t.code = s.code;
        t.city = s.city;
        t.nickname = s.nickname;
        t.name = std::string(s.city) + " " + s.nickname;
        t.primaryColor = s.primary;
        t.secondaryColor = s.secondary;
        t.headCoach = std::string(rng.Pick(kFirstNames)) + " " + rng.Pick(kLastNames);
        t.assistantCoach = std::string(rng.Pick(kFirstNames)) + " " + rng.Pick(kLastNames);
        _teams.push_back(t);
        ++i;
    }
}

void SampleLeague::MakePlayers() {
    Rng rng(_seed, "players");
    _rosters.assign(_teams.size(), {});
    for (size_t t = 0; t < _teams.size(); ++t) {
        std::vector<int> numbers(100);
        std::iota(numbers.begin(), numbers.end(), 0);
        // A Fisher-Yates shuffle of 0 to 99, written out because std::shuffle may give another
        // order with another library. Slots below 100 take a shuffled number and later ones use
        // the slot itself, so jerseys stay distinct within a team even for a scaled roster.
        for (size_t k = numbers.size() - 1; k > 0; --k)
            std::swap(numbers[k], numbers[static_cast<size_t>(rng.Range(0, static_cast<int>(k)))]);
        for (int slot = 0; slot < _sizes.playersPerTeam; ++slot) {
            PlayerRecord p;
            // The id is the index in `_players` plus 1001. PlayerIndexById reverses that by
            // subtraction, so players must stay in the order they are created here.
            p.personId = 1000 + static_cast<int>(_players.size()) + 1;
            p.team = static_cast<int>(t);
            p.firstName = rng.Pick(kFirstNames);
            p.lastName = rng.Pick(kLastNames);
            p.position = kPositions[slot % 10];
            p.jersey = std::to_string(slot < 100 ? numbers[static_cast<size_t>(slot)] : slot);
            const bool big = p.position.find("Center") != std::string::npos;
            // Height in inches, then written as feet and inches: 79 becomes 6'7".
            const int inches = rng.Range(big ? 79 : 70, big ? 86 : 81);
            p.height = std::to_string(inches / 12) + "'" + std::to_string(inches % 12) + "\"";
            p.school = rng.Pick(kSchools);
            // Some records come from the league's old system with gaps, as real ones do.
            if (rng.Chance(0.05)) p.school = "null";
            if (rng.Chance(0.03)) p.height = "";
            // The first five slots get a skill from 0.55 up to 1.0, the others from 0.25 up to
            // 0.75. The ranges overlap, so a later slot can outrank one of the five; Rotation goes
            // by skill and not by slot.
            p.skill = slot < 5 ? 0.55 + 0.45 * rng.Unit() : 0.25 + 0.5 * rng.Unit();
            p.pastSeasons = rng.Chance(0.2) ? 0 : rng.Range(1, 6);
            // Must come before the push_back, while the size is still the new player's index.
            _rosters[t].push_back(static_cast<int>(_players.size()));
            _players.push_back(std::move(p));
        }
    }
}

std::vector<int> SampleLeague::Rotation(int team) const {
    // Works on a copy, so the stored roster keeps its slot order. The result holds at most twelve
    // player indexes, best skill first, and PlayGame treats the first five as the main players.
    // The stable sort leaves equal skills in roster order, which makes the result the same with
    // any library.
    std::vector<int> roster = _rosters[static_cast<size_t>(team)];
    std::stable_sort(roster.begin(), roster.end(), [&](int a, int b) {
        return _players[static_cast<size_t>(a)].skill > _players[static_cast<size_t>(b)].skill;
    });
    if (roster.size() > 12) roster.resize(12);
    return roster;
}

// ---- games

void SampleLeague::PlayGame(GameRecord& game, uint64_t salt) {
    // The salt gives a game its own stream. Callers pass the game id, so a result depends on the
    // seed, the id and the two rotations, but not on which games were played before it.
    Rng rng(_seed ^ (salt * 0x9e3779b97f4a7c15ull), "game");
    game.lines.clear();
    int score[2] = {0, 0};
    // Where each side's lines begin in `game.lines`: 0 for home, and the size of the home rotation
    // for away. The tie-break below needs it.
    std::vector<size_t> firstLine(2);
    for (int side = 0; side < 2; ++side) {
        const int team = side == 0 ? game.home : game.away;
        const std::vector<int> rotation = Rotation(team);
        double weightSum = 0;
        std::vector<double> weights;
        for (size_t k = 0; k < rotation.size(); ++k) {
            const double s = _players[static_cast<size_t>(rotation[k])].skill;
            // A player's share of the minutes: skill squared, more than doubled for the top five,
            // with a random factor from 0.8 up to 1.2. All weights must be known before the first
            // stat line, because minutes are divided by their sum.
            weights.push_back(s * s * (k < 5 ? 2.2 : 1.0) * (0.8 + 0.4 * rng.Unit()));
            weightSum += weights.back();
        }
        firstLine[static_cast<size_t>(side)] = game.lines.size();
        for (size_t k = 0; k < rotation.size(); ++k) {
            const PlayerRecord& p = _players[static_cast<size_t>(rotation[k])];
            // The home side plays with slightly raised skill, capped at 1.0; the stored skill is
            // not changed.
            const double skill = std::min(1.0, p.skill + (side == 0 ? 0.03 : 0.0));
            StatLine l;
            l.games = 1;
            // A player with an eighth of the weight gets 30 of the 240 minutes. Rounding and the
            // clamp to 1..42 mean that a team's minutes need not add up to exactly 240.
            l.minutes = std::clamp(static_cast<int>(std::lround(240.0 * weights[k] / weightSum)), 1, 42);
            const double m = l.minutes;
            const bool big = p.position.find("Center") != std::string::npos;
            const bool guard = p.position.find("Guard") != std::string::npos;
            // Attempts grow with minutes and skill. For 30 minutes, skill 0.5 and a draw of 0.5
            // this is 30 * 0.22 * 1.0 = 6.6, so 7 attempts, and each then goes in with a chance of
            // 0.48.
            l.attempted2 = static_cast<int>(std::lround(m * (0.14 + 0.16 * skill) * (0.7 + 0.6 * rng.Unit())));
            l.made2 = Binomial(rng, l.attempted2, 0.40 + 0.16 * skill);
            l.attempted3 = static_cast<int>(std::lround(m * (big ? 0.03 : 0.13) * (0.5 + rng.Unit())));
            l.made3 = Binomial(rng, l.attempted3, 0.26 + 0.14 * skill);
            l.attemptedFree = static_cast<int>(std::lround(m * 0.09 * (0.3 + 1.4 * rng.Unit())));
            l.madeFree = Binomial(rng, l.attemptedFree, 0.62 + 0.25 * skill);
            // The number of trials is cut down, not rounded: 30 minutes give 3.6 and so 3 chances
            // of an offensive rebound, while 8 minutes give 0.96 and so none.
            l.offRebounds = Binomial(rng, static_cast<int>(m * 0.12), big ? 0.55 : 0.25);
            l.defRebounds = Binomial(rng, static_cast<int>(m * 0.3), big ? 0.6 : 0.35);
            l.assists = Binomial(rng, static_cast<int>(m * 0.3), guard ? 0.45 : 0.18);
            l.steals = Binomial(rng, static_cast<int>(m * 0.1), 0.3 + 0.2 * skill);
            l.blocks = Binomial(rng, static_cast<int>(m * 0.08), big ? 0.45 : 0.1);
            l.turnovers = Binomial(rng, static_cast<int>(m * 0.1), 0.35);
            l.fouls = std::min(6, Binomial(rng, static_cast<int>(m * 0.15), 0.45));
            // Points are worked out from the shots, so the box line adds up. Code that changes a
            // line afterwards has to change shots, points and team score together.
            l.points = 2 * l.made2 + 3 * l.made3 + l.madeFree;
            score[side] += l.points;
            game.lines.push_back({rotation[k], l});
        }
    }
    // Overtime, decided by one more basket.
    if (score[0] == score[1]) {
        const int side = rng.Chance(0.55) ? 0 : 1;
        // One of the side's first five lines gets the basket, so a rotation needs at least five
        // players. After this no game is level, and the code that picks winners relies on that by
        // comparing with a plain `>`.
        BoxLine& line = game.lines[firstLine[static_cast<size_t>(side)] + static_cast<size_t>(rng.Range(0, 4))];
        line.line.made2 += 1;
        line.line.attempted2 += 1;
        line.line.points += 2;
        score[side] += 2;
    }
    game.homeScore = score[0];
    game.awayScore = score[1];
    game.played = true;
}

void SampleLeague::MakeRegularSeason() {
    // A double round robin by the circle method: team 0 stays in place while the others rotate
    // around it, and position k meets position n - 1 - k. Twelve teams give 11 rounds of 6 games
    // per half, 132 games in all and 22 for each team.
    const int n = static_cast<int>(_teams.size());
    std::vector<std::pair<int, int>> pairings;  // home, away
    std::vector<int> ring(static_cast<size_t>(n));
    std::iota(ring.begin(), ring.end(), 0);
    for (int half = 0; half < 2; ++half) {
        std::iota(ring.begin(), ring.end(), 0);
        for (int round = 0; round < n - 1; ++round) {
            for (int k = 0; k < n / 2; ++k) {
                int a = ring[static_cast<size_t>(k)], b = ring[static_cast<size_t>(n - 1 - k)];
                // The parity spreads home games, and including `half` flips it for the second
                // pass, so each pair meets once at either home. In round 0 with k = 0, team 0
                // hosts team 11 in the first half and visits it in the second.
                if ((round + k + half) % 2 == 1) std::swap(a, b);
                pairings.emplace_back(a, b);
            }
            // Moves the last entry to position 1 and leaves position 0 alone: 0, 1, 2, ..., 11
            // becomes 0, 11, 1, ..., 10.
            std::rotate(ring.begin() + 1, ring.end() - 1, ring.end());
        }
    }
    Rng rng(_seed, "schedule");
    CalendarDate day{2025, 10, 19};
    size_t next = 0;
    // Walks the calendar until the pairings are used up, two to a game day, so 132 games take 66
    // game days. The playoff dates are fixed separately in MakePlayoffs, and a longer schedule
    // could run into them.
    while (next < pairings.size()) {
        const int wd = day.Weekday();
        const bool holiday = (day.month == 12 && day.day >= 24) || (day.month == 1 && day.day == 1);
        if ((wd == 0 || wd == 3 || wd == 5) && !holiday) {
            const std::string venue = rng.Pick(kVenues);
            for (int slot = 0; slot < 2 && next < pairings.size(); ++slot, ++next) {
                GameRecord g;
                // Numbered from the count so far, 20001 to 20132 for twelve teams. Playoff ids add
                // the same running count to 30000, so the first one is 30133.
                g.id = 20000 + static_cast<int>(_games.size()) + 1;
                g.phase = GamePhase::Regular;
                g.date = day;
                g.time = slot == 0 ? "4:30 PM" : "7:30 PM";
                g.venue = venue;
                g.home = pairings[next].first;
                g.away = pairings[next].second;
                // A game dated today stays unplayed, with no box lines.
                if (g.date.DayNumber() < _today.DayNumber()) PlayGame(g, static_cast<uint64_t>(g.id));
                _games.push_back(std::move(g));
            }
        }
        day = day.AddDays(1);
    }
}

// ---- playoffs

void SampleLeague::MakePlayoffs() {
    // Seeds from the regular-season table: position 1 .. 8.
    std::vector<int> seed;
    // The position in `seed` is the rank, 0 being the best. The bracket below reads the first
    // eight entries, so the table must have at least that many.
    for (const StandingRecord& s : _standings) seed.push_back(s.team);
    auto rankOf = [&](int team) {
        return static_cast<int>(std::find(seed.begin(), seed.end(), team) - seed.begin());
    };
    Rng rng(_seed, "playoffs");

    // `dayOffsets` and `higherHosts` are indexed by game number and need `bestOf` entries each.
    struct Plan {
        GamePhase round;
        int bestOf;
        CalendarDate start;
        std::vector<int> dayOffsets;  // per game number
        std::vector<bool> higherHosts;
    };
    // The dates are chosen around `_today`, May 7. The first two rounds end in April. The finals
    // play games 1 to 4 on April 29, May 1, May 3 and May 6, which leaves game 5, on May 8, as the
    // next one.
    const Plan plans[] = {
        {GamePhase::Quarterfinals, 3, {2026, 4, 1}, {0, 3, 6}, {true, false, true}},
        {GamePhase::Semifinals, 5, {2026, 4, 12}, {0, 2, 4, 6, 8}, {true, true, false, false, true}},
        {GamePhase::Finals, 7, {2026, 4, 29}, {0, 2, 4, 7, 9, 11, 14}, {true, true, false, false, true, false, true}},
    };

    // Ranks 1-8, 4-5, 2-7 and 3-6. Neighbouring winners meet in the next round, so this order
    // keeps ranks 1 and 2 apart until the finals.
    std::vector<std::pair<int, int>> matchups = {
        {seed[0], seed[7]}, {seed[3], seed[4]}, {seed[1], seed[6]}, {seed[2], seed[5]}};
    for (const Plan& plan : plans) {
        std::vector<int> winners;
        for (size_t s = 0; s < matchups.size(); ++s) {
            SeriesRecord series;
            series.round = plan.round;
            // In a series, `home` is the better ranked team, whoever hosts a given game;
            // `higherHosts` decides that game by game.
            series.home = rankOf(matchups[s].first) < rankOf(matchups[s].second) ? matchups[s].first : matchups[s].second;
            series.away = series.home == matchups[s].first ? matchups[s].second : matchups[s].first;
            const int needed = plan.bestOf / 2 + 1;
            bool nextKnown = false;
            for (int g = 0; g < plan.bestOf; ++g) {
                // Checked before a game is created, so games that a decided series no longer needs
                // don't enter the schedule. An unplayed game changes no win count, so an open
                // series lists its remaining dates up to `bestOf`.
                if (series.homeWins == needed || series.awayWins == needed) break;
                GameRecord game;
                game.id = 30000 + static_cast<int>(_games.size()) + 1;
                game.phase = plan.round;
                // Quarterfinal pairs share a day two at a time.
                const int pairDay = plan.round == GamePhase::Quarterfinals ? static_cast<int>(s / 2) : 0;
                game.date = plan.start.AddDays(plan.dayOffsets[static_cast<size_t>(g)] + pairDay);
                game.time = (s % 2 == 0 && matchups.size() > 1) ? "4:30 PM" : "7:30 PM";
                game.venue = rng.Pick(kVenues);
                const bool higher = plan.higherHosts[static_cast<size_t>(g)];
                game.home = higher ? series.home : series.away;
                game.away = higher ? series.away : series.home;
                if (game.date.DayNumber() < _today.DayNumber()) {
                    PlayGame(game, static_cast<uint64_t>(game.id));
                    // Counts the wins before this game. After a 3-0 start, game 4 would end the
                    // finals, so it is turned over to the trailing team below; with four games
                    // played by `_today`, the series stands at 3-1 or 2-2.
                    const int leaderWins = std::max(series.homeWins, series.awayWins);
                    // The finals are still going on "today": nobody may sweep them before it.
                    if (plan.round == GamePhase::Finals && leaderWins == needed - 1) {
                        const int trailing = series.homeWins < series.awayWins ? series.home : series.away;
                        const bool trailingIsHome = game.home == trailing;
                        size_t pick = 0;
                        while ((trailingIsHome ? game.homeScore <= game.awayScore : game.awayScore <= game.homeScore)) {
                            // The added baskets go round the first five lines of the trailing
                            // side. Starting the away side at half the lines holds only while both
                            // rotations have the same size. Line and score change together, so the
                            // box score still adds up.
                            BoxLine& line = game.lines[(trailingIsHome ? 0 : game.lines.size() / 2) + pick % 5];
                            line.line.made2 += 1;
                            line.line.attempted2 += 1;
                            line.line.points += 2;
                            (trailingIsHome ? game.homeScore : game.awayScore) += 2;
                            ++pick;
                        }
                    }
                    const int winner = game.homeScore > game.awayScore ? game.home : game.away;
                    (winner == series.home ? series.homeWins : series.awayWins) += 1;
                } else if (!nextKnown) {
                    // Only the first unplayed game is named in the status; the text is joined to
                    // the state of the series further down.
                    nextKnown = true;
                    series.status = "GAME " + std::to_string(g + 1) + ": " + game.date.Short() + ", " + game.time;
                }
                _games.push_back(std::move(game));
            }
            const std::string& homeCode = _teams[static_cast<size_t>(series.home)].code;
            const std::string& awayCode = _teams[static_cast<size_t>(series.away)].code;
            const std::string score = std::to_string(std::max(series.homeWins, series.awayWins)) + "-" +
                                      std::to_string(std::min(series.homeWins, series.awayWins));
            if (series.homeWins == needed || series.awayWins == needed) {
                series.status = (series.homeWins == needed ? homeCode : awayCode) + " WINS SERIES " + score;
                // Only a decided series passes on a winner. The finals leave at most one, so no
                // further pair forms and the loop ends.
                winners.push_back(series.homeWins == needed ? series.home : series.away);
            } else {
                const std::string lead = series.homeWins == series.awayWins
                                             ? "SERIES TIED " + score
                                             : (series.homeWins > series.awayWins ? homeCode : awayCode) +
                                                   " LEADS SERIES " + score;
                // At this point `status` holds the next game, so an open series reads like "MNL
                // LEADS SERIES 3-1 | GAME 5: ..., 7:30 PM".
                series.status = lead + " | " + series.status;
            }
            _series.push_back(series);
        }
        matchups.clear();
        for (size_t w = 0; w + 1 < winners.size(); w += 2) matchups.emplace_back(winners[w], winners[w + 1]);
        if (matchups.empty()) break;
    }

    // Series were laid out one after another; the schedule reads by day and time.
    std::stable_sort(_games.begin(), _games.end(), [](const GameRecord& a, const GameRecord& b) {
        if (a.date.DayNumber() != b.date.DayNumber()) return a.date.DayNumber() < b.date.DayNumber();
        // Times are compared as text, which works because the schedule uses only "4:30 PM" and
        // "7:30 PM"; "10:00 AM" and "9:00 AM" would sort the wrong way round. NextGame and
        // MakeMedia depend on this order, and from here on a game's index no longer follows its
        // id.
        return a.time < b.time;
    });
    // All games of a day share the day's venue.
    for (size_t k = 1; k < _games.size(); ++k)
        if (_games[k].date == _games[k - 1].date) _games[k].venue = _games[k - 1].venue;

    // Totals are added up only now, after the finals' box lines have had their last changes. This
    // must run once, since a second pass would double them. Unplayed games have no lines and add
    // nothing.
    for (const GameRecord& g : _games)
        for (const BoxLine& l : g.lines)
            (g.phase == GamePhase::Regular ? _players[static_cast<size_t>(l.player)].regular
                                           : _players[static_cast<size_t>(l.player)].playoffs)
                .Add(l.line);
}

// ---- standings

void SampleLeague::MakeStandings() {
    std::vector<StandingRecord> table(_teams.size());
    std::vector<std::string> results(_teams.size());
    for (size_t t = 0; t < _teams.size(); ++t) table[t].team = static_cast<int>(t);
    for (const GameRecord& g : _games) {
        // The schedule is still in date order here, so each team's result string grows from oldest
        // to newest, as the last five and the streak below need.
        if (!g.played || g.phase != GamePhase::Regular) continue;
        const bool homeWon = g.homeScore > g.awayScore;
        StandingRecord& h = table[static_cast<size_t>(g.home)];
        StandingRecord& a = table[static_cast<size_t>(g.away)];
        (homeWon ? h.won : h.lost) += 1;
        (homeWon ? a.lost : a.won) += 1;
        h.pointsFor += g.homeScore;
        h.pointsAgainst += g.awayScore;
        a.pointsFor += g.awayScore;
        a.pointsAgainst += g.homeScore;
        results[static_cast<size_t>(g.home)] += homeWon ? 'W' : 'L';
        results[static_cast<size_t>(g.away)] += homeWon ? 'L' : 'W';
    }
    for (size_t t = 0; t < table.size(); ++t) {
        const std::string& r = results[t];
        table[t].last5 = r.size() > 5 ? r.substr(r.size() - 5) : r;
        int streak = 0;
        // Counts back from the end while the result stays the same. "LWW" gives 2 and "WLL" gives
        // -2; wins are positive, losses negative, and no games give 0.
        for (size_t k = r.size(); k > 0 && r[k - 1] == r.back(); --k) ++streak;
        table[t].streak = r.empty() ? 0 : (r.back() == 'W' ? streak : -streak);
    }
    std::stable_sort(table.begin(), table.end(), [&](const StandingRecord& a, const StandingRecord& b) {
        // Winning percentage first, then point difference, then team code. The codes are all
        // different, so no two teams tie and the playoff seeds are fully determined. After the
        // sort, an index into the table is a rank and no longer a team.
        if (a.Percentage() != b.Percentage()) return a.Percentage() > b.Percentage();
        const int da = a.pointsFor - a.pointsAgainst, db = b.pointsFor - b.pointsAgainst;
        if (da != db) return da > db;
        return _teams[static_cast<size_t>(a.team)].code < _teams[static_cast<size_t>(b.team)].code;
    });
    for (size_t k = 0; k < table.size(); ++k) table[k].position = static_cast<int>(k) + 1;
    _standings = std::move(table);
}

void SampleLeague::MakePastSeasons() {
    // Past seasons are variations of the current regular season; playoff totals don't enter them.
    Rng rng(_seed, "past");
    for (PlayerRecord& p : _players) {
        for (int s = 0; s < p.pastSeasons; ++s) {
            const StatLine& base = p.regular;
            const double per = base.games > 0 ? 1.0 / base.games : 0.0;
            const int games = rng.Range(14, 22);
            const double f = 0.7 + 0.4 * rng.Unit();
            auto scale = [&](int total, double fallbackPerGame) {
                // Per-game rate times games times the season's form `f`, which is drawn once so
                // that all stats rise or fall together. A total of 100 in 20 games is 5 a game; 18
                // games at 0.9 make 81. Players outside the rotation have no games, so a fallback
                // rate weighted by skill replaces the average and nothing is divided by zero.
                const double perGame = base.games > 0 ? total * per : fallbackPerGame * p.skill;
                return static_cast<int>(std::lround(perGame * games * f));
            };
            StatLine l;
            l.games = games;
            l.minutes = scale(base.minutes, 18);
            l.attempted2 = scale(base.attempted2, 6);
            l.made2 = std::min(l.attempted2, scale(base.made2, 3));
            l.attempted3 = scale(base.attempted3, 2);
            l.made3 = std::min(l.attempted3, scale(base.made3, 0.7));
            l.attemptedFree = scale(base.attemptedFree, 2);
            l.madeFree = std::min(l.attemptedFree, scale(base.madeFree, 1.4));
            l.offRebounds = scale(base.offRebounds, 1);
            l.defRebounds = scale(base.defRebounds, 2.5);
            l.assists = scale(base.assists, 2);
            l.steals = scale(base.steals, 0.6);
            l.blocks = scale(base.blocks, 0.4);
            l.turnovers = scale(base.turnovers, 1.2);
            l.fouls = scale(base.fouls, 1.8);
            // Taken from the rounded shots instead of scaling the old points, which might not
            // match them.
            l.points = 2 * l.made2 + 3 * l.made3 + l.madeFree;
            p.past.push_back(l);
        }
        const TeamRecord& team = _teams[static_cast<size_t>(p.team)];
        // The count in the bio includes the current season, hence the plus one. A school recorded
        // as "null" gets no college sentence.
        p.bio = FullName(p) + " is a " + p.position + " for the " + team.name + ". " +
                (p.pastSeasons == 0 ? std::string("He is in his first season in the league.")
                                    : "He has played " + std::to_string(p.pastSeasons + 1) +
                                          " seasons in the league.") +
                (p.school == "null" ? std::string() : " He played college ball at " + p.school + ".");
    }
}

// ---- text content

void SampleLeague::MakeTransactions() {
    Rng rng(_seed, "transactions");
    const int count = _sizes.transactions;
    const int firstDay = CalendarDate{2025, 9, 1}.DayNumber();
    // The span is 248 days. The first transaction is dated yesterday and later ones step back
    // evenly; because k stays below `count`, none falls before September 1.
    const int span = _today.DayNumber() - firstDay;
    for (int k = 0; k < count; ++k) {
        TransactionRecord t;
        // Newest first, as the league publishes them.
        t.date = CalendarDate::FromDayNumber(_today.DayNumber() - 1 - (span * k) / std::max(1, count));
        const PlayerRecord& p = _players[static_cast<size_t>(rng.Range(0, static_cast<int>(_players.size()) - 1))];
        const TeamRecord& team = _teams[static_cast<size_t>(p.team)];
        // Adding 1 to 11 modulo 12 can't land on the player's own team: team 10 plus 5 gives 3.
        // Only the text reports a trade; the rosters stay as they are.
        const TeamRecord& other = _teams[static_cast<size_t>((p.team + rng.Range(1, 11)) % 12)];
        t.team = p.team;
        switch (rng.Range(0, 5)) {
            case 0: t.content = "The " + team.name + " signed " + p.position + " " + FullName(p) + " to a two-year contract."; break;
            case 1: t.content = "The " + team.name + " placed " + FullName(p) + " on the injured list (left ankle sprain)."; break;
            case 2: t.content = "The " + team.name + " activated " + FullName(p) + " from the injured list."; break;
            case 3:
                t.content = "The " + team.name + " traded " + FullName(p) + " to the " + other.name +
                            " for a 2026 second-round pick. The trade was approved by the league office after a review of both teams' salary caps, and both players are expected to report within 48 hours.";
                break;
            case 4: t.content = "The " + team.name + " waived " + FullName(p) + "."; break;
            default:
                // -1 means that the entry belongs to the league and not to a team, so it must not
                // be used as an index.
                t.team = -1;
                t.content = "The league fined " + FullName(p) + " of the " + team.name + " for a flagrant foul.";
        }
        _transactions.push_back(std::move(t));
    }
}

void SampleLeague::MakeArticles() {
    // These pointers lead into `_games`, which must not be resized or sorted while they are in
    // use.
    std::vector<const GameRecord*> played;
    for (const GameRecord& g : _games)
        if (g.played) played.push_back(&g);
    std::sort(played.begin(), played.end(), [](const GameRecord* a, const GameRecord* b) {
        // Newest first. The ids differ, so games on the same day have a fixed order and a plain
        // sort is enough for repeatable output.
        return a->date.DayNumber() != b->date.DayNumber() ? a->date.DayNumber() > b->date.DayNumber() : a->id > b->id;
    });

    Rng rng(_seed, "news");
    for (int k = 0; k < _sizes.news; ++k) {
        // With more articles than played games the list starts over, so a scaled league has
        // several articles about one game. At least one game must have been played.
        const GameRecord& g = *played[static_cast<size_t>(k) % played.size()];
        const bool homeWon = g.homeScore > g.awayScore;
        const TeamRecord& w = _teams[static_cast<size_t>(homeWon ? g.home : g.away)];
        const TeamRecord& l = _teams[static_cast<size_t>(homeWon ? g.away : g.home)];
        const int ws = std::max(g.homeScore, g.awayScore), ls = std::min(g.homeScore, g.awayScore);
        // The winning team's top scorer. The strict comparison keeps the earlier line when points
        // are equal, and the winner's lines guarantee that `top` is set.
        const BoxLine* top = nullptr;
        for (const BoxLine& b : g.lines)
            if (_players[static_cast<size_t>(b.player)].team == (homeWon ? g.home : g.away) &&
                (!top || b.line.points > top->line.points))
                top = &b;
        const PlayerRecord& star = _players[static_cast<size_t>(top->player)];
        ArticleRecord a;
        a.id = k + 1;
        a.date = g.date.AddDays(1);
        if (a.date.DayNumber() > _today.DayNumber()) a.date = _today;
        const std::string score = std::to_string(ws) + "-" + std::to_string(ls);
        // Six title forms in turn. Some contain quotes, a line break or letters outside ASCII, so
        // whatever writes titles out has to handle these.
        switch (k % 6) {
            case 0: a.title = w.nickname + " beat " + l.nickname + " " + score + " at " + g.venue; break;
            case 1: a.title = FullName(star) + " scores " + std::to_string(top->line.points) + " as " + w.nickname + " win"; break;
            case 2: a.title = "Coach " + w.headCoach + ": \"We stayed together\""; break;
            case 3: a.title = std::string(PhaseName(g.phase)) + " recap:\n" + w.name + " vs " + l.name; break;
            case 4: a.title = l.nickname + " fall short against " + w.city + "'s \"" + w.nickname + "\""; break;
            default: a.title = "Núñez, Müller and Đorđević among the week's best"; break;
        }
        a.shortDescription = w.name + " defeated the " + l.name + " " + score + ".";
        a.content = "The " + w.name + " defeated the " + l.name + ", " + score + ", on " + g.date.Long() + " at " +
                    g.venue + ".\n\n" + FullName(star) + " led the way with " + std::to_string(top->line.points) +
                    " points, " + std::to_string(top->line.Rebounds()) + " rebounds and " +
                    std::to_string(top->line.assists) + " assists.\n\n\"" +
                    (rng.Chance(0.5) ? "We trusted each other down the stretch." : "Defense won us this one.") +
                    "\" said head coach " + w.headCoach + ".";
        _news.push_back(std::move(a));
    }

    const char* const features[] = {"Inside the film room", "The road to the Finals", "Rookie diaries",
                                    "Numbers that matter", "Five questions", "The long view"};
    for (int k = 0; k < _sizes.baseline; ++k) {
        const TeamRecord& t = _teams[static_cast<size_t>(k % 12)];
        ArticleRecord a;
        // Ids start at 1 again in the news, baseline, event and notification lists, so an id
        // identifies an article only within its list.
        a.id = k + 1;
        a.date = _today.AddDays(-2 * k);
        // Six features and twelve teams repeat together: article 13 has the title of article 1 and
        // is dated 24 days earlier.
        a.title = std::string(features[k % 6]) + ": the " + t.name;
        a.shortDescription = "A closer look at the " + t.nickname + " this season.";
        a.content = "Baseline takes a closer look at the " + t.name + ".\n\nHead coach " + t.headCoach +
                    " has built his team around defense, and the numbers show it.";
        _baseline.push_back(std::move(a));
    }

    for (int k = 0; k < _sizes.events; ++k) {
        const TeamRecord& t = _teams[static_cast<size_t>(k % 12)];
        ArticleRecord a;
        a.id = k + 1;
        a.date = _today.AddDays(-3 * k);
        a.title = k % 3 == 0 ? "Fan Day with the " + t.name : (k % 3 == 1 ? t.nickname + " jersey raffle" : "Finals watch party at " + std::string(kVenues[k % 4]));
        // Built from the title, which therefore has to be set first.
        a.content = "Join us for " + a.title + ".\nGates open at 3:00 PM. Bring your Velto app for the raffle.";
        a.shortDescription = k % 4 == 3 ? "blank" : "";  // marks events without a web page
        _events.push_back(std::move(a));
    }

    for (int k = 0; k < _sizes.notifications; ++k) {
        ArticleRecord a;
        a.id = k + 1;
        // Notices go back one day at a time, while the schedule text looks forward by the same k:
        // the one dated yesterday, k = 1, names tomorrow's date.
        a.date = _today.AddDays(-k);
        a.title = k % 2 == 0 ? "Finals tickets on sale" : "Schedule update";
        a.content = k % 2 == 0 ? "Tickets for the Finals are on sale at every Velto Arena box office."
                               : "The game on " + _today.AddDays(k).Long() + " starts at 7:30 PM.";
        _notifications.push_back(std::move(a));
    }
}

void SampleLeague::MakeMedia() {
    // Only the photo counts draw from this stream.
    Rng rng(_seed, "media");
    std::vector<const GameRecord*> played;
    for (const GameRecord& g : _games)
        if (g.played) played.push_back(&g);
    for (int k = 0; k < _sizes.albums; ++k) {
        // The played games are in schedule order here, so counting from the end gives the newest
        // first. The modulo starts again at the newest game when there are more albums than games.
        const GameRecord& g = *played[played.size() - 1 - static_cast<size_t>(k) % played.size()];
        AlbumRecord a;
        a.id = 500 + k + 1;
        a.title = std::string(PhaseName(g.phase)) + ": " + _teams[static_cast<size_t>(g.home)].nickname + " vs " +
                  _teams[static_cast<size_t>(g.away)].nickname;
        a.created = g.date;
        // One single-photo album keeps the singular label in use.
        a.photoCount = k == 3 ? 1 : std::max(2, _sizes.photosPerAlbum - rng.Range(0, 4));
        _albums.push_back(std::move(a));
    }
    for (int k = 0; k < _sizes.videos; ++k) {
        const GameRecord& g = *played[played.size() - 1 - static_cast<size_t>(k) % played.size()];
        VideoRecord v;
        v.id = 700 + k + 1;
        v.title = "Highlights: " + _teams[static_cast<size_t>(g.home)].name + " vs " +
                  _teams[static_cast<size_t>(g.away)].name;
        v.posted = g.date;
        _videos.push_back(std::move(v));
    }
}

// ---- queries

int SampleLeague::TeamIndexById(int id) const {
    // Looks for the small `id` from 1 up, not for `teamId` or `competitorId`. Callers must check
    // for -1 before using the result as an index.
    for (size_t k = 0; k < _teams.size(); ++k)
        if (_teams[k].id == id) return static_cast<int>(k);
    return -1;
}

int SampleLeague::PlayerIndexById(int personId) const {
    // Undoes the numbering from MakePlayers: 1001 gives index 0. Ids below that turn negative and,
    // like those past the last player, give -1.
    const int k = personId - 1001;
    return k >= 0 && k < static_cast<int>(_players.size()) ? k : -1;
}

int SampleLeague::NextGame() const {
    // The first unplayed game in the list is also the earliest, thanks to the sort in
    // MakePlayoffs.
    for (size_t k = 0; k < _games.size(); ++k)
        if (!_games[k].played) return static_cast<int>(k);
    return -1;
}

CalendarDate SampleLeague::LastGameDay() const {
    // This starting value is what the caller gets when no game has been played.
    CalendarDate last{};
    for (const GameRecord& g : _games)
        if (g.played && g.date.DayNumber() > last.DayNumber()) last = g.date;
    return last;
}

std::vector<StatLine> SampleLeague::PeriodLines(const CalendarDate& from, const CalendarDate& to) const {
    // One entry per player index, so players without a game in the period still have a place. Both
    // end days count, regular and playoff games are added together, and a `from` later than `to`
    // matches no game.
    std::vector<StatLine> lines(_players.size());
    for (const GameRecord& g : _games) {
        if (!g.played || g.date.DayNumber() < from.DayNumber() || g.date.DayNumber() > to.DayNumber()) continue;
        for (const BoxLine& b : g.lines) lines[static_cast<size_t>(b.player)].Add(b.line);
    }
    return lines;
}

}  // namespace velto::devserver

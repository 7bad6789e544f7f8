/*
 * Fetches the league documents that the server generates and checks that they agree with one
 * another, by working out from one document what another one states. The results give the
 * standings, the standings give the playoff field, and the player list is compared with rosters,
 * profiles and leaders. All tests share one server, started once for the suite, and only read from
 * it, so they do not depend on their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tests/unit/devserver/DevServerFixture.h"
#include "tests/unit/devserver/JsonShape.h"

namespace velto::devserver::testing {
namespace {

// The server pointer is static because suite set-up and tear-down run outside any single test
// object. Each test checks Started first, since a failed start in the set-up would otherwise show
// up as a string of confusing mismatches.
class DevServerLeague : public ::testing::Test {
protected:
    static void SetUpTestSuite() { _server = new ServerUnderTest(); }
    static void TearDownTestSuite() {
        delete _server;
        _server = nullptr;
    }
    static ServerUnderTest* _server;

    static std::string Month(int m) {
        // Two digits and the closing zero fill the three characters, so 3 becomes "03" and 12
        // stays "12".
        char mm[3];
        std::snprintf(mm, sizeof mm, "%02d", m);
        return mm;
    }
};
ServerUnderTest* DevServerLeague::_server = nullptr;

// One team's tally, built from the schedule. The letters in results are in order of play, oldest
// first, which the last-five and streak checks depend on.
struct Record {
    int won = 0, lost = 0;
    std::string results;
};

TEST_F(DevServerLeague, StandingsAgreeWithTheRegularSeasonResults) {
    ASSERT_TRUE(_server->Started());
    // The regular season runs from October to March; playoffs follow in April and May.
    std::map<std::string, Record> fromSchedule;
    int upcoming = 0;
    // The months follow the season, not the calendar. Starting with January would put the autumn
    // games at the end of results and spoil the last five and the streak.
    for (int m : {10, 11, 12, 1, 2, 3, 4, 5}) {
        Doc schedule(_server->Get("/scripts/post_schedules.php?month=" + Month(m)));
        ASSERT_TRUE(schedule.Ok());
        simdjson::dom::object byDate;
        ASSERT_FALSE(schedule.Root()["Date"].get_object().get(byDate));
        for (auto day : byDate) {
            simdjson::dom::array games;
            // The games of a day are an array inside an array: the first element of "Location" is
            // itself the list.
            ASSERT_FALSE(day.value["Location"].at(0).get_array().get(games));
            for (auto g : games) {
                const int64_t h = Int(g, "homeScore"), a = Int(g, "awayScore");
                // A score of 0-0 marks a game not yet played. Missing scores do not slip through
                // here, because Int gives both the same nonzero marker and the tie check below
                // then fails.
                if (h == 0 && a == 0) {
                    ++upcoming;
                    continue;
                }
                EXPECT_NE(h, a) << "no game ends in a tie";
                // Playoff games are still checked for ties but must not count towards the
                // standings.
                if (m == 4 || m == 5) continue;
                const bool homeWon = h > a;
                // Both references stay valid although the second lookup may insert a team, because
                // a std::map does not move its entries.
                Record& home = fromSchedule[Str(g, "homeCode")];
                Record& away = fromSchedule[Str(g, "awayCode")];
                (homeWon ? home.won : home.lost)++;
                (homeWon ? away.lost : away.won)++;
                home.results += homeWon ? 'W' : 'L';
                away.results += homeWon ? 'L' : 'W';
            }
        }
    }
    EXPECT_GT(upcoming, 0) << "the season has games still to play";

    Doc standings(_server->Get("/scripts/post_standings.php"));
    ASSERT_TRUE(standings.Ok());
    // Starts above any possible percentage, so the first row always passes the ordering check.
    double previous = 101;
    int position = 0;
    for (auto e : standings.List("Standings")) {
        const std::string code = Str(e, "teamCode");
        SCOPED_TRACE(code);
        const Record& r = fromSchedule[code];
        EXPECT_EQ(Int(e, "won"), r.won);
        EXPECT_EQ(Int(e, "lost"), r.lost);
        EXPECT_EQ(Int(e, "position"), ++position);
        const double pct = Num(e, "standings");
        // The tolerance leaves room for a percentage rounded to two decimals: 2 wins in 3 games is
        // 66.6667, and 66.67 is about 0.003 away.
        EXPECT_NEAR(pct, 100.0 * r.won / (r.won + r.lost), 0.006);
        EXPECT_LE(pct, previous) << "the table is ordered by winning percentage";
        previous = pct;
        // Needs at least five played games per team; with fewer, the subtraction wraps round and
        // substr throws. "WWLWLLW" gives "LWLLW".
        EXPECT_EQ(Str(e, "last5"), r.results.substr(r.results.size() - 5));
        int streak = 0;
        // Counts back from the latest game until the letter changes. "WLLL" gives 3, which the
        // table must show as -3, while "LWW" gives 2.
        for (auto it = r.results.rbegin(); it != r.results.rend() && *it == r.results.back(); ++it) ++streak;
        EXPECT_EQ(Int(e, "streak"), r.results.back() == 'W' ? streak : -streak);
    }
    EXPECT_EQ(position, 12);
}

TEST_F(DevServerLeague, BracketFollowsTheTableAndTheSeriesWinners) {
    ASSERT_TRUE(_server->Started());
    Doc standings(_server->Get("/scripts/post_standings.php"));
    std::vector<std::string> seeds;
    for (auto e : standings.List("Standings")) seeds.push_back(Str(e, "teamCode"));
    ASSERT_EQ(seeds.size(), 12u);

    // Adds both teams of each pairing to the set and returns those that have reached the needed
    // number of wins. The scores in this document are games won in a series, so with 2 needed, 2-1
    // yields a winner and 1-1 yields none. The checks inside are EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    auto winners = [&](const char* round, int needed, std::set<std::string>& teams) {
        Doc doc(_server->Get(std::string("/scripts/post_playoffs.php?round=") + round));
        simdjson::dom::array games;
        EXPECT_FALSE(doc.Root().get_array().get(games));
        std::vector<std::string> out;
        for (auto g : games) {
            teams.insert(Str(g, "homeCode"));
            teams.insert(Str(g, "awayCode"));
            const int64_t h = Int(g, "homeScore"), a = Int(g, "awayScore");
            EXPECT_LE(std::max(h, a), needed);
            if (h == needed) out.push_back(Str(g, "homeCode"));
            if (a == needed) out.push_back(Str(g, "awayCode"));
            if (h == needed || a == needed) {
                EXPECT_NE(Str(g, "status").find("WINS SERIES"), std::string::npos);
            }
        }
        return out;
    };
    std::set<std::string> quarter, semi, final;
    // The wins needed rise from round to round: 2, 3, then 4. Each result is compared below with
    // the teams of the following round.
    const auto quarterWinners = winners("Quarterfinals", 2, quarter);
    const auto semiWinners = winners("Semifinals", 3, semi);
    const auto finalWinners = winners("Finals", 4, final);
    EXPECT_EQ(quarter, std::set<std::string>(seeds.begin(), seeds.begin() + 8)) << "the top eight play";
    // Comparing sets ignores the order of the pairings. A quarterfinal without a winner, or a
    // semifinalist that did not win one, makes the two sides differ.
    EXPECT_EQ(semi, std::set<std::string>(quarterWinners.begin(), quarterWinners.end()));
    EXPECT_EQ(final, std::set<std::string>(semiWinners.begin(), semiWinners.end()));
    EXPECT_EQ(quarter.size(), 8u);
    EXPECT_EQ(final.size(), 2u);
    EXPECT_TRUE(finalWinners.empty()) << "the finals are still being played";
}

TEST_F(DevServerLeague, EveryTeamCodeInTheDocumentsHasALogo) {
    ASSERT_TRUE(_server->Started());
    Doc logos(_server->Get("/scripts/post_team_logos.php"));
    std::set<std::string> withLogo;
    for (auto e : logos.List("Logos")) withLogo.insert(Str(e, "teamCode"));
    ASSERT_EQ(withLogo.size(), 12u);

    std::set<std::string> used;
    // Without a list name the document's root is itself the array. An ASSERT in here leaves just
    // the lambda, not the test, but the failure is still recorded. A missing code enters the set
    // as "<missing>", which has no logo and so fails below.
    auto collect = [&](const std::string& target, const char* list, std::initializer_list<const char*> keys) {
        Doc doc(_server->Get(target));
        ASSERT_TRUE(doc.Ok()) << target;
        simdjson::dom::array entries;
        if (list) {
            entries = doc.List(list);
        } else {
            ASSERT_FALSE(doc.Root().get_array().get(entries));
        }
        for (auto e : entries)
            for (const char* k : keys) used.insert(Str(e, k));
    };
    collect("/scripts/post_standings.php", "Standings", {"teamCode"});
    collect("/scripts/post_teams.php", "Teams", {"teamCode"});
    collect("/scripts/post_players.php?id=", "Players", {"teamCode"});
    collect("/scripts/post_playoffs.php?round=Quarterfinals", nullptr, {"homeCode", "awayCode"});
    collect("/scripts/post_play_by_play_recap.php", "Play_by_Play", {"hometeamCode", "awayteamCode"});
    collect("/scripts/post_stat_leaders.php?period=season&stat=PPG", "Top_10", {"teamCode"});
    for (const std::string& code : used) EXPECT_TRUE(withLogo.count(code)) << code;
    // Equality also covers the other direction: a logo whose team appears in none of these
    // documents is a failure too.
    EXPECT_EQ(used, withLogo);
}

TEST_F(DevServerLeague, RostersPartitionTheLeagueAndProfilesAgreeWithTheList) {
    ASSERT_TRUE(_server->Started());
    Doc all(_server->Get("/scripts/post_players.php?id="));
    std::map<int64_t, std::string> league;
    std::map<int64_t, double> points;
    for (auto p : all.List("Players")) {
        league[Int(p, "personId")] = Str(p, "teamCode");
        points[Int(p, "personId")] = Num(p, "sPointsAverage");
    }
    // A repeated person id would overwrite its earlier entry and leave the map with fewer than
    // 180.
    ASSERT_EQ(league.size(), 180u) << "person ids are unique";

    Doc teams(_server->Get("/scripts/post_teams.php"));
    size_t rostered = 0;
    for (auto t : teams.List("Teams")) {
        const std::string code = Str(t, "teamCode");
        Doc roster(_server->Get("/scripts/post_players.php?id=" + std::to_string(Int(t, "id"))));
        for (auto p : roster.List("Players")) {
            EXPECT_EQ(Str(p, "teamCode"), code);
            // Looking up an unknown id inserts an empty code, so a rostered player who is absent
            // from the full list fails here.
            EXPECT_EQ(league[Int(p, "personId")], code);
            ++rostered;
        }
        EXPECT_NE(Str(t, "head_coach"), Str(t, "ast_coach"));
    }
    // A player missing from the rosters pulls the count down, and one listed twice pushes it up.
    EXPECT_EQ(rostered, league.size());

    for (int64_t id : {int64_t{1001}, int64_t{1090}, int64_t{1180}}) {
        SCOPED_TRACE(id);
        Doc profile(_server->Get("/scripts/post_player_profile.php?id=" + std::to_string(id)));
        auto entry = profile.List("Player").at(0).value();
        // Both documents must give the same unrounded figure; rounding matters only for the table
        // below.
        EXPECT_DOUBLE_EQ(Num(entry, "sPointsAverage"), points[id]);
        EXPECT_EQ(Str(entry, "teamCode"), league[id]);
        // The per-game table's regular-season line shows the same average, one decimal.
        Doc perGame(_server->Get("/scripts/post_player_stats.php?mode=per_game&id=" + std::to_string(id)));
        // Without this flag, a table lacking the regular-season line would pass with nothing
        // compared.
        bool found = false;
        for (auto c : perGame.List("Player")) {
            if (Str(c, "competitionName") != "2025-26 Regular Season") continue;
            found = true;
            char expected[32];
            // The table holds text, so the average is formatted the same way and compared as a
            // string: 21.37 becomes "21.4".
            std::snprintf(expected, sizeof expected, "%.1f", points[id]);
            EXPECT_EQ(Str(c, "PTS"), expected);
        }
        EXPECT_TRUE(found);
        Doc totals(_server->Get("/scripts/post_player_stats.php?mode=totals&id=" + std::to_string(id)));
        for (auto c : totals.List("Player")) {
            // These counts are strings as well. A missing one reads as "<missing>", on which stoi
            // throws, and the test fails.
            const int made = std::stoi(Str(c, "FGM")), attempted = std::stoi(Str(c, "FGA"));
            // Two-point and three-point baskets add up to the field goals made, and free throws
            // count one point each. With 100 twos, 40 threes and 50 free throws, that is 140 made
            // and 200 + 120 + 50 = 370 points.
            EXPECT_EQ(made, std::stoi(Str(c, "PM2")) + std::stoi(Str(c, "PM3")));
            EXPECT_LE(made, attempted);
            EXPECT_EQ(std::stoi(Str(c, "PTS")),
                      2 * std::stoi(Str(c, "PM2")) + 3 * std::stoi(Str(c, "PM3")) + std::stoi(Str(c, "FTM")));
        }
    }
}

TEST_F(DevServerLeague, LeadersAreRankedBestFirstByTheirOwnKey) {
    ASSERT_TRUE(_server->Started());
    const struct {
        const char* period;
        const char* stat;
        const char* key;
    } cases[] = {
        {"season", "PPG", "sPointsAverage"}, {"season", "BLKS", "sBlocksAverage"}, {"season", "FTP", "FTP"},
        {"daily", "PTS", "sPoints"},         {"daily", "BLKS", "sBlocks"},         {"weekly", "REB", "sReboundsTotal"},
        {"weekly", "APG", "sAssistsAverage"},
    };
    Doc all(_server->Get("/scripts/post_players.php?id="));
    std::set<int64_t> ids;
    for (auto p : all.List("Players")) ids.insert(Int(p, "personId"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.period) + " " + c.stat);
        Doc doc(_server->Get(std::string("/scripts/post_stat_leaders.php?period=") + c.period + "&stat=" + c.stat));
        // Higher than any statistic, so the first leader always passes. Equal values may follow
        // each other, since the check is "not greater".
        double previous = 1e9;
        size_t count = 0;
        for (auto e : doc.List("Top_10")) {
            const double value = Num(e, c.key);
            EXPECT_LE(value, previous);
            previous = value;
            // A leader has to be someone from the full player list, not a name made up for this
            // document.
            EXPECT_TRUE(ids.count(Int(e, "personId")));
            ++count;
        }
        EXPECT_EQ(count, 10u);
        if (std::string(c.key) == "FTP") {
            EXPECT_LE(previous, 100.0);
        }
    }
}

TEST_F(DevServerLeague, AlbumCountersMatchTheirPhotosAndOneAlbumHasASinglePhoto) {
    ASSERT_TRUE(_server->Started());
    Doc albums(_server->Get("/scripts/post_albums.php"));
    bool single = false;
    for (auto a : albums.List("Albums")) {
        Doc photos(_server->Get("/scripts/post_album_photos.php?id=" + std::to_string(Int(a, "id"))));
        EXPECT_EQ(static_cast<int64_t>(photos.List("Images").size()), Int(a, "counter"));
        EXPECT_EQ(Str(a, "image"), Str(photos.List("Images").at(0).value(), "image")) << "the cover is the first photo";
        // Remembers whether some album has exactly one photo, so that this edge case stays present
        // in the generated data.
        single = single || Int(a, "counter") == 1;
    }
    EXPECT_TRUE(single);
}

TEST_F(DevServerLeague, NewsCarriesQuotesLineBreaksAndNonAsciiLetters) {
    ASSERT_TRUE(_server->Started());
    Doc news(_server->Get("/scripts/post_news.php"));
    bool quote = false, lineBreak = false, nonAscii = false, bodyBreak = false;
    for (auto a : news.List("News")) {
        // The parser has already decoded the JSON escapes, so the searches look for a real quote
        // and a real line break. The flags add up over all articles; no single title needs to have
        // everything.
        const std::string title = Str(a, "title");
        quote = quote || title.find('"') != std::string::npos;
        lineBreak = lineBreak || title.find('\n') != std::string::npos;
        // In UTF-8 each byte of a non-ASCII letter has its top bit set: é is the bytes C3 A9,
        // while plain ASCII stays below 80 hex.
        nonAscii = nonAscii || std::any_of(title.begin(), title.end(), [](char c) { return c & 0x80; });
        bodyBreak = bodyBreak || Str(a, "content").find('\n') != std::string::npos;
    }
    EXPECT_TRUE(quote && lineBreak && nonAscii && bodyBreak);

    Doc events(_server->Get("/scripts/post_events.php"));
    bool blank = false;
    for (auto e : events.List("Events")) blank = blank || Str(e, "url") == "blank";
    EXPECT_TRUE(blank) << "some events have no web page";
    Doc transactions(_server->Get("/scripts/post_transactions.php"));
    bool leagueWide = false;
    // A team id of 0 means no team. A missing id does not count as one, because Int returns a
    // nonzero marker for it.
    for (auto t : transactions.List("Transactions")) leagueWide = leagueWide || Int(t, "teamId") == 0;
    EXPECT_TRUE(leagueWide) << "some transactions name no team";
}

}  // namespace
}  // namespace velto::devserver::testing

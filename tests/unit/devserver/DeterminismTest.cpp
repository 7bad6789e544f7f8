/*
 * Checks that the generated league depends on the seed alone, by running two servers side by side
 * and comparing their answers, and that the scale option enlarges the lists.
 */
#include <gtest/gtest.h>

#include "tests/unit/devserver/DevServerFixture.h"
#include "tests/unit/devserver/JsonShape.h"

namespace velto::devserver::testing {
namespace {

// Documents carry absolute addresses with the server's own port, so two servers differ even when
// their leagues agree. For port 40123, ":40123/images" becomes ":PORT/images". The search may
// resume at the replaced text because ":PORT/" can never match a colon followed by digits.
std::string WithoutPort(std::string text, int port) {
    const std::string needle = ":" + std::to_string(port) + "/";
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at)) text.replace(at, needle.size(), ":PORT/");
    return text;
}

// The other-seed test picks the first two entries, players and standings, by index, so keep them
// in front.
const char* const kTargets[] = {
    "/scripts/post_players.php?id=",          "/scripts/post_standings.php",
    "/scripts/post_schedules.php?month=01",   "/scripts/post_news.php",
    "/scripts/post_transactions.php",         "/scripts/post_player_stats.php?mode=totals&id=1050",
    "/scripts/post_stat_leaders.php?period=weekly&stat=PTS", "/scripts/post_playoffs.php?round=Semifinals",
};

TEST(DevServerDeterminism, TheSameSeedGivesTheSameLeagueAndPictures) {
    DevServerOptions options;
    options.seed = 42;
    ServerUnderTest first(options), second(options);
    ASSERT_TRUE(first.Started() && second.Started());
    for (const char* target : kTargets)
        EXPECT_EQ(WithoutPort(first.Get(target), first.Port()), WithoutPort(second.Get(target), second.Port())) << target;
    // Pictures are compared byte for byte, with no port to strip.
    for (const char* picture : {"/images/logo/TAC.png", "/images/players/1100.jpg", "/images/albums/501/1.jpg"})
        EXPECT_EQ(first.Get(picture), second.Get(picture)) << picture;
}

TEST(DevServerDeterminism, AnotherSeedGivesAnotherLeague) {
    DevServerOptions a, b;
    a.seed = 1;
    b.seed = 2;
    ServerUnderTest first(a), second(b);
    ASSERT_TRUE(first.Started() && second.Started());
    EXPECT_NE(WithoutPort(first.Get(kTargets[0]), first.Port()), WithoutPort(second.Get(kTargets[0]), second.Port()));
    EXPECT_NE(WithoutPort(first.Get(kTargets[1]), first.Port()), WithoutPort(second.Get(kTargets[1]), second.Port()));
}

TEST(DevServerDeterminism, ScaleMultipliesTheListSizes) {
    DevServerOptions options;
    options.scale = 3;
    ServerUnderTest server(options);
    ASSERT_TRUE(server.Started());
    // With scale 3 the full player list is 12 * 15 * 3 = 540 and one team's is 45, while the
    // number of teams stays at 12.
    const struct {
        const char* target;
        const char* list;
        size_t expected;
    } cases[] = {
        {"/scripts/post_players.php?id=", "Players", 12 * 15 * 3},
        {"/scripts/post_players.php?id=4", "Players", 15 * 3},
        {"/scripts/post_news.php", "News", 60 * 3},
        {"/scripts/post_transactions.php", "Transactions", 40 * 3},
        {"/scripts/post_teams.php", "Teams", 12},
    };
    for (const auto& c : cases) {
        Doc doc(server.Get(c.target));
        ASSERT_TRUE(doc.Ok()) << c.target;
        EXPECT_EQ(doc.List(c.list).size(), c.expected) << c.target;
    }
    Doc albums(server.Get("/scripts/post_albums.php"));
    EXPECT_GT(Int(albums.List("Albums").at(0).value(), "counter"), 8) << "photos scale too";
}

}  // namespace
}  // namespace velto::devserver::testing

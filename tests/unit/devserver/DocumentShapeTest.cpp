/*
 * Holds the dev server's JSON documents to the shape the app reads: keys, value types, minimum
 * list lengths, and addresses that really answer. A table of ShapeCase rows drives the main test,
 * and the other tests follow links between documents or from a document to the picture or page it
 * names. The tests share one server with live mode on, which works because they only send GET
 * requests. Further tables pin the exact answer to queries that match nothing and the 404 for
 * unknown paths.
 */
#include <gtest/gtest.h>

#include "tests/unit/devserver/DevServerFixture.h"
#include "tests/unit/devserver/JsonShape.h"

namespace velto::devserver::testing {
namespace {

// Shared by the player lists and the stat leaders, so a key changed here changes what both must
// deliver. The jersey number is text while personId is a number.
const Schema kPlayerEntry = {
    {"personId", Kind::Int},  {"firstName", Kind::Str},  {"lastName", Kind::Str},
    {"photo", Kind::Str},     {"position", Kind::Str},   {"jersey_number", Kind::Str},
    {"t1", Kind::Str},        {"teamName", Kind::Str},   {"teamCode", Kind::Str},
    {"sPointsAverage", Kind::Num}, {"sReboundsTotalAverage", Kind::Num}, {"sAssistsAverage", Kind::Num}};

// Takes the base by value, so adding a key for one row leaves the shared kPlayerEntry as it was.
Schema With(Schema base, const std::string& key, Kind kind) {
    base.emplace_back(key, kind);
    return base;
}

// Shorthand for entries whose values are all text; a document with even one number needs its
// schema written out.
Schema Strings(std::initializer_list<const char*> keys) {
    Schema s;
    for (const char* k : keys) s.emplace_back(k, Kind::Str);
    return s;
}

// One row of the shape test. minEntries is a lower bound, so a longer list passes, but a top-level
// key beside the list has to be named in topExtra.
struct ShapeCase {
    const char* target;
    const char* listKey;  // nullptr: the whole document is the array
    Schema topExtra;      // top-level keys besides the list
    Schema entry;
    size_t minEntries;
};

std::vector<ShapeCase> ShapeCases() {
    // The statistics are sent as text, numbers included, in contrast to the averages in
    // kPlayerEntry.
    const Schema stats = Strings({"competitionName", "GP", "MIN", "PTS", "REB", "OREB", "DREB", "AST", "STL", "BLK",
                                  "TOV", "PF", "FGM", "FGA", "FGP", "PM2", "PA2", "PP2", "PM3", "PA3", "PP3", "FTM",
                                  "FTA", "FTP"});
    // Playoff rounds come as a bare array with no key around it, which is why their rows below
    // pass nullptr as the list key.
    const Schema playoff = {{"homeTeam", Kind::Str},  {"awayTeam", Kind::Str},  {"homeCode", Kind::Str},
                            {"awayCode", Kind::Str},  {"homeScore", Kind::Int}, {"awayScore", Kind::Int},
                            {"homeImage", Kind::Str}, {"awayImage", Kind::Str}, {"status", Kind::Str}};
    // The minimums follow the default league: 12 teams of 15 players give 180 players, or 15 when
    // one team is asked for, and the playoff rounds have 4, 2 and 1 pairings. For the leaders, the
    // extra key depends on both parameters: STLS adds sSteals for daily but sStealsAverage for
    // weekly, while PPG adds nothing to the common player entry.
    return {
        {"/scripts/post_splash_screen.php", "Splash_Screens", {}, Strings({"image"}), 1},
        {"/scripts/post_league.php", "League", {}, Strings({"competition_name"}), 1},
        {"/scripts/post_app_version.php?platform=android", "App Version", {}, Strings({"version"}), 1},
        {"/scripts/post_team_logos.php", "Logos", {}, Strings({"teamCode", "t1"}), 12},
        {"/scripts/post_asset_bundles.php?app=velto&device=android", "Asset Bundles", {},
         {{"name", Kind::Str}, {"file", Kind::Str}, {"version", Kind::Num}}, 1},
        {"/scripts/post_schedule_dates.php?month=05", "Days", {}, Strings({"date"}), 1},
        {"/scripts/post_standings.php", "Standings", {},
         {{"id", Kind::Int}, {"competitionId", Kind::Int}, {"competitorId", Kind::Int}, {"won", Kind::Int},
          {"lost", Kind::Int}, {"standings", Kind::Num}, {"streak", Kind::Int}, {"last5", Kind::Str},
          {"position", Kind::Int}, {"teamName", Kind::Str}, {"teamCode", Kind::Str}, {"t1", Kind::Str},
          {"description", Kind::Str}},
         12},
        {"/scripts/post_playoffs.php?round=Quarterfinals", nullptr, {}, playoff, 4},
        {"/scripts/post_playoffs.php?round=Semifinals", nullptr, {}, playoff, 2},
        {"/scripts/post_playoffs.php?round=Finals", nullptr, {}, playoff, 1},
        {"/scripts/post_teams.php", "Teams", {},
         {{"id", Kind::Int}, {"teamId", Kind::Int}, {"teamName", Kind::Str}, {"teamNickname", Kind::Str},
          {"teamCode", Kind::Str}, {"t1", Kind::Str}, {"head_coach", Kind::Str}, {"ast_coach", Kind::Str}},
         12},
        {"/scripts/post_players.php?id=", "Players", {}, kPlayerEntry, 180},
        {"/scripts/post_players.php?id=7", "Players", {}, kPlayerEntry, 15},
        {"/scripts/post_player_profile.php?id=1001", "Player", {},
         {{"firstName", Kind::Str}, {"lastName", Kind::Str}, {"height", Kind::Str}, {"school", Kind::Str},
          {"jersey_number", Kind::Str}, {"position", Kind::Str}, {"teamName", Kind::Str},
          {"sPointsAverage", Kind::Num}, {"sAssistsAverage", Kind::Num}, {"sReboundsTotalAverage", Kind::Num},
          {"bio", Kind::Str}, {"teamCode", Kind::Str}, {"photo", Kind::Str}},
         1},
        {"/scripts/post_player_stats.php?mode=totals&id=1001", "Player", {}, stats, 1},
        {"/scripts/post_player_stats.php?mode=per_game&id=1001", "Player", {}, stats, 1},
        {"/scripts/post_stat_leaders.php?period=season&stat=PPG", "Top_10", {}, kPlayerEntry, 10},
        {"/scripts/post_stat_leaders.php?period=season&stat=FGP", "Top_10", {}, With(kPlayerEntry, "FGP", Kind::Num), 10},
        {"/scripts/post_stat_leaders.php?period=daily&stat=STLS", "Top_10", {}, With(kPlayerEntry, "sSteals", Kind::Num), 10},
        {"/scripts/post_stat_leaders.php?period=weekly&stat=STLS", "Top_10", {},
         With(kPlayerEntry, "sStealsAverage", Kind::Num), 10},
        {"/scripts/post_stat_leaders.php?period=daily&stat=TO", "Top_10", {}, With(kPlayerEntry, "sTurnovers", Kind::Num), 10},
        {"/scripts/post_transactions.php", "Transactions", {},
         {{"date_posted", Kind::Str}, {"content", Kind::Str}, {"teamId", Kind::Int}, {"logo", Kind::Str}}, 40},
        {"/scripts/post_news.php", "News", {}, Strings({"title", "date_posted", "image", "content", "link"}), 60},
        {"/scripts/post_baseline.php", "Baseline", {},
         Strings({"title", "image", "link", "date_posted", "short_desc", "content"}), 25},
        {"/scripts/post_baseline_ads.php", "Baseline Ads", {{"Placing", Kind::Int}},
         Strings({"image", "button_name", "url", "text1_line1", "text1_line2", "text2_line1", "text2_line2",
                  "text3_line1", "text3_line2"}),
         1},
        {"/scripts/post_albums.php", "Albums", {},
         {{"id", Kind::Int}, {"title", Kind::Str}, {"date_created", Kind::Str}, {"image", Kind::Str},
          {"counter", Kind::Int}},
         12},
        {"/scripts/post_album_photos.php?id=501", "Images", {}, Strings({"image"}), 2},
        {"/scripts/post_videos.php", "Videos", {}, Strings({"title", "link", "thumbnail", "date_posted"}), 7},
        {"/scripts/post_play_by_play.php", "Play_by_Play", {}, Strings({"link", "homeLogo", "awayLogo"}), 1},
        {"/scripts/post_live_stream.php", "Live Stream", {}, Strings({"title", "link"}), 1},
        {"/scripts/post_play_by_play_recap.php", "Play_by_Play", {},
         {{"link", Kind::Str}, {"date", Kind::Str}, {"time", Kind::Str}, {"homeTeam", Kind::Str},
          {"hometeamCode", Kind::Str}, {"homeScore", Kind::Int}, {"homefamilyName", Kind::Str},
          {"homeFirstName", Kind::Str}, {"homesPoints", Kind::Int}, {"homesPhoto", Kind::Str},
          {"awayTeam", Kind::Str}, {"awayteamCode", Kind::Str}, {"awayScore", Kind::Int},
          {"awayfamilyName", Kind::Str}, {"awayFirstName", Kind::Str}, {"awaysPoints", Kind::Int},
          {"awaysPhoto", Kind::Str}},
         10},
        {"/scripts/post_league_apps.php", "Velto Games", {},
         Strings({"bundleId", "appleId", "title", "image", "publisher", "description"}), 1},
        {"/scripts/post_notifications.php", "Notifications", {}, Strings({"title", "content", "date_created"}), 1},
        {"/scripts/post_sponsored_ads.php", "Ad Network", {{"timeout", Kind::Num}}, Strings({"large_image", "url"}), 1},
        {"/scripts/post_events.php", "Events", {}, Strings({"title", "image", "date_posted", "content", "url"}), 15},
    };
}

// One server serves the whole suite, so a test added here must not change the server's state or
// the others will see it.
class DevServerDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DevServerOptions options;
        // The rows for the play-by-play and live stream documents, which want at least one entry
        // each, are checked with live mode on.
        options.live = LiveMode::On;
        // A failed start is not reported here, so each test asserts Started() before its first
        // request.
        _server = new ServerUnderTest(options);
    }
    static void TearDownTestSuite() {
        delete _server;
        // Cleared so that a repeated run of the suite in the same process starts from null again.
        _server = nullptr;
    }
    static ServerUnderTest* _server;
};
ServerUnderTest* DevServerDocuments::_server = nullptr;

TEST_F(DevServerDocuments, EveryDocumentHasExactlyItsKeysAndTypes) {
    ASSERT_TRUE(_server->Started());
    for (const ShapeCase& shape : ShapeCases()) {
        SCOPED_TRACE(shape.target);
        const std::string body = _server->Get(shape.target);
        // The app treats any answer containing the word as a failed download.
        EXPECT_EQ(body.find("ERROR"), std::string::npos);
        // The list and its entries are views into the parsed document, so doc has to stay alive
        // until the last entry is checked.
        Doc doc(body);
        ASSERT_TRUE(doc.Ok()) << body.substr(0, 200);
        simdjson::dom::array list;
        if (shape.listKey) {
            // The expected top level is the extra keys plus the list itself; for the ads document
            // that means "Placing" as a number and "Baseline Ads" as an array.
            Schema top = shape.topExtra;
            top.emplace_back(shape.listKey, Kind::Arr);
            // A wrong top level skips the rest of this document only, and the loop goes on with
            // the next row. The ASSERT lines, by contrast, end the whole test.
            if (!MatchesSchema(doc.Root(), top, "top level")) continue;
            list = doc.List(shape.listKey);
        } else {
            // simdjson's get returns an error code whose success value is zero, so false means
            // that the array was read.
            ASSERT_FALSE(doc.Root().get_array().get(list)) << "the document must be a top-level array";
        }
        EXPECT_GE(list.size(), shape.minEntries);
        size_t index = 0;
        // The index goes into the label, so a failure names the entry as well as the address from
        // the trace.
        for (auto entry : list) MatchesSchema(entry, shape.entry, "entry " + std::to_string(index++));
    }
}

// The app gets the dates and the games of a month from two documents, and this test keeps them in
// step. A schedule nests as "Date", then the day, then "Location", then an array of groups, each
// an array of games.
TEST_F(DevServerDocuments, ScheduleMembersFollowTheDatesDocument) {
    ASSERT_TRUE(_server->Started());
    const Schema game = {{"time", Kind::Str},      {"homeTeam", Kind::Str},  {"awayTeam", Kind::Str},
                         {"homeCode", Kind::Str},  {"awayCode", Kind::Str},  {"homeImage", Kind::Str},
                         {"awayImage", Kind::Str}, {"homeScore", Kind::Int}, {"awayScore", Kind::Int},
                         {"location", Kind::Str}};
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        // Room for two digits and the terminator; the month is sent padded, so May is "05".
        char mm[3];
        std::snprintf(mm, sizeof mm, "%02d", month);
        Doc dates(_server->Get(std::string("/scripts/post_schedule_dates.php?month=") + mm));
        Doc schedule(_server->Get(std::string("/scripts/post_schedules.php?month=") + mm));
        ASSERT_TRUE(dates.Ok() && schedule.Ok());
        simdjson::dom::object byDate;
        ASSERT_FALSE(schedule.Root()["Date"].get_object().get(byDate));
        std::vector<std::string> keys;
        // Copies each key into a string of its own, in document order, since the comparison below
        // is about order as well as content.
        for (auto field : byDate) keys.emplace_back(field.key);
        std::vector<std::string> days;
        for (auto d : dates.List("Days")) days.push_back(Str(d, "date"));
        EXPECT_EQ(keys, days) << "the schedule's members are the dates, in order";
        // June to September are the off-season.
        EXPECT_EQ(days.empty(), month >= 6 && month <= 9);
        for (const std::string& day : days) {
            EXPECT_NE(day.find(", "), std::string::npos) << day;
            simdjson::dom::array groups, games;
            // Looks the day up by the exact text from the dates document, so the two must spell a
            // date identically.
            ASSERT_FALSE(byDate[day]["Location"].get_array().get(groups));
            ASSERT_FALSE(groups.at(0).get_array().get(games));
            // Has to come before the venue is taken from the first game, which an empty group
            // would not have.
            ASSERT_GE(games.size(), 1u);
            const std::string venue = Str(games.at(0).value(), "location");
            for (auto g : games) {
                MatchesSchema(g, game, day);
                EXPECT_EQ(Str(g, "location"), venue) << "one venue per date";
            }
        }
    }
}

// Takes addresses out of the documents and fetches them, so a picture or page that is named but
// not served shows up here.
TEST_F(DevServerDocuments, AddressesInsideDocumentsAnswer) {
    ASSERT_TRUE(_server->Started());
    // The start that every checked address must have. It includes the ephemeral port, so it can
    // only be built once the server is running.
    const std::string base = "http://127.0.0.1:" + std::to_string(_server->Port());
    const struct {
        const char* document;
        const char* list;
        const char* key;
        const char* type;  // expected content type prefix
    } cases[] = {
        {"/scripts/post_team_logos.php", "Logos", "t1", "image/png"},
        {"/scripts/post_splash_screen.php", "Splash_Screens", "image", "image/jpeg"},
        {"/scripts/post_players.php?id=", "Players", "photo", "image/jpeg"},
        {"/scripts/post_news.php", "News", "image", "image/jpeg"},
        {"/scripts/post_news.php", "News", "link", "text/html"},
        {"/scripts/post_baseline.php", "Baseline", "image", "image/jpeg"},
        {"/scripts/post_baseline_ads.php", "Baseline Ads", "image", "image/jpeg"},
        {"/scripts/post_albums.php", "Albums", "image", "image/jpeg"},
        {"/scripts/post_album_photos.php?id=502", "Images", "image", "image/jpeg"},
        {"/scripts/post_videos.php", "Videos", "thumbnail", "image/jpeg"},
        {"/scripts/post_videos.php", "Videos", "link", "text/html"},
        {"/scripts/post_play_by_play.php", "Play_by_Play", "link", "text/html"},
        {"/scripts/post_play_by_play.php", "Play_by_Play", "awayLogo", "image/png"},
        {"/scripts/post_live_stream.php", "Live Stream", "link", "text/html"},
        {"/scripts/post_play_by_play_recap.php", "Play_by_Play", "homesPhoto", "image/jpeg"},
        {"/scripts/post_play_by_play_recap.php", "Play_by_Play", "link", "text/html"},
        {"/scripts/post_league_apps.php", "Velto Games", "image", "image/png"},
        {"/scripts/post_sponsored_ads.php", "Ad Network", "large_image", "image/jpeg"},
        {"/scripts/post_sponsored_ads.php", "Ad Network", "url", "text/html"},
        {"/scripts/post_events.php", "Events", "image", "image/jpeg"},
        {"/scripts/post_asset_bundles.php?app=velto&device=android", "Asset Bundles", "file", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.document) + " " + c.key);
        Doc doc(_server->Get(c.document));
        ASSERT_TRUE(doc.Ok());
        auto list = doc.List(c.list);
        // Stops on an empty list before list.size() - 1 is computed, which would wrap round to a
        // huge index. With one entry both indexes are 0 and the same address is fetched twice.
        ASSERT_GT(list.size(), 0u);
        // The first and the last entry stand for the whole list; each kind of address is generated alike.
        for (size_t index : {size_t{0}, list.size() - 1}) {
            const std::string url = Str(list.at(index).value(), c.key);
            // Searching backwards from position 0 can only match at the very start, so this is a
            // prefix test. It must hold before the base is cut off below.
            ASSERT_EQ(url.rfind(base, 0), 0u) << url;
            auto res = _server->Client().Get(url.substr(base.size()).c_str());
            ASSERT_TRUE(res) << url;
            EXPECT_EQ(res->status, 200) << url;
            // Compares the prefix only, so a type followed by a parameter such as a charset still
            // passes.
            EXPECT_EQ(res->get_header_value("Content-Type").rfind(c.type, 0), 0u) << url;
            EXPECT_FALSE(res->body.empty());
            // A PNG file begins with one non-text byte followed by the letters "PNG", hence the
            // offset of 1.
            if (std::string(c.type) == "image/png") {
                EXPECT_EQ(res->body.substr(1, 3), "PNG");
            }
            if (std::string(c.type) == "image/jpeg") {
                // The cast is needed because plain char may be signed, and the byte 0xFF would
                // then compare as -1.
                EXPECT_EQ(static_cast<unsigned char>(res->body[0]), 0xFF);
            }
        }
    }
}

// A query that matches nothing is still answered with status 200 and a document of the usual outer
// form, because Get would turn any other status into "<status N>". The text is compared exactly,
// so even a space in the JSON would fail.
TEST_F(DevServerDocuments, QueriesThatNameNothingGetEmptyDocuments) {
    ASSERT_TRUE(_server->Started());
    // Covers ids that are unknown, negative, not numeric or left out, and months outside 1 to 12.
    // An empty team id is not among them, since "id=" asks for all players. The lower-case round
    // shows that round names are case-sensitive, and an empty schedule is an object, not an array.
    const struct {
        const char* target;
        const char* expected;
    } cases[] = {
        {"/scripts/post_players.php?id=999", R"({"Players":[]})"},
        {"/scripts/post_players.php?id=abc", R"({"Players":[]})"},
        {"/scripts/post_players.php?id=-3", R"({"Players":[]})"},
        {"/scripts/post_player_profile.php?id=1", R"({"Player":[]})"},
        {"/scripts/post_player_profile.php", R"({"Player":[]})"},
        {"/scripts/post_player_stats.php?mode=totals&id=x", R"({"Player":[]})"},
        {"/scripts/post_schedule_dates.php?month=13", R"({"Days":[]})"},
        {"/scripts/post_schedule_dates.php?month=", R"({"Days":[]})"},
        {"/scripts/post_schedules.php?month=00", R"({"Date":{}})"},
        {"/scripts/post_playoffs.php?round=quarterfinals", "[]"},
        {"/scripts/post_stat_leaders.php?period=monthly&stat=PPG", R"({"Top_10":[]})"},
        {"/scripts/post_stat_leaders.php?period=season&stat=NONE", R"({"Top_10":[]})"},
        {"/scripts/post_album_photos.php?id=1", R"({"Images":[]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(_server->Get(c.target), c.expected) << c.target;
}

// Status gives -1 when no answer comes at all, so a dropped connection cannot pass for a 404.
TEST_F(DevServerDocuments, UnknownAddressesAnswerNotFound) {
    ASSERT_TRUE(_server->Started());
    // Pictures 0 and 61 lie just outside the 60 news items of the default league, which checks
    // both ends of the range.
    for (const char* target : {"/", "/scripts/post_nothing.php", "/images/logo/XYZ.png", "/images/players/5.jpg",
                               "/images/news/0.jpg", "/images/news/61.jpg", "/images/albums/501/99.jpg",
                               "/pages/play_by_play/1.html", "/bundles/other.bundle"})
        EXPECT_EQ(_server->Status(target), 404) << target;
}

}  // namespace
}  // namespace velto::devserver::testing

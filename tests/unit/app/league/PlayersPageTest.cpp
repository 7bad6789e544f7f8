// The players page against scripted documents: order, letter headers, team filter, search, failures with
// their line and the rows' lifetime.

#include "PlayersFixture.h"
#include "engine/ui/InputField.h"

#include <cstdio>

namespace velto::testing {
namespace {

constexpr int PLAYERS_PAGE = 3;

std::string Player(int id, const std::string& family, const std::string& given, const std::string& team) {
    return R"({"personId": )" + std::to_string(id) + R"(, "lastName": ")" + family + R"(", "firstName": ")" + given +
           R"(", "teamCode": ")" + team + R"(", "jersey_number": "7", "position": "G", "photo": ""})";
}

std::string League() {
    return R"({"Players": [)" + Player(1, "Smith", "John", "AAA") + "," + Player(2, "adams", "Zoe", "AAA") + "," +
           Player(3, "Adams", "Bob", "BBB") + "," + Player(4, "Smith", "Anna", "AAA") + "," +
           R"({"personId": 5, "firstName": "Nene", "teamCode": "AAA"},)" + Player(6, "Brown", "Lee", "BBB") + "," +
           Player(7, "Ñúñez", "Carlos", "AAA") + "]}";
}

class PlayersPageTest : public LeagueFixture {
protected:
    void Open(const std::string& document, const std::vector<std::string>& tabs = {"AAA", "BBB"}) {
        Http().Script(PLAYERS_URL, {.body = document});
        LoadMain(tabs);
        _pages->GoToPage(PLAYERS_PAGE);
        Run(0.1);
        _page = PageAt<Players>(PLAYERS_PAGE);
        ASSERT_NE(_page, nullptr);
        // The reply is applied in slices of wall-clock time: a loaded machine needs more frames for it.
        for (int frame = 0; frame < 600 && !_page->PlayersInitialized(); ++frame) Run(1.0 / 60);
    }
    Node* List() const { return _page->GetNode()->Find("PlayersList/Content"); }
    // What the list shows, top to bottom, whether or not it is scrolled into view.
    std::vector<std::string> Shown() const { return _page->ListedNames(); }
    // The view of a listed row or header that has one now.
    Node* View(const std::string& name) const {
        for (size_t i = 0; i < List()->ChildCount(); ++i)
            if (List()->Child(i)->ActiveSelf() && List()->Child(i)->Name() == name) return List()->Child(i);
        ADD_FAILURE() << "no view named " << name;
        return List();
    }
    FailureLine* Line() const { return LineAt(_page->GetNode(), "PlayersList/FailureLine"); }
    TeamsTab* Tab(const std::string& code) const {
        return _page->GetNode()->Find("TeamsTabParent/" + code)->GetComponent<TeamsTab>();
    }

    Players* _page = nullptr;
};

TEST_F(PlayersPageTest, BuildsRowsByFamilyNameUnderOneHeaderPerInitialAndShowsTheFirstTeam) {
    Open(League());
    ASSERT_TRUE(_page->PlayersInitialized());
    std::vector<int> all;
    for (const PlayerItemInfo& p : _page->Records()) all.push_back(p._id);
    // Lower-case "adams" files under "A" with "Adams" and comes first; "Ñúñez" files under "N"; the two
    // Smiths keep document order; the player without a family name comes last under "#".
    EXPECT_EQ(all, (std::vector<int>{2, 3, 6, 7, 1, 4, 5}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "ADAMS ZOE", "N", "ÑÚÑEZ CARLOS", "S", "SMITH JOHN",
                                                 "SMITH ANNA", "#", " NENE"}));
    EXPECT_TRUE(Tab("AAA")->IsActive());
    EXPECT_FALSE(Tab("BBB")->IsActive());
    EXPECT_EQ(TextOf(View("A"), "Letter"), "A");
    EXPECT_EQ(TextOf(View("#"), "Letter"), "#");
    EXPECT_EQ(TextOf(View("SMITH JOHN"), "PlayerName"), "SMITH\nJOHN\n");
    EXPECT_EQ(TextOf(View("SMITH JOHN"), "PlayerPositionAndNumber"), "#7 G");
    // Headers take a thirtieth of the screen height.
    EXPECT_FLOAT_EQ(View("A")->GetComponent<LayoutElement>()->MinHeight(), 960.f / 30.f);
    EXPECT_FLOAT_EQ(View("A")->Transform().GetRect().height, 960.f / 30.f);
}

TEST_F(PlayersPageTest, TeamTabsFilterByTheirObjectNameAndHideEmptyHeaders) {
    Open(League(), {"AAA", "BBB", "ZZZ"});
    _page->GetPlayersByTeamTab(Tab("BBB"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "ADAMS BOB", "B", "BROWN LEE"}));
    EXPECT_TRUE(Tab("BBB")->IsActive());
    EXPECT_FALSE(Tab("AAA")->IsActive());
    _page->GetPlayersByTeamTab(Tab("ZZZ"));
    EXPECT_TRUE(Shown().empty());
    // Codes compare exactly.
    _page->GetPlayersByTeamName("aaa");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(PlayersPageTest, SearchMatchesAnyPartOfTheNameAndClearingItReturnsToTheFirstTab) {
    Open(League());
    _page->SearchPlayers("lee");  // a given name only: listed under the family name's header
    EXPECT_EQ(Shown(), (std::vector<std::string>{"B", "BROWN LEE"}));
    EXPECT_FALSE(Tab("AAA")->IsActive());
    _page->SearchPlayers("a");  // one letter: everyone whose names contain it, across teams
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "ADAMS ZOE", "ADAMS BOB", "N", "ÑÚÑEZ CARLOS", "S", "SMITH ANNA"}));
    _page->SearchPlayers("ñú");  // upper-cased by code point, so accented text matches
    EXPECT_EQ(Shown(), (std::vector<std::string>{"N", "ÑÚÑEZ CARLOS"}));
    _page->SearchPlayers("");
    EXPECT_TRUE(Tab("AAA")->IsActive());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "ADAMS ZOE", "N", "ÑÚÑEZ CARLOS", "S", "SMITH JOHN",
                                                 "SMITH ANNA", "#", " NENE"}));
}

TEST_F(PlayersPageTest, TheSearchFieldAndTheListAgreeAfterEveryShowing) {
    Open(League());
    InputField* field = _page->GetNode()->Find("SearchInputField")->GetComponent<InputField>();
    ASSERT_NE(field, nullptr);
    field->SetText("lee");  // typed: the field's change handler filters
    ASSERT_EQ(Shown(), (std::vector<std::string>{"B", "BROWN LEE"}));

    // Away and back: the list starts again on the first team, and so does the field.
    _pages->GoToPage(0);
    _pages->GoToPage(PLAYERS_PAGE);
    Run(0.1);
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(Tab("AAA")->IsActive());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "ADAMS ZOE", "N", "ÑÚÑEZ CARLOS", "S", "SMITH JOHN",
                                                 "SMITH ANNA", "#", " NENE"}));
    field->SetText("smith");  // and searching still works on the rebuilt list
    EXPECT_EQ(Shown(), (std::vector<std::string>{"S", "SMITH JOHN", "SMITH ANNA"}));
}

TEST_F(PlayersPageTest, ALayoutWithoutTeamTabsListsEveryone) {
    Open(League(), {});
    EXPECT_EQ(Shown().size(), 12u);
    _page->SearchPlayers("smith");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"S", "SMITH JOHN", "SMITH ANNA"}));
    _page->SearchPlayers("");
    EXPECT_EQ(Shown().size(), 12u);
}

TEST_F(PlayersPageTest, AnEmptyDocumentBuildsAnEmptyListAndStillChoosesTheFirstTab) {
    Open(R"({"Players": []})");
    EXPECT_TRUE(_page->PlayersInitialized());
    EXPECT_EQ(List()->ChildCount(), 0u);
    EXPECT_TRUE(Tab("AAA")->IsActive());
    EXPECT_FALSE(Line()->IsShown());
}

TEST_F(PlayersPageTest, OddDocumentShapesListOnlyRealPlayers) {
    const struct {
        const char* document;
        size_t rows;
    } cases[] = {
        {R"({"Players": {"personId": 1, "lastName": "Object"}})", 0},
        {R"({"Players": "none"})", 0},
        {R"({"Teams": []})", 0},
        {R"({"Players": [1, "x", null, [], {"lastName": "Real", "personId": null, "teamCode": 7}]})", 1},
    };
    LoadMain({});
    for (const auto& c : cases) {
        Http().Script(PLAYERS_URL, {.body = c.document});
        _pages->GoToPage(PLAYERS_PAGE);
        Run(0.1);
        _page = PageAt<Players>(PLAYERS_PAGE);
        EXPECT_TRUE(_page->PlayersInitialized()) << c.document;
        EXPECT_EQ(_page->Records().size(), c.rows) << c.document;
        _pages->GoToPage(0);
        Run(0.1);
    }
    // Missing or mistyped values read as empty text or 0.
    Http().Script(PLAYERS_URL, {.body = cases[3].document});
    _pages->GoToPage(PLAYERS_PAGE);
    Run(0.1);
    const PlayerItemInfo& real = _page->Records()[0];
    EXPECT_EQ(real._id, 0);
    EXPECT_EQ(real._teamCode, "7");
    EXPECT_EQ(real._firstName, "");
    EXPECT_EQ(TextOf(View("REAL "), "PlayerName"), "REAL\n\n");
}

TEST_F(PlayersPageTest, AFailedOrUnreadableReplyBuildsNothingAndShowsTheLineWhoseTapFetchesAgain) {
    LoadMain();
    _page = PageAt<Players>(PLAYERS_PAGE);
    for (const auto& [name, answer] : FailedAnswers(League())) {
        SCOPED_TRACE(name);
        Http().Script(PLAYERS_URL, answer);
        const int before = RequestsOf(PLAYERS_URL);
        _pages->GoToPage(PLAYERS_PAGE);
        Run(0.1);
        EXPECT_EQ(RequestsOf(PLAYERS_URL), before + 1);
        EXPECT_FALSE(_page->PlayersInitialized());
        EXPECT_EQ(List()->ChildCount(), 0u);
        _page->GetPlayersByTeamTab(Tab("BBB"));  // finds nothing to filter
        EXPECT_FALSE(Tab("BBB")->IsActive());
        ASSERT_TRUE(Line()->IsShown());
        EXPECT_EQ(Line()->Message(), "Couldn't load the players. Tap to try again.");

        Http().Script(PLAYERS_URL, {.body = League()});
        TapLine(Line());
        Run(0.1);
        EXPECT_EQ(RequestsOf(PLAYERS_URL), before + 2);
        EXPECT_FALSE(Line()->IsShown());
        EXPECT_TRUE(_page->PlayersInitialized());
        EXPECT_TRUE(Tab("AAA")->IsActive());
        EXPECT_EQ(_page->Records().size(), 7u);
        _pages->GoToPage(0);
        Run(0.1);
    }
}

TEST_F(PlayersPageTest, HidingThePageDropsTheRowsAndAReplyStillOnItsWay) {
    Http().Script(PLAYERS_URL, {.body = League(), .hold = true});
    LoadMain();
    _pages->GoToPage(PLAYERS_PAGE);
    Run(0.1);
    _page = PageAt<Players>(PLAYERS_PAGE);
    _page->GetAllPlayers();  // asked again while the first reply is on its way: no second request
    EXPECT_EQ(RequestsOf(PLAYERS_URL), 1);
    _pages->GoToPage(0);
    _pages->GoToPage(PLAYERS_PAGE);
    Run(0.1);
    EXPECT_EQ(RequestsOf(PLAYERS_URL), 2);
    Http().Release(PLAYERS_URL);
    Run(0.1);
    // Only the reply of the current showing builds, once.
    EXPECT_EQ(Shown().size(), 9u);  // the first team under its headers
    EXPECT_EQ(_page->Records().size(), 7u);

    _pages->GoToPage(0);
    Run(0.1);
    EXPECT_FALSE(_page->PlayersInitialized());
    EXPECT_EQ(List()->ChildCount(), 0u);
    EXPECT_TRUE(_page->Records().empty());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(PlayersPageTest, ALongListHasViewsOnlyNearTheScreenAndANewTabStartsAtTheTop) {
    std::string doc = R"({"Players": [)";
    auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "Name%03d", i);
        return std::string(text);
    };
    for (int i = 0; i < 600; ++i) doc += (i ? "," : "") + Player(100 + i, name(i), "P", i % 2 ? "BBB" : "AAA");
    Open(doc + "]}");
    ASSERT_EQ(Shown().size(), 301u);  // one header, the 300 players of the first team
    PlayersListView* view = _page->ListView();
    ASSERT_NE(view, nullptr);
    EXPECT_LT(view->ShownRows().size(), 30u);
    View("NAME000 P");

    // At the end of the list the last players have views; the rows at the top gave theirs up for them.
    view->ScrollTo(300);
    Run(0.1);
    EXPECT_EQ(TextOf(View("NAME598 P"), "PlayerName"), "NAME598\nP\n");
    for (const PlayerItem* row : view->ShownRows()) EXPECT_NE(row->PlayerInfo()._id, 100) << "the first row";
    EXPECT_LT(List()->ChildCount(), 40u);

    // Another team starts again at its top, each row showing its own player.
    _page->GetPlayersByTeamTab(Tab("BBB"));
    Run(0.1);
    EXPECT_EQ(view->FirstVisibleItemIndex(), 0);
    EXPECT_EQ(TextOf(View("N"), "Letter"), "N");
    EXPECT_EQ(TextOf(View("NAME001 P"), "PlayerName"), "NAME001\nP\n");
    for (const PlayerItem* row : view->ShownRows()) EXPECT_EQ(row->PlayerInfo()._teamCode, "BBB");
    // A search keeps the same rule: the list from its top.
    view->ScrollTo(200);
    _page->SearchPlayers("name59");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"N", "NAME590 P", "NAME591 P", "NAME592 P", "NAME593 P", "NAME594 P",
                                                 "NAME595 P", "NAME596 P", "NAME597 P", "NAME598 P", "NAME599 P"}));
    EXPECT_EQ(view->FirstVisibleItemIndex(), 0);
}

TEST_F(PlayersPageTest, ALeagueSizedReplyIsAppliedOverSeveralFramesAndListsWhatOneGoLists) {
    const char* families[] = {"Santos", "reyes", "Öztürk", "Cruz", "de Leon", "Ñunez", "Lim", "Bautista", "", "Ábalos"};
    std::string doc = R"({"Season": {"Players": [{"lastName": "Decoy"}]}, "Players": [)";
    for (int i = 0; i < 20000; ++i)
        doc += (i ? "," : "") + Player(i, families[(i * 7) % 10] + std::string(i % 3 ? "" : " Jr"),
                                       "G" + std::to_string(i % 97), i % 2 ? "BBB" : "AAA");
    doc += R"(], "Count": 20000})";
    Http().Script(PLAYERS_URL, {.body = doc});
    LoadMain();
    _page = PageAt<Players>(PLAYERS_PAGE);
    _pages->GoToPage(PLAYERS_PAGE);
    int frames = 0;
    while (!_page->PlayersInitialized() && frames < 3000) {
        Run(1.0 / 60);
        ++frames;
    }
    ASSERT_TRUE(_page->PlayersInitialized());
    EXPECT_GT(frames, 1);  // no single frame took it all
    const std::vector<std::string> listed = Shown();
    std::vector<int> order;
    for (const PlayerItemInfo& p : _page->Records()) order.push_back(p._id);
    ASSERT_EQ(order.size(), 20000u);

    _page->OnTextDownloaded(doc);  // the same reply in one go
    EXPECT_EQ(Shown(), listed);
    std::vector<int> again;
    for (const PlayerItemInfo& p : _page->Records()) again.push_back(p._id);
    EXPECT_EQ(again, order);
}

TEST_F(PlayersPageTest, AnEntryThatDoesNotParseSpoilsTheWholeReply) {
    LoadMain();
    _page = PageAt<Players>(PLAYERS_PAGE);
    for (const char* document : {R"({"Players": [{"lastName": "Able", "teamCode": "AAA"}, {"lastName": }]})",
                                 R"({"Players": [{"lastName": "Able", "teamCode": "AAA"}, [1, 2})"}) {
        Http().Script(PLAYERS_URL, {.body = document});
        _pages->GoToPage(PLAYERS_PAGE);
        Run(0.1);
        EXPECT_FALSE(_page->PlayersInitialized()) << document;
        EXPECT_TRUE(_page->Records().empty()) << document;
        EXPECT_TRUE(Line()->IsShown()) << document;
        _pages->GoToPage(0);
        Run(0.1);
    }
}

TEST_F(PlayersPageTest, ViewsShowTheListOrThePlayerAndExactlyOneTab) {
    Open(League());
    Node* page = _page->GetNode();
    _page->GoToPlayerInfo();
    EXPECT_FALSE(page->Find("PlayersList")->ActiveSelf());
    EXPECT_FALSE(page->Find("SearchInputField")->ActiveSelf());
    _page->GoToPlayersList();
    EXPECT_TRUE(page->Find("PlayersList")->ActiveSelf());
    EXPECT_FALSE(page->Find("BackButton")->ActiveSelf());
    _page->GoToGallery();
    EXPECT_EQ(ShownChildren(page), (std::vector<std::string>{"TeamsTabParent", "PlayersList", "SearchButton",
                                                             "SearchInputField", "BioTab", "VideosTab", "GalleryTab",
                                                             "GalleryPage"}));
    EXPECT_TRUE(page->Find("GalleryTab")->GetComponent<PlayersTabButton>()->IsActive());
    EXPECT_FALSE(page->Find("BioTab")->GetComponent<PlayersTabButton>()->IsActive());
}

TEST(PlayersOrder, ManyPlayersSortStablyWithTheNamelessLast) {
    std::vector<PlayerItemInfo> players;
    const char* names[] = {"Öberg", "", "oberg", "Oberg", "Zed", "émile", "Evans", "Eaton"};
    for (int i = 0; i < 8; ++i) {
        PlayerItemInfo p;
        p._id = i;
        p._familyName = names[i];
        players.push_back(p);
    }
    std::vector<int> ids;
    for (const PlayerItemInfo& p : Players::SortedForList(players)) ids.push_back(p._id);
    // Eaton, émile, Evans (accents do not split the E's); oberg, Oberg, Öberg; Zed; the nameless.
    EXPECT_EQ(ids, (std::vector<int>{7, 5, 6, 2, 3, 0, 4, 1}));
    EXPECT_EQ(Players::HeaderLetter("émile"), "E");
    EXPECT_EQ(Players::HeaderLetter(""), "#");
}

}  // namespace
}  // namespace velto::testing

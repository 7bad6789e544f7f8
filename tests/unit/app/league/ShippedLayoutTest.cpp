// The shipped league rows and pages, loaded from the asset folder: what a row shows while a team's logo or a
// player's photo is unknown, how a logo sits in a round frame, the labels of the stat-leader tabs, and where
// each page's failure lines send a tap.

#include <cmath>
#include <functional>
#include <set>

#include "app/league/PlayerInfoPage.h"
#include "app/league/PlayerItem.h"
#include "app/league/ScheduleMatchItem.h"
#include "app/league/StandingsItem.h"
#include "app/league/TeamItem.h"
#include "app/league/TransactionItem.h"
#include "app/ui/FailureLine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTransform.h"
#include "tests/unit/app/league/LeagueTestBase.h"

namespace velto::testing {
namespace {

// The tests below compare texture addresses, not pixels: a row passes when its Image holds the
// very Texture the loader returns for one of these names. A picture renamed in the asset folder
// has to be renamed here too.
constexpr const char* LEAGUE_MARK = "league_mark";
constexpr const char* TEAM_BADGE = "team_badge";
constexpr const char* PLAYER_SILHOUETTE = "player_silhouette";

// The layouts come from the real asset folder, so a renamed node or a changed picture in a prefab
// fails here even when the page code is untouched. The node paths written in the tests are part of
// that contract.
class ShippedLayoutTest : public LeagueTestBase {
protected:
    ShippedLayoutTest() : LeagueTestBase("velto-shipped-", "http://backend.test/") {}

    void SetUp() override {
        LeagueTestBase::SetUp();
        _loader = SceneFileLoader::Install(*_engine, "assets");
        _canvas = _engine->ActiveScene().CreateRoot("Canvas");
        _canvas->AddComponent<Canvas>();
    }

    // A copy of a shipped prefab, live under the canvas.
    Node* Place(const std::string& prefab) {
        Node* templ = _loader->Template(prefab);
        // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns
        // void. The first loader error goes into the message, and the null returned next is for
        // the caller to stop on.
        EXPECT_NE(templ, nullptr) << prefab << ": " << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
        if (!templ) return nullptr;
        Node* node = Instantiate(templ, _canvas);
        node->SetActive(true);
        return node;
    }

    // The raw pointer serves for comparing addresses and is not kept. A null here would equal the
    // null Shows gives for an empty Image, which is why TheDesignedDefaultPicturesShip checks that
    // none of the names resolves to null.
    const Texture* Designed(const char* name) { return _loader->Picture(name).get(); }

    // A missing node, a node without an Image and an Image without a sprite all give null, so a
    // wrong path shows up as a failed comparison instead of a crash.
    static const Texture* Shows(const Node* node, const std::string& path) {
        const Node* n = node->Find(path);
        const Image* image = n ? n->GetComponent<Image>() : nullptr;
        return image && image->GetSprite() ? image->GetSprite()->texture.get() : nullptr;
    }

    Node* _canvas = nullptr;
};

TEST_F(ShippedLayoutTest, TheDesignedDefaultPicturesShip) {
    for (const char* name : {LEAGUE_MARK, TEAM_BADGE, PLAYER_SILHOUETTE}) {
        const TexturePtr picture = _loader->Picture(name);
        ASSERT_NE(picture, nullptr) << name;
        // If a name fell back to the placeholder, both sides of the comparisons in the other tests
        // could be that same placeholder, and they would pass without the picture being there.
        EXPECT_NE(picture, SceneFileLoader::Placeholder()) << name;
        EXPECT_NE(picture, SceneFileLoader::BuiltinPicture("builtin:circle")) << name;
    }
}

TEST_F(ShippedLayoutTest, RowsShowTheDesignedPicturesUntilALogoOrPhotoArrives) {
    // An empty fill checks the prefab as saved. The others hand over a record, so the row's own
    // code has run and must have left or set the designed picture.
    const struct {
        const char* prefab;
        std::function<void(Node*)> fill;  // what the page does with a record that names no known team or photo
        std::vector<std::pair<std::string, const char*>> shown;
    } cases[] = {
        {"league/PlayerItem",
         [](Node* n) { n->GetComponent<PlayerItem>()->SetInfo({}); },
         {{"PhotoFrame/PlayerImage", PLAYER_SILHOUETTE}, {"TeamLogo", TEAM_BADGE}}},
        {"league/StatLeadersPlayerItem",
         [](Node* n) { n->GetComponent<PlayerItem>()->SetInfo({}); },
         {{"PhotoFrame/PlayerImage", PLAYER_SILHOUETTE}, {"TeamLogo", TEAM_BADGE}}},
        {"league/ScheduleMatchItem",
         [](Node* n) { n->GetComponent<ScheduleMatchItem>()->SetInfo({}); },
         {{"HomeTeamLogo", TEAM_BADGE}, {"AwayTeamLogo", TEAM_BADGE}}},
        {"league/StandingsItem",
         [](Node* n) { n->GetComponent<StandingsItem>()->SetInfo({}); },
         {{"HomeTeamImage", TEAM_BADGE}, {"AwayTeamImage", TEAM_BADGE}}},
        {"league/StandingsTeamItem", [](Node*) {}, {{"TeamLogo", TEAM_BADGE}}},
        {"league/TeamItem", [](Node* n) { n->GetComponent<TeamItem>()->SetInfo({}); }, {{"Card/TeamLogo", TEAM_BADGE}}},
        // Before its logo arrives, and when it never does, a team's move shows the neutral badge...
        {"league/TransactionItem", [](Node*) {}, {{"LogoFrame/TeamLogo", TEAM_BADGE}}},
        // ...and a move of the league itself the league's mark.
        {"league/TransactionItem",
         [](Node* n) {
             n->GetComponent<TransactionItem>()->SetInfo(
                 {"May 1, 2026", "League-wide", TransactionItemInfo::DEFAULT_LOGO});
         },
         {{"LogoFrame/TeamLogo", LEAGUE_MARK}}},
    };
    for (const auto& c : cases) {
        Node* row = Place(c.prefab);
        ASSERT_NE(row, nullptr) << c.prefab;
        c.fill(row);
        for (const auto& [path, picture] : c.shown)
            EXPECT_EQ(Shows(row, path), Designed(picture)) << c.prefab << " " << path;
    }
}

TEST_F(ShippedLayoutTest, TheProfileAndTheBracketStartFromTheDesignedPictures) {
    Node* overlay = Place("league/PlayerInfoPage");
    ASSERT_NE(overlay, nullptr);
    // No frame is run after this call, so the pictures read below are the ones in place before a
    // reply could be handled in a later frame.
    overlay->GetComponent<PlayerInfoPage>()->SetPlayerInfo(7);
    EXPECT_EQ(Shows(overlay, "Header/PhotoFrame/PlayerImage"), Designed(PLAYER_SILHOUETTE));
    EXPECT_EQ(Shows(overlay, "Header/TeamLogo"), Designed(TEAM_BADGE));

    Node* standings = Place("pages/Standings");
    ASSERT_NE(standings, nullptr);
    // Seven matches with two sides each make 14 slots. The count guards the loops: if a slot name
    // were dropped from the list, its picture would otherwise go unchecked without a failure.
    int slots = 0;
    for (const char* slot : {"Q0", "Q1", "Q2", "Q3", "S0", "S1", "F"})
        for (const char* side : {"HomeTeam", "AwayTeam"}) {
            const std::string path = std::string("Bracket/") + slot + "/" + side;
            EXPECT_EQ(Shows(standings, path), Designed(TEAM_BADGE)) << path;
            ++slots;
        }
    EXPECT_EQ(slots, 14);
}

TEST_F(ShippedLayoutTest, TransactionLogosOfAnyShapeStayInsideTheirRoundFrame) {
    Node* row = Place("league/TransactionItem");
    ASSERT_NE(row, nullptr);
    const Node* frame = row->Find("LogoFrame");
    const Node* logoNode = row->Find("LogoFrame/TeamLogo");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(logoNode, nullptr);
    const Rect circle = frame->Transform().GetRect();
    const float radius = std::min(circle.width, circle.height) / 2;
    // Square like the league's logos, and wider or taller than that.
    for (const auto& [width, height] : {std::pair{256, 256}, std::pair{300, 100}, std::pair{90, 270}}) {
        row->GetComponent<TransactionItem>()->SetTeamLogo(std::make_shared<Texture>(width, height));
        const Rect drawn = logoNode->GetComponent<Image>()->DrawnRect();
        // DrawnRect is in the logo's own space and circle in the frame's. TeamLogo is a direct
        // child of LogoFrame, so one LocalToParent step brings the corners into the space of the
        // circle.
        const Affine2 toFrame = UiTransform::LocalToParent(*logoNode);
        // A circle is convex, so four corners inside it put the whole picture inside. Staying
        // within the frame's rect would not be enough: the corner of a full-size square lies about
        // 1.41 radii from the centre.
        for (const Vector2 corner : {Vector2{drawn.x, drawn.y}, Vector2{drawn.XMax(), drawn.y},
                                     Vector2{drawn.x, drawn.YMax()}, Vector2{drawn.XMax(), drawn.YMax()}}) {
            const Vector2 p = toFrame.Apply(corner);
            const Vector2 centre = circle.Center();
            EXPECT_LE(std::hypot(p.x - centre.x, p.y - centre.y), radius + 0.01f) << width << "x" << height;
        }
        // Fitted, not shrunk to a dot: the logo spans most of the circle's inscribed square.
        EXPECT_GE(std::max(drawn.width, drawn.height), radius * std::sqrt(2.f) * 0.8f) << width << "x" << height;
    }
}

TEST_F(ShippedLayoutTest, TheTabsOfEachStatLeaderStripReadDifferently) {
    const std::unique_ptr<Node> page = _loader->LoadPrefab("pages/StatLeaders");
    ASSERT_NE(page, nullptr) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
    for (const char* strip : {"DailyWeeklyButtonsParent", "RookiesButtonsParent", "SeasonButtonsParent"}) {
        const Node* parent = page->Find(std::string("ButtonsScrollView/") + strip);
        ASSERT_NE(parent, nullptr) << strip;
        std::set<std::string> labels;
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            const Text* label = parent->Child(i)->GetComponentInChildren<Text>(true);
            ASSERT_NE(label, nullptr) << strip << "/" << parent->Child(i)->Name();
            EXPECT_TRUE(labels.insert(label->GetText()).second)
                << strip << ": two tabs read \"" << label->GetText() << "\"";
        }
        // This also catches an empty strip, for which the loop would compare nothing and pass.
        EXPECT_GE(labels.size(), 4u) << strip;
    }
}

TEST_F(ShippedLayoutTest, EveryPageHasItsFailureLinesHiddenAndBoundToOneOfItsOwnMethods) {
    const struct {
        const char* prefab;
        std::set<std::string> lines;  // paths below the page
    } pages[] = {
        {"pages/TeamsAndPlayers", {"TeamsList/FailureLine", "TeamInfo/RosterPage/RosterFailureLine"}},
        {"pages/Standings", {"RegularSeasonPage/FailureLine", "RoundFailureLine"}},
        {"pages/Schedule", {"FailureLine"}},
        {"pages/Players", {"PlayersList/FailureLine"}},
        {"pages/StatLeaders", {"List/FailureLine"}},
        {"pages/Transactions", {"List/FailureLine"}},
        {"league/PlayerInfoPage", {"List/FailureLine"}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.prefab);
        const std::unique_ptr<Node> root = _loader->LoadPrefab(page.prefab);
        ASSERT_NE(root, nullptr) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
        std::set<std::string> found;
        // The argument true brings in inactive nodes. The lines are expected to be hidden, so a
        // search of active nodes alone would miss them.
        for (FailureLine* line : root->GetComponentsInChildren<FailureLine>(true)) {
            std::string path;
            // The path grows from the line upwards and stops below the root: FailureLine, then
            // List in front of it, gives "List/FailureLine". The page's own name stays out, as in
            // the table above.
            for (const Node* n = line->GetNode(); n != root.get(); n = n->Parent())
                path = n->Name() + (path.empty() ? "" : "/" + path);
            found.insert(path);
            EXPECT_FALSE(line->GetNode()->ActiveSelf()) << path;
            // A tap reaches a method of the page (which, detached and without a backend, fetches nothing).
            _log.clear();
            // A broken binding is recognised by text in _log, which was emptied so that earlier
            // entries don't count. The phrases below have to match the wording of those messages,
            // or the checks would find nothing to object to.
            line->Retry();
            for (const std::string& entry : _log) {
                EXPECT_EQ(entry.find("has no method"), std::string::npos) << path << ": " << entry;
                EXPECT_EQ(entry.find("has no target"), std::string::npos) << path << ": " << entry;
                EXPECT_EQ(entry.find("no fetch to call"), std::string::npos) << path << ": " << entry;
            }
        }
        // Comparing whole sets fails on a missing line as well as on one that a page gained
        // without being listed above.
        EXPECT_EQ(found, page.lines);
    }
}

}  // namespace
}  // namespace velto::testing

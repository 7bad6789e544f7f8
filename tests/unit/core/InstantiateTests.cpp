// Instantiate: deep copies of templates with references remapped into the copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/unit/core/CoreTestSupport.h"

namespace velto::test {
namespace {

using ::testing::ElementsAre;

class PlayerItem;

// A record held in an array of the component, so the copy has to descend through both to reach
// marker.
struct GameInfo {
    std::string code;
    Ref<Node> marker;  // may point inside the row
    VELTO_RECORD(GameInfo, FIELDS(code, marker))
};

// Holds one field for each way a reference can be stored: a plain handle, a list of handles, a
// handle inside a record, and the target and argument of a binding.
class PlayerItem final : public Component {
public:
    std::string _name;
    int _number = 0;
    Color _tint;
    Ref<Node> _photo;       // inside the row
    Ref<Node> _page;        // outside the row
    Ref<PlayerItem> _self;  // the row's own component
    std::vector<Ref<Node>> _stats;
    std::vector<GameInfo> _games;
    SpritePtr _sprite;
    MethodBinding _onTap;      // target outside, object argument: the row itself
    MethodBinding _onLongTap;  // target: the row's own component
    int notCopied = 0;         // not in the table
    std::vector<std::string> calls;

    // Logs on the receiver but takes the name from the argument, so a test can tell which row was
    // passed and who was called.
    void OpenPlayerInfoPage(PlayerItem* item) { calls.push_back("open " + item->_name); }
    VELTO_COMPONENT(PlayerItem, Component,
                    FIELDS(_name, _number, _tint, _photo, _page, _self, _stats, _games, _sprite, _onTap, _onLongTap),
                    METHODS(OpenPlayerInfoPage));
};

class CoreInstantiate : public CoreTest {
protected:
    // Builds a page with an empty container and a row template whose references point partly into
    // the row and partly at the page. Each test copies this template and checks which references
    // moved.
    CoreInstantiate() {
        page = Root("PlayersPage");
        container = page->CreateChild("Container");
        templ = page->CreateChild("PlayerTemplate");
        templ->SetTag("Row");
        templ->Transform().SetSizeDelta({300, 80});
        photo = templ->CreateChild("Photo");
        Node* stats = templ->CreateChild("Stats");
        stats->SetActive(false);
        stats->CreateChild("Points");
        stats->CreateChild("Rebounds");

        item = templ->AddComponent<PlayerItem>();
        item->_name = "Template";
        item->_number = 23;
        item->_tint = Color(1, 0, 0, 0.5f);
        item->_photo = photo;
        item->_page = page;
        item->_self = item;
        // Mixes two nodes inside the row with one outside, so elements of the same list must be
        // treated differently.
        item->_stats = {stats->Child(0), stats->Child(1), page};
        item->_games = {{"BOS", photo}, {"LAL", page}};
        item->_sprite = std::make_shared<Sprite>();
        item->notCopied = 7;
        // Same class as the row's component but on the page, so remapping has to go by object and
        // not by type.
        pageItem = page->AddComponent<PlayerItem>();  // the receiver outside
        item->_onTap = {pageItem, nullptr, "OpenPlayerInfoPage", Argument(item)};
        // Passes a node where _onTap passes a component, to cover both kinds of object argument.
        // The tests only inspect this binding and do not invoke it.
        item->_onLongTap = {item, nullptr, "OpenPlayerInfoPage", Argument(templ)};
        // Hidden only after everything is set up; tests that need events from a copy turn it back
        // on first.
        templ->SetActive(false);
    }
    Node* page;
    Node* container;
    Node* templ;
    Node* photo;
    PlayerItem* item;
    PlayerItem* pageItem;
};

TEST_F(CoreInstantiate, CopiesStructureAndEveryTableField) {
    Node* copy = Instantiate(templ, container);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(container->Child(0), copy);
    EXPECT_EQ(copy->Name(), "PlayerTemplate");
    EXPECT_EQ(copy->Tag(), "Row");
    EXPECT_FALSE(copy->ActiveSelf()) << "an inactive template gives an inactive copy";
    EXPECT_EQ(copy->Transform().SizeDelta(), Vector2(300, 80));
    ASSERT_EQ(copy->ChildCount(), 2u);
    EXPECT_EQ(copy->Child(1)->Name(), "Stats");
    EXPECT_FALSE(copy->Child(1)->ActiveSelf());
    EXPECT_EQ(copy->Child(1)->Child(1)->Name(), "Rebounds");

    auto* c = copy->GetComponent<PlayerItem>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, item);
    EXPECT_EQ(c->_name, "Template");
    EXPECT_EQ(c->_number, 23);
    EXPECT_EQ(c->_tint, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(c->_sprite, item->_sprite) << "pictures are shared";
    // The template holds 7 here, so 0 shows that the copy is newly constructed and then given only
    // the fields listed in the table.
    EXPECT_EQ(c->notCopied, 0);
}

TEST_F(CoreInstantiate, ReferencesInsideTheCopyPointAtTheCopyOthersAreKept) {
    Node* copy = Instantiate(templ, container);
    auto* c = copy->GetComponent<PlayerItem>();
    Node* stats = copy->Find("Stats");
    EXPECT_EQ(c->_photo.get(), copy->Find("Photo"));
    EXPECT_EQ(c->_page.get(), page);
    EXPECT_EQ(c->_self.get(), c);
    // The two stats nodes are those of the copy, in the same order, while the page entry still
    // names the original page.
    EXPECT_THAT(c->_stats, ElementsAre(stats->Child(0), stats->Child(1), page));
    ASSERT_EQ(c->_games.size(), 2u);
    EXPECT_EQ(c->_games[0].code, "BOS");
    EXPECT_EQ(c->_games[0].marker.get(), copy->Find("Photo")) << "records inside arrays are remapped too";
    EXPECT_EQ(c->_games[1].marker.get(), page);

    // Bindings: an outside target stays, an object argument naming the row becomes the copy.
    EXPECT_EQ(c->_onTap.target.get(), pageItem);
    ASSERT_NE(c->_onTap.argument.AsComponent(), nullptr);
    EXPECT_EQ(c->_onTap.argument.AsComponent()->get(), c);
    EXPECT_EQ(c->_onLongTap.target.get(), c);
    EXPECT_EQ(c->_onLongTap.argument.AsNode()->get(), copy);

    // Renaming the copy before the call separates it from the template: a binding still holding
    // the old argument would log "open Template".
    c->_name = "Tatum";
    EXPECT_TRUE(c->_onTap.Invoke());
    EXPECT_THAT(pageItem->calls, ElementsAre("open Tatum"));
    EXPECT_TRUE(item->_self.get() == item) << "the template is untouched";
}

TEST_F(CoreInstantiate, ACopyOfAnActiveTemplateWakesWhenAddedAndTheComponentOverloadReturnsTheCopy) {
    templ->SetActive(true);
    templ->AddComponent<Recorder>();
    // Drops the Awake and OnEnable of the template's own Recorder, so that what follows belongs to
    // the copy.
    TakeEvents();
    // Given a component, Instantiate copies the whole node it sits on and returns the matching
    // component of the copy.
    PlayerItem* c = Instantiate(item, container);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetNode()->Parent(), container);
    EXPECT_EQ(c->_name, "Template");
    EXPECT_THAT(TakeEvents(), ElementsAre("PlayerTemplate:Awake", "PlayerTemplate:OnEnable"));
}

TEST_F(CoreInstantiate, ADetachedCloneRaisesNothingUntilAdded) {
    templ->SetActive(true);
    templ->AddComponent<Recorder>();
    TakeEvents();
    auto clone = CloneDetached(templ);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(clone->IsLive());
    // The clone is owned by the caller until this move hands it to the container. Joining a live,
    // active parent is what raises its first events.
    container->AddChild(std::move(clone));
    EXPECT_THAT(TakeEvents(), ElementsAre("PlayerTemplate:Awake", "PlayerTemplate:OnEnable"));
}

TEST_F(CoreInstantiate, WithoutAParentTheCopyBecomesARootOfTheActiveScene) {
    // The fixture's page is already a root, so the test compares against this count instead of a
    // fixed number.
    const size_t roots = ActiveScene().RootCount();
    Node* copy = Instantiate(templ);
    EXPECT_EQ(ActiveScene().RootCount(), roots + 1);
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_TRUE(copy->IsLive());
}

}  // namespace
}  // namespace velto::test

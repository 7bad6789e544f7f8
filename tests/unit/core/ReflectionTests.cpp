// Reflective tables: calls by name with one argument, base-class tables, loading fields from a source.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/unit/core/CoreTestSupport.h"
#include "tests/unit/core/FakeSource.h"

namespace velto::test {
namespace {

using ::testing::ElementsAre;

VELTO_ENUM(TextAlign, UpperLeft, MiddleCenter, LowerRight)

struct ParticipantInfo {
    std::string teamCode;
    int score = 0;
    Ref<Node> logo;
    VELTO_RECORD(ParticipantInfo, FIELDS(teamCode, score, logo))
};

// Base class with a field and methods of its own, so the tests can check that lookups on a derived
// type reach the table of its base.
class Page : public Component {
public:
    std::vector<std::string> calls;
    void GoToPage(int index) { calls.push_back("GoToPage " + std::to_string(index)); }
    void OnTapMenu(bool open) { calls.push_back(open ? "OnTapMenu true" : "OnTapMenu false"); }
    virtual void SetState(float value) { calls.push_back("Page.SetState " + std::to_string(value)); }

protected:
    std::string _title;
    VELTO_COMPONENT(Page, Component, FIELDS(_title), METHODS(GoToPage, OnTapMenu, SetState));
};

// Declared early because Standings takes a pointer to it and holds a reference to it; the code
// that uses its members comes after its definition.
class TeamItem;

// Has one field for each kind of value the loader converts. Its table lists its own members only;
// `_title`, GoToPage and OnTapMenu are found through Page.
class Standings final : public Page {
public:
    void OpenUrl(const std::string& url) { calls.push_back("OpenUrl " + url); }
    void Share(std::string_view subject) { calls.push_back("Share " + std::string(subject)); }
    void OpenTeam(TeamItem* item);
    void Refresh() { calls.push_back("Refresh"); }
    void SetState(float value) override { calls.push_back("Standings.SetState " + std::to_string(value)); }
    // Returns a value and records nothing: a call by name still succeeds and the result is
    // dropped.
    int Count() const { return 3; }

    int _wins = 0;
    float _ratio = 0;
    bool _flag = false;
    Vector2 _offset;
    Vector3 _scale;
    Color _tint;
    Ref<Node> _panel;
    Ref<TeamItem> _first;
    std::vector<ParticipantInfo> _participants;
    SpritePtr _logo;
    MethodBinding _onTap;
    TextAlign _align = TextAlign::UpperLeft;
    // Starts at a value that no test loads, so both a loaded easing and the fallback show up as a
    // change.
    Easing _ease = Easing::spring;
    std::vector<int> _counts;
    const std::string& Title() const { return _title; }

    VELTO_COMPONENT(Standings, Page,
                    FIELDS(_wins, _ratio, _flag, _offset, _scale, _tint, _panel, _first, _participants, _logo, _onTap,
                           _align, _ease, _counts),
                    METHODS(OpenUrl, Share, OpenTeam, Refresh, Count));
};

class TeamItem final : public Component {
public:
    VELTO_COMPONENT(TeamItem, Component);
};

// Defined here because item->Name() needs the complete type. A null item is an accepted argument
// and is recorded as such.
void Standings::OpenTeam(TeamItem* item) { calls.push_back(item ? "OpenTeam " + item->Name() : "OpenTeam none"); }

class CoreReflection : public CoreTest {
protected:
    CoreReflection() {
        canvas = Root("Canvas");
        standings = canvas->CreateChild("Standings")->AddComponent<Standings>();
        row = canvas->CreateChild("Row");
        team = row->AddComponent<TeamItem>();
        // References such as "@Row" are looked up from this node.
        context.root = canvas;
    }
    // Wraps the value in a source and loads it through the type's table, the way a scene's data
    // would arrive. Conversion errors end up in context.problems, and the result says whether the
    // field was set.
    bool Load(std::string_view field, const Value& value) {
        FakeSource source(value, context);
        return Standings::StaticType().LoadField(*standings, field, source);
    }
    Node* canvas;
    Standings* standings;
    Node* row;
    TeamItem* team;
    FakeContext context;
};

// Numbers convert to what the parameter needs: 2.6 rounds to 3 and 0 becomes false. An empty
// argument gives 0 or a null pointer. Text for a number, a number for text, and a node without the
// wanted component are refused, and the method is not run.
TEST_F(CoreReflection, MethodsByNameConvertTheirOneArgument) {
    const struct {
        const char* method;
        Argument argument;
        bool called;
        const char* expected;
    } cases[] = {
        {"GoToPage", 2, true, "GoToPage 2"},
        {"GoToPage", 2.6f, true, "GoToPage 3"},
        {"GoToPage", Argument(), true, "GoToPage 0"},
        {"GoToPage", "two", false, nullptr},
        {"OnTapMenu", true, true, "OnTapMenu true"},
        {"OnTapMenu", 0, true, "OnTapMenu false"},
        {"OpenUrl", "https://league.example/standings", true, "OpenUrl https://league.example/standings"},
        {"OpenUrl", 5, false, nullptr},
        {"Share", "Final", true, "Share Final"},
        {"OpenTeam", Argument(team), true, "OpenTeam Row"},
        {"OpenTeam", Argument(row), true, "OpenTeam Row"},  // an object argument finds the component on it
        {"OpenTeam", Argument(canvas), false, nullptr},
        {"OpenTeam", Argument(), true, "OpenTeam none"},
        {"Refresh", "ignored", true, "Refresh"},
        {"SetState", 1.5f, true, "Standings.SetState 1.500000"},  // virtual: the override runs
        {"Count", Argument(), true, nullptr},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count at the end of the loop belongs to this call
        // alone.
        LogCapture log;
        standings->calls.clear();
        EXPECT_EQ(standings->CallMethod(c.method, c.argument), c.called) << c.method;
        // No expected text means that nothing may be recorded, either because the call was refused
        // or because the method, Count, leaves no trace.
        if (c.expected)
            EXPECT_THAT(standings->calls, ElementsAre(c.expected)) << c.method;
        else
            EXPECT_TRUE(standings->calls.empty()) << c.method;
        // A refused call logs exactly one line and a successful one is silent.
        EXPECT_EQ(log.lines.size(), c.called ? 0u : 1u) << c.method;
    }
}

TEST_F(CoreReflection, AnUnknownNameLogsOneLineAndDoesNothing) {
    LogCapture log;
    EXPECT_FALSE(standings->CallMethod("RequestBanner"));
    EXPECT_THAT(log.lines, ElementsAre("Standings has no method RequestBanner"));
    EXPECT_TRUE(standings->calls.empty());
    EXPECT_TRUE(standings->HasMethod("GoToPage")) << "inherited from Page";
    EXPECT_FALSE(standings->HasMethod("RequestBanner"));
}

TEST_F(CoreReflection, SendMessageReachesEveryComponentWithTheMethod) {
    Node* node = standings->GetNode();
    auto* recorder = node->AddComponent<Recorder>();
    auto* second = node->AddComponent<Recorder>();
    (void)recorder;
    (void)second;
    // Drops whatever was recorded while the components were added, so that only the message
    // remains.
    Events().clear();
    node->SendMessage("Ping");
    // One entry for each Recorder. The Standings component on the same node has no Ping, and that
    // does not stop the others from getting it.
    EXPECT_THAT(Events(), ElementsAre("Standings:Ping", "Standings:Ping"));

    LogCapture log;
    row->SendMessage("Ping");
    // The line names the node, not a component, and appears once when no component on the node has
    // the method.
    EXPECT_THAT(log.lines, ElementsAre("Row has no method Ping"));
}

TEST_F(CoreReflection, FieldsLoadFromTheSourceInEveryKind) {
    auto sprite = std::make_shared<Sprite>();
    context.assets["BOS.png"] = sprite;
    row->SetName("Row");
    EXPECT_TRUE(Load("_wins", 12));
    EXPECT_TRUE(Load("ratio", 0.75));  // without the underscore
    EXPECT_TRUE(Load("_flag", true));
    // A list fills the vector by position; the map below fills it by key, and the missing y stays
    // 0.
    EXPECT_TRUE(Load("_offset", Value::List({1, 2})));
    EXPECT_TRUE(Load("_scale", Value::Map({{"x", 2}, {"z", 3}})));
    EXPECT_TRUE(Load("_tint", "#E00024FF"));
    EXPECT_TRUE(Load("_panel", "@Row"));
    // The part after the colon picks a component type on the named node; without it the reference
    // is to the node itself.
    EXPECT_TRUE(Load("_first", "@Row:TeamItem"));
    EXPECT_TRUE(Load("_logo", "BOS.png"));
    // Enum names match without regard to case.
    EXPECT_TRUE(Load("_align", "middlecenter"));
    EXPECT_TRUE(Load("_title", "STANDINGS"));  // a base-class field
    EXPECT_TRUE(Load("_counts", Value::List({1, 2, 3})));
    // The second entry leaves out the score and the logo, which is allowed: a record does not need
    // all of its fields.
    EXPECT_TRUE(Load("_participants", Value::List({Value::Map({{"teamCode", "BOS"}, {"score", 101}, {"logo", "@Row"}}),
                                                   Value::Map({{"teamCode", "LAL"}})})));
    EXPECT_TRUE(
        Load("_onTap",
             Value::Map({{"target", "@Standings:Standings"}, {"method", "OpenTeam"}, {"object", "@Row:TeamItem"}})));
    // front() on an empty list would be undefined, but the streamed part of the check is evaluated
    // only when it fails, and then there is a problem to show.
    EXPECT_TRUE(context.problems.empty()) << context.problems.front();

    EXPECT_EQ(standings->_wins, 12);
    EXPECT_FLOAT_EQ(standings->_ratio, 0.75f);
    EXPECT_TRUE(standings->_flag);
    EXPECT_EQ(standings->_offset, Vector2(1, 2));
    EXPECT_EQ(standings->_scale, Vector3(2, 0, 3));
    EXPECT_EQ(standings->_tint, Color::FromRGBA8(0xE0, 0x00, 0x24, 0xFF));
    EXPECT_EQ(standings->_panel.get(), row);
    EXPECT_EQ(standings->_first.get(), team);
    EXPECT_EQ(standings->_logo, sprite);
    EXPECT_EQ(standings->_align, TextAlign::MiddleCenter);
    EXPECT_EQ(standings->Title(), "STANDINGS");
    EXPECT_THAT(standings->_counts, ElementsAre(1, 2, 3));
    ASSERT_EQ(standings->_participants.size(), 2u);
    EXPECT_EQ(standings->_participants[0].teamCode, "BOS");
    EXPECT_EQ(standings->_participants[0].score, 101);
    EXPECT_EQ(standings->_participants[0].logo.get(), row);
    EXPECT_EQ(standings->_participants[1].teamCode, "LAL");

    standings->calls.clear();
    // Runs the whole chain: the binding finds its target, looks OpenTeam up by name and passes the
    // loaded component as the argument.
    EXPECT_TRUE(standings->_onTap.Invoke());
    EXPECT_THAT(standings->calls, ElementsAre("OpenTeam Row"));
}

TEST_F(CoreReflection, BindingsCallTheirTargetOnlyWhileItExistsAndTheyAreOn) {
    LogCapture log;
    // A binding names either a component or a node as its target; with a node, the method is
    // looked up on the node's components.
    MethodBinding toComponent{standings, nullptr, "GoToPage", 7};
    MethodBinding toNode{nullptr, standings->GetNode(), "OnTapMenu", true};
    EXPECT_TRUE(toComponent.Invoke());
    EXPECT_TRUE(toNode.Invoke());
    EXPECT_THAT(standings->calls, ElementsAre("GoToPage 7", "OnTapMenu true"));

    toComponent.enabled = false;
    // A binding that is off returns false without a word: the log check below finds only the line
    // about ButtonClicked.
    EXPECT_FALSE(toComponent.Invoke());
    toNode.method = "ButtonClicked";  // a binding to a method nobody has
    toNode.Invoke();
    EXPECT_THAT(log.lines, ElementsAre("Standings has no method ButtonClicked"));

    Destroy(standings->GetNode());
    // Switched on again so that the missing target is the one reason left for the call to fail.
    toComponent.enabled = true;
    EXPECT_FALSE(toComponent.Invoke()) << "the target is gone";
    EXPECT_EQ(log.CountContaining("Binding GoToPage has no target"), 1u);
}

// Loading is stricter than calling by name: 1.5 is refused for an int field, where an argument of
// 2.6 is rounded. Also refused are a colour with seven digits, an enum number that is negative,
// fractional or far too large, and a reference to a component the node does not have.
TEST_F(CoreReflection, MalformedValuesAreReportedAndLeaveTheFieldAlone) {
    const struct {
        const char* field;
        Value value;
    } cases[] = {
        {"_wins", "twelve"},     {"_wins", 1.5},           {"_tint", "#E00024F"},
        {"_tint", "red"},        {"_offset", "1,2"},       {"_panel", "@Nowhere"},
        {"_first", "@Row:Page"}, {"_logo", "missing.png"}, {"_align", "Diagonal"},
        {"_align", 1e300},       {"_align", 1.5},          {"_align", -1},
        {"_counts", 3},          {"_nothing", 1},          {"_onTap", Value::Map({})},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count of one below shows that every bad value is reported
        // once.
        context.problems.clear();
        EXPECT_FALSE(Load(c.field, c.value)) << c.field;
        EXPECT_EQ(context.problems.size(), 1u) << c.field;
    }
    // Fields that were given bad values above still hold what they started with.
    EXPECT_EQ(standings->_wins, 0);
    EXPECT_FALSE(standings->_panel);
}

// An easing differs from the other enums: an unknown name counts as loaded, sets easeOutExpo and
// logs one line that contains the name, where a bad `_align` is refused and keeps its value.
TEST_F(CoreReflection, AnUnknownEasingNameInALayoutFallsBackToEaseOutExpo) {
    LogCapture log;
    EXPECT_TRUE(Load("_ease", "easeInBack"));
    EXPECT_EQ(standings->_ease, Easing::easeInBack);
    EXPECT_TRUE(Load("_ease", "wobble"));
    EXPECT_EQ(standings->_ease, Easing::easeOutExpo);
    EXPECT_EQ(log.CountContaining("wobble"), 1u);
}

TEST_F(CoreReflection, TypesAreFoundAndCreatedByName) {
    const TypeInfo* type = TypeRegistry::Find("Standings");
    ASSERT_NE(type, nullptr);
    // The registry hands out the same object as StaticType(), so types can be compared by address.
    EXPECT_EQ(type, &Standings::StaticType());
    // The relation goes from derived to base only, as the next line shows.
    EXPECT_TRUE(type->IsA(Page::StaticType()));
    EXPECT_FALSE(Page::StaticType().IsA(*type));
    Component* made = row->AddComponent(*type);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Standings*>(made), nullptr);
    EXPECT_EQ(TypeRegistry::Find("Nonexistent"), nullptr);
}

}  // namespace
}  // namespace velto::test

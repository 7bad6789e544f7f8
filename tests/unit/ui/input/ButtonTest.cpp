/*
 * Drives a button by taps, raw pointer events and direct presses, and checks which click listeners
 * run and in what order. Listeners append a line to one shared log, and the tests compare that log
 * with the expected calls. The fixture binds two persistent listeners by method name to a
 * component on the canvas; tests add run-time listeners beside them. Further cases cover blocking,
 * tinting, copying and loading the same bindings from a scene file.
 */
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SceneLoader.h"
#include "tests/unit/ui/input/InputFixture.h"

namespace velto::test {
namespace {

// Global so that component methods and lambdas without captures can both write to it. It outlives
// a test, so the fixture clears it.
std::vector<std::string> gCalls;

// The target of persistent listeners.
class Page : public Component {
public:
    void Open(std::string what) { gCalls.push_back("open " + what); }
    void Close() { gCalls.push_back("close"); }
    // Listing the methods here makes them callable by name, which the bindings below and the scene
    // file's "method" entries rely on.
    VELTO_COMPONENT(Page, Component, METHODS(Open, Close));
};

class ButtonTest : public InputFixture {
protected:
    ButtonTest() {
        gCalls.clear();
        page = canvas->AddComponent<Page>();
        // The rectangle's centre is (170 + 100, 380 + 100) = (270, 480), the point that the taps
        // use. Move one and the other must follow.
        node = Panel(canvas, "MenuButton", {170, 380, 200, 200});
        button = node->AddComponent<Button>();
        MethodBinding open;
        open.target = Ref<Component>(page);
        open.method = "Open";
        open.argument = Argument("news");
        // The order of adding fixes both the order of the calls and the indices: 0 is Open, 1 is
        // Close.
        button->OnClick().AddPersistent(open);
        MethodBinding close;
        close.target = Ref<Component>(page);
        close.method = "Close";
        button->OnClick().AddPersistent(close);
        // A first step before any input, so that the new panel is laid out when a tap looks for
        // it.
        Step();
    }
    void TapButton() {
        Step(60);  // no double taps between cases
        Tap({270, 480});
    }

    Page* page = nullptr;
    Node* node = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, ClickRunsPersistentThenRunTimeListenersInOrder) {
    button->OnClick().AddListener([] { gCalls.push_back("first added"); });
    button->OnClick().AddListener([] { gCalls.push_back("second added"); });
    TapButton();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"open news", "close", "first added", "second added"}));
}

TEST_F(ButtonTest, PersistentListenersSwitchOffAndBackOn) {
    button->OnClick().SetPersistentEnabled(0, false);
    button->OnClick().SetPersistentEnabled(1, false);
    TapButton();
    EXPECT_TRUE(gCalls.empty());
    button->OnClick().SetPersistentEnabled(1, true);
    TapButton();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(button->OnClick().PersistentEnabled(0));
    EXPECT_FALSE(button->OnClick().PersistentEnabled(7));  // no such listener
}

TEST_F(ButtonTest, RemovingRunTimeListenersKeepsThePersistentOnes) {
    // The returned handle is what removes this one listener and leaves its neighbour.
    const auto stale = button->OnClick().AddListener([] { gCalls.push_back("stale"); });
    button->OnClick().AddListener([] { gCalls.push_back("other"); });
    button->OnClick().RemoveListener(stale);
    TapButton();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"open news", "close", "other"}));

    gCalls.clear();
    // Despite its name this clears run-time listeners alone; the two persistent ones still run in
    // the next tap.
    button->OnClick().RemoveAllListeners();
    button->OnClick().AddListener([] { gCalls.push_back("fresh"); });
    TapButton();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"open news", "close", "fresh"}));
}

TEST_F(ButtonTest, ListenersChangedDuringAClickTakeEffectNextTime) {
    // The listener empties and refills the list that is being run. The first tap must finish with
    // the listeners it began with, so "replacement" is missing from it and appears in the second.
    button->OnClick().AddListener([this] {
        gCalls.push_back("replace");
        button->OnClick().RemoveAllListeners();
        button->OnClick().AddListener([] { gCalls.push_back("replacement"); });
    });
    TapButton();
    TapButton();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"open news", "close", "replace", "open news", "close",
                                                "replacement"}));
}

TEST_F(ButtonTest, NothingRunsWhileTheButtonIsNotInteractable) {
    // The lambdas capture nothing, so they convert to plain function pointers. The group case adds
    // its CanvasGroup to the parent when blocking, and unblocking finds that same component again.
    const struct {
        const char* name;
        void (*block)(Button*, Node*);
        void (*unblock)(Button*, Node*);
    } cases[] = {
        {"not interactable", [](Button* b, Node*) { b->SetInteractable(false); },
         [](Button* b, Node*) { b->SetInteractable(true); }},
        {"group not interactable",
         [](Button*, Node* n) { n->Parent()->AddComponent<CanvasGroup>()->SetInteractable(false); },
         [](Button*, Node* n) { n->Parent()->GetComponent<CanvasGroup>()->SetInteractable(true); }},
        {"component disabled", [](Button* b, Node*) { b->SetEnabled(false); },
         [](Button* b, Node*) { b->SetEnabled(true); }},
    };
    for (const auto& c : cases) {
        gCalls.clear();
        c.block(button, node);
        TapButton();
        // Press skips the pointer path, so the block has to hold in the button itself and not just
        // in hit testing.
        button->Press();
        EXPECT_TRUE(gCalls.empty()) << c.name;
        c.unblock(button, node);
        TapButton();
        // Exactly the two persistent calls: the button works again, and the blocked clicks were
        // dropped, not kept for later.
        EXPECT_EQ(gCalls.size(), 2u) << c.name;
    }
}

TEST_F(ButtonTest, PressAndDisabledLooksTintTheTargetGraphic) {
    auto* image = node->GetComponent<Image>();
    events->PointerDown(0, {270, 480});
    // The tint fades over time, so the steps let it reach its end value before it is read.
    Step(30);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_NEAR(image->FadeTint().r, 0.78f, 1e-3);
    events->PointerUp(0, {270, 480});
    Step(30);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_NEAR(image->FadeTint().r, 1, 1e-3);
    button->SetInteractable(false);
    Step(30);
    EXPECT_NEAR(image->FadeTint().a, 0.5f, 1e-3);
    EXPECT_EQ(image->GetColor(), Color::White());  // the layout's colour is left alone
}

TEST_F(ButtonTest, CopiesKeepPersistentListenersAndTheirSwitchesButNotRunTimeOnes) {
    button->OnClick().SetPersistentEnabled(0, false);
    button->OnClick().AddListener([] { gCalls.push_back("run-time"); });
    // The bindings' target sits on the canvas, outside the copied node, so the copy's listeners
    // still reach the same page.
    Node* copy = Instantiate(node, canvas);
    Button* copied = copy->GetComponent<Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->OnClick().PersistentCount(), 2u);
    EXPECT_EQ(copied->OnClick().ListenerCount(), 0u);
    copied->Press();
    // "open news" is missing because the switch set on the original came along with the copy.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"close"}));
}

TEST_F(ButtonTest, LayoutBindingsLoadFromSceneFiles) {
    SceneFileLoader loader;
    // A target names a node and a component type: "@Row:Page" is the page on the prefab's root,
    // seen from its child button. The first binding leaves out "enabled" and still runs, so
    // listeners are on by default.
    auto prefab = loader.LoadPrefabText(R"({
        "name": "Row",
        "components": [{"type": "Page"}],
        "children": [{"name": "OpenButton", "components": [
            {"type": "Image"},
            {"type": "Button", "interactable": true, "onClick": [
                {"target": "@Row:Page", "method": "Open", "argument": "teams"},
                {"target": "@Row:Page", "method": "Close", "enabled": false}]}]}]
    })",
                                        "Row.json");
    ASSERT_NE(prefab, nullptr) << (loader.Errors().empty() ? "" : loader.Errors()[0]);
    Node* row = canvas->AddChild(std::move(prefab));
    Button* b = row->Find("OpenButton")->GetComponent<Button>();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->OnClick().PersistentEnabled(1));
    b->Press();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"open teams"}));
}

}  // namespace
}  // namespace velto::test

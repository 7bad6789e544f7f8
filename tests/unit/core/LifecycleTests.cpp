// Object tree events: activation order, Start, enabled flag, reparenting, destroy timing, weak handles.
#include <gmock/gmock.h>

#include <gtest/gtest.h>
#include <functional>

#include "tests/unit/core/CoreTestSupport.h"

namespace velto::test {
namespace {

using ::testing::ElementsAre;

// Counts destructor runs, to see when memory is freed.
class Tracked : public Component {
public:
    // The count is static and carries over between tests, so a test sets it to 0 through this
    // reference before measuring.
    static int& Destroyed() {
        static int n = 0;
        return n;
    }
    ~Tracked() override { ++Destroyed(); }
    VELTO_COMPONENT(Tracked, Component);
};

// Owns a child list it rebuilds in one call, like a page refilling its rows.
class Refiller : public Component {
public:
    // The loop always destroys child 0 and ends only because Destroy takes the node out of its
    // parent at once. If removal waited for the end of the frame, ChildCount would never fall and
    // the loop would not finish.
    void Refill(int rows) {
        Node* self = GetNode();
        while (self->ChildCount() > 0) Destroy(self->Child(0));
        for (int i = 0; i < rows; ++i) self->CreateChild("Row" + std::to_string(i));
        seenAfterRefill = self->ChildCount();
    }
    size_t seenAfterRefill = 0;
    VELTO_COMPONENT(Refiller, Component);
};

class CoreLifecycle : public CoreTest {};

// Runs an action from one of its events, to change the tree while events are being raised.
class Meddler : public Component {
public:
    // Both are optional; an empty one is skipped and the event is still recorded.
    std::function<void()> onEnable, onStart;

protected:
    // The event is logged before the action runs, so events the action causes appear after the one
    // that caused them.
    void OnEnable() override {
        Events().push_back(Name() + ":OnEnable");
        if (onEnable) onEnable();
    }
    void OnDisable() override { Events().push_back(Name() + ":OnDisable"); }
    void Start() override {
        Events().push_back(Name() + ":Start");
        if (onStart) onStart();
    }
    VELTO_COMPONENT(Meddler, Component);
};

TEST_F(CoreLifecycle, AddingALiveSubtreeRaisesAwakeAndOnEnableInTreeOrder) {
    // The subtree is built while owned by a unique_ptr, outside any scene. Once added, each node
    // gets Awake and OnEnable together before its children are visited, and Hidden is passed over
    // without even an Awake.
    auto panel = std::make_unique<Node>("Panel");
    panel->AddComponent<Recorder>();
    Node* title = panel->CreateChild("Title");
    title->AddComponent<Recorder>();
    Node* hidden = panel->CreateChild("Hidden");
    hidden->AddComponent<Recorder>();
    hidden->SetActive(false);
    panel->CreateChild("Body")->AddComponent<Recorder>();
    EXPECT_TRUE(Events().empty()) << "a detached tree raises nothing";

    ActiveScene().AddRoot(std::move(panel));
    EXPECT_THAT(TakeEvents(), ElementsAre("Panel:Awake", "Panel:OnEnable", "Title:Awake", "Title:OnEnable",
                                          "Body:Awake", "Body:OnEnable"));
}

TEST_F(CoreLifecycle, SetActiveRaisesShownAndHiddenDownTheSubtreeBeforeReturning) {
    Node* page = Root("Page");
    page->AddComponent<Recorder>();
    Node* row = page->CreateChild("Row");
    row->AddComponent<Recorder>();
    Node* off = row->CreateChild("Off");
    // Set inactive before its Recorder is added, so the component has had no Awake when the node
    // is first shown further down.
    off->SetActive(false);
    off->AddComponent<Recorder>();
    TakeEvents();

    page->SetActive(false);
    EXPECT_THAT(TakeEvents(), ElementsAre("Page:OnDisable", "Row:OnDisable"));
    EXPECT_FALSE(row->ActiveInHierarchy());
    // Hiding the page changes only the effective state of Row; its own flag stays set, which is
    // why showing the page brings it back.
    EXPECT_TRUE(row->ActiveSelf());

    page->SetActive(true);
    EXPECT_THAT(TakeEvents(), ElementsAre("Page:OnEnable", "Row:OnEnable")) << "no second Awake";

    off->SetActive(true);  // first activation: Awake now
    EXPECT_THAT(TakeEvents(), ElementsAre("Off:Awake", "Off:OnEnable"));
    page->SetActive(true);  // already active: nothing
    EXPECT_TRUE(Events().empty());
}

TEST_F(CoreLifecycle, AShownHookThatHidesItsParentStopsTheRestOfTheActivation) {
    Node* page = Root("Page");
    page->SetActive(false);
    page->AddComponent<Meddler>();
    Node* first = page->CreateChild("First");
    // Runs in the middle of the page's activation, when Page and First are enabled and Second is
    // not yet reached. The nested hide therefore sends OnDisable to the first two, and Second gets
    // neither event.
    first->AddComponent<Meddler>()->onEnable = [page] { page->SetActive(false); };
    page->CreateChild("Second")->AddComponent<Meddler>();
    TakeEvents();

    page->SetActive(true);
    EXPECT_THAT(TakeEvents(), ElementsAre("Page:OnEnable", "First:OnEnable", "Page:OnDisable", "First:OnDisable"));
    EXPECT_FALSE(page->ActiveSelf());
    // Page and First were enabled for a moment and could have been waiting for Start; a frame
    // shows that being hidden again cancels it.
    engine->Step(0.016);
    EXPECT_TRUE(Events().empty()) << "nothing hidden starts";
}

TEST_F(CoreLifecycle, AStartThatDestroysAnotherNewComponentKeepsThatOneFromStarting) {
    Node* a = Root("A");
    Node* b = Root("B");
    // Both components are waiting for Start in the same frame, and A's runs first. Destroying B
    // from there must take it out of the pending starts, so B logs OnDisable and no Start. Meddler
    // does not record OnDestroy.
    a->AddComponent<Meddler>()->onStart = [b] { Destroy(b); };
    b->AddComponent<Meddler>();
    engine->Step(0.016);
    EXPECT_THAT(TakeEvents(), ElementsAre("A:OnEnable", "B:OnEnable", "A:Start", "B:OnDisable"));
}

TEST_F(CoreLifecycle, StartRunsOnceBeforeTheFirstUpdateAfterTheFirstActivation) {
    Node* overlay = Root("Overlay");
    overlay->SetActive(false);
    auto* recorder = overlay->AddComponent<Recorder>();
    // Frames that pass while the node is inactive do not use up its Awake or Start; both still
    // come after the first activation.
    Run(2);
    EXPECT_TRUE(Events().empty()) << "inactive at load: neither Awake nor Start";

    overlay->SetActive(true);
    engine->Step(0.016);
    EXPECT_THAT(TakeEvents(), ElementsAre("Overlay:Awake", "Overlay:OnEnable", "Overlay:Start", "Overlay:Update"));

    overlay->SetActive(false);
    // Hiding and showing between frames repeats OnEnable but not Awake or Start. With one Update
    // in each of the two active frames, the total is 2.
    overlay->SetActive(true);
    engine->Step(0.016);
    EXPECT_THAT(TakeEvents(), ElementsAre("Overlay:OnDisable", "Overlay:OnEnable", "Overlay:Update"));
    EXPECT_EQ(recorder->updates, 2);
}

TEST_F(CoreLifecycle, StartWaitsWhileTheComponentIsDisabled) {
    Node* node = Root("Node");
    auto* recorder = node->AddComponent<Recorder>();
    // The node is live, so adding the Recorder has already raised Awake and OnEnable by now;
    // disabling it before the first frame leaves only Start outstanding.
    recorder->SetEnabled(false);
    Run(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("Node:Awake", "Node:OnEnable", "Node:OnDisable"))
        << "Awake runs for a disabled component; Start does not";

    recorder->SetEnabled(true);
    Run(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("Node:OnEnable", "Node:Start", "Node:Update"));
}

TEST_F(CoreLifecycle, EnabledFlagIsSeparateFromObjectActivity) {
    Node* node = Root("Node");
    auto* recorder = node->AddComponent<Recorder>();
    Run(1);
    recorder->SetEnabled(false);
    EXPECT_TRUE(node->ActiveInHierarchy());
    EXPECT_FALSE(recorder->IsActiveAndEnabled());
    // The first frame has already updated the component, so the test checks that the count stays
    // put, not that it is zero.
    const int updates = recorder->updates;
    Run(3);
    EXPECT_EQ(recorder->updates, updates);

    // The object is turned off before the component is turned on, so neither switch alone makes it
    // active and enabled; both must be on.
    node->SetActive(false);
    recorder->SetEnabled(true);
    EXPECT_FALSE(recorder->IsActiveAndEnabled()) << "enabled but the object is inactive";
    node->SetActive(true);
    EXPECT_TRUE(recorder->IsActiveAndEnabled());
}

TEST_F(CoreLifecycle, ReparentingAppendsKeepsLocalRectAndRaisesShownHidden) {
    Node* grid = Root("Grid");
    Node* viewer = Root("Viewer");
    viewer->CreateChild("Existing");
    // Hidden before the move, so the new parent alone changes the cell's effective state; the
    // cell's own flag is not touched.
    viewer->SetActive(false);
    Node* cell = grid->CreateChild("Cell");
    cell->AddComponent<Recorder>();
    cell->Transform().SetAnchoredPosition({12, 34});
    cell->Transform().SetSizeDelta({50, 60});
    TakeEvents();

    cell->SetParent(viewer);
    EXPECT_THAT(TakeEvents(), ElementsAre("Cell:OnDisable")) << "moved under an inactive parent";
    EXPECT_EQ(viewer->ChildCount(), 2u);
    EXPECT_EQ(viewer->Child(1), cell) << "appended as the last child";
    EXPECT_EQ(grid->ChildCount(), 0u);
    EXPECT_EQ(cell->Transform().AnchoredPosition(), Vector2(12, 34));
    EXPECT_EQ(cell->Transform().SizeDelta(), Vector2(50, 60));

    cell->SetParent(grid);
    EXPECT_THAT(TakeEvents(), ElementsAre("Cell:OnEnable"));

    // A null parent makes the cell the last root of the active scene. Grid was active and so is a
    // root, so the effective state stays the same and no event is due.
    cell->SetParent(nullptr);
    EXPECT_EQ(cell->Parent(), nullptr);
    EXPECT_EQ(ActiveScene().Root(ActiveScene().RootCount() - 1), cell);
    EXPECT_TRUE(Events().empty()) << "activity unchanged: no events";
}

TEST_F(CoreLifecycle, ReparentingUnderItsOwnChildIsRefused) {
    LogCapture log;
    Node* a = Root("A");
    Node* b = a->CreateChild("B");
    // Accepting this would make A and B each other's ancestor, cut off from the scene. The refused
    // call leaves both parents as they were and logs one message naming the node.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
    EXPECT_EQ(log.CountContaining("Cannot move A"), 1u);
}

TEST_F(CoreLifecycle, DestroyDetachesAtOnceAndFreesAtTheEndOfTheFrame) {
    Node* list = Root("List");
    Node* row = list->CreateChild("Row");
    row->AddComponent<Recorder>();
    row->CreateChild("Logo")->AddComponent<Tracked>();
    // One handle to the destroyed node and one to a component on its child, to show that the whole
    // subtree is marked and not just its top.
    Ref<Node> rowRef = row;
    Ref<Tracked> logoRef = row->Child(0)->GetComponent<Tracked>();
    Tracked::Destroyed() = 0;
    TakeEvents();

    // Detaching, both events and the emptying of handles happen inside this call; only freeing
    // waits. The raw pointer therefore stays readable until the next Step ends.
    Destroy(row);
    EXPECT_EQ(list->ChildCount(), 0u) << "the parent no longer lists it";
    EXPECT_FALSE(row->ActiveInHierarchy());
    EXPECT_TRUE(row->IsDestroyed());
    EXPECT_THAT(TakeEvents(), ElementsAre("Row:OnDisable", "Row:OnDestroy"));
    EXPECT_FALSE(rowRef);
    EXPECT_FALSE(logoRef) << "handles into the subtree are empty too";
    EXPECT_EQ(Tracked::Destroyed(), 0) << "memory stays until the end of the frame";
    EXPECT_EQ(row->Name(), "Row");

    // The second call must neither repeat the events nor queue the node again, so one Step leaves
    // an empty log and a single destructor run.
    Destroy(row);  // twice is harmless
    engine->Step(0.016);
    EXPECT_EQ(Tracked::Destroyed(), 1);
    EXPECT_TRUE(Events().empty()) << "a destroyed object gets no Update";
}

TEST_F(CoreLifecycle, EmptyingAndRefillingAContainerInOneCallShowsOnlyTheNewRows) {
    Node* container = Root("Container");
    auto* refiller = container->AddComponent<Refiller>();
    refiller->Refill(3);
    // The three old rows are detached but not yet freed when the two new ones are made, so the
    // container sees 2 children and not 5.
    refiller->Refill(2);
    EXPECT_EQ(refiller->seenAfterRefill, 2u);
    ASSERT_EQ(container->ChildCount(), 2u);
    EXPECT_EQ(container->Child(0)->Name(), "Row0");
    // This frame frees the old rows; the count after it shows that the new ones, which share their
    // names, are left alone.
    engine->Step(0.016);
    EXPECT_EQ(container->ChildCount(), 2u);
}

TEST_F(CoreLifecycle, DelayedDestroyWaitsForScaledTime) {
    Node* loading = Root("Loading");
    Ref<Node> ref = loading;
    // The delay adds up as 0.6, then 0 while paused, then 0.4, which reaches 1.0. The limit of a
    // third of a second on fixed steps does not shorten it, or these frames would fall short.
    Destroy(loading, 1.0f);
    engine->Step(0.6);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    engine->Step(5);
    EXPECT_TRUE(ref) << "paused time does not count";
    Time::SetTimeScale(1);
    engine->Step(0.4);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ActiveScene().RootCount(), 0u);
}

TEST_F(CoreLifecycle, DestroyingAComponentLeavesItsNode) {
    Node* node = Root("Node");
    auto* recorder = node->AddComponent<Recorder>();
    Ref<Recorder> ref = recorder;
    TakeEvents();
    // The component leaves its node at once, so GetComponent stops finding it, while the node
    // stays active in the scene.
    Destroy(recorder);
    EXPECT_THAT(TakeEvents(), ElementsAre("Node:OnDisable", "Node:OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(node->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(node->ActiveInHierarchy());
    Run(1);
    EXPECT_TRUE(Events().empty());
}

TEST_F(CoreLifecycle, WeakHandlesReadEmptyOnceTheTargetIsGone) {
    Node* parent = Root("Parent");
    Node* child = parent->CreateChild("Child");
    auto* recorder = child->AddComponent<Recorder>();
    Ref<Node> nodeRef = child;
    Ref<Component> componentRef = recorder;
    // As checks the real type of the target: it succeeds for Recorder and gives an empty handle
    // for Tracked, although both derive from Component.
    Ref<Recorder> typed = componentRef.As<Recorder>();
    EXPECT_EQ(typed.get(), recorder);
    EXPECT_FALSE(componentRef.As<Tracked>());
    EXPECT_TRUE(nodeRef == child);

    Destroy(parent);  // through the parent
    EXPECT_FALSE(nodeRef);
    EXPECT_EQ(nodeRef.get(), nullptr);
    EXPECT_FALSE(typed);

    // The child's memory still exists because no frame has ended, so a handle can be made from the
    // raw pointer. It reads empty because the object is already marked destroyed.
    Ref<Node> late = child;  // made after the destroy
    EXPECT_FALSE(late);
}

TEST_F(CoreLifecycle, EngineShutdownDestroysEverythingWithEvents) {
    Node* kept = Root("Kept");
    kept->AddComponent<Recorder>();
    DontDestroyOnLoad(kept);
    Root("Plain")->AddComponent<Recorder>();
    Ref<Node> ref = kept;
    TakeEvents();
    // Kept was created first but goes last: the scene's own nodes are destroyed before those set
    // to survive a scene load. The event log can still be read here, so it does not belong to the
    // engine.
    engine.reset();
    EXPECT_THAT(Events(), ElementsAre("Plain:OnDisable", "Plain:OnDestroy", "Kept:OnDisable", "Kept:OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(Engine::Current(), nullptr);
}

TEST_F(CoreLifecycle, FocusReachesActiveAndEnabledComponents) {
    Root("Shown")->AddComponent<Recorder>();
    Node* hidden = Root("Hidden");
    hidden->AddComponent<Recorder>();
    // An inactive node hears neither focus change, so only Shown appears in the log.
    hidden->SetActive(false);
    TakeEvents();
    engine->SetApplicationFocus(false);
    engine->SetApplicationFocus(true);
    EXPECT_THAT(TakeEvents(), ElementsAre("Shown:Blur", "Shown:Focus"));
}

// ---- Finding ----------------------------------------------------------------------------------------------

class TabButton : public Component {
    VELTO_COMPONENT(TabButton, Component);
};
// Derives from TabButton so that a search for the base finds both types, while a search for this
// one must not return plain tab buttons.
class TeamsTabButton : public TabButton {
    VELTO_COMPONENT(TeamsTabButton, TabButton);
};

TEST_F(CoreLifecycle, ComponentsByTypeHonourBaseClassesInPreOrder) {
    Node* bar = Root("Bar");
    Node* first = bar->CreateChild("First");
    Node* inner = first->CreateChild("Inner");
    Node* hidden = bar->CreateChild("Hidden");
    Node* last = bar->CreateChild("Last");
    // Named in the order of a pre-order walk: First, then its child Inner, then Hidden, then Last.
    // The lists below must come back in that order.
    auto* a = first->AddComponent<TeamsTabButton>();
    auto* b = inner->AddComponent<TabButton>();
    auto* c = hidden->AddComponent<TabButton>();
    auto* d = last->AddComponent<TeamsTabButton>();
    hidden->SetActive(false);

    EXPECT_EQ(first->GetComponent<TabButton>(), a);
    // The match goes one way: a plain TabButton does not count as the derived type.
    EXPECT_EQ(inner->GetComponent<TeamsTabButton>(), nullptr);
    EXPECT_EQ(bar->GetComponentInChildren<TabButton>(), a);
    // The search begins at the node itself and leaves out inactive objects unless true is passed,
    // so Hidden cannot find its own component without it.
    EXPECT_EQ(hidden->GetComponentInChildren<TabButton>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<TabButton>(true), c);
    EXPECT_THAT(bar->GetComponentsInChildren<TabButton>(), ElementsAre(a, b, d));
    EXPECT_THAT(bar->GetComponentsInChildren<TabButton>(true), ElementsAre(a, b, c, d));
    EXPECT_THAT(bar->GetComponentsInChildren<TeamsTabButton>(), ElementsAre(a, d));
    // Inner itself holds only a TabButton, so the search climbs to First to find the derived one.
    EXPECT_EQ(inner->GetComponentInParent<TeamsTabButton>(), a);
    EXPECT_EQ(inner->GetComponent(TabButton::StaticType()), b);
}

TEST_F(CoreLifecycle, ChildrenByIndexPathAndSiblingOrder) {
    Node* item = Root("NewsItem");
    Node* texts = item->CreateChild("TextsPanel");
    Node* title = texts->CreateChild("TitleText");
    Node* date = texts->CreateChild("DateText");
    // Find ignores activity: the paths through this hidden panel still resolve.
    texts->SetActive(false);

    // Each path segment is matched against direct children only. "TitleText" alone gives null
    // because it lies one level deeper, and a missing segment anywhere gives null as well.
    const struct {
        const char* path;
        Node* expected;
    } cases[] = {
        {"TextsPanel/TitleText", title}, {"TextsPanel/DateText", date},  {"TextsPanel", texts},
        {"TextsPanel/Missing", nullptr}, {"Missing/TitleText", nullptr}, {"TitleText", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(item->Find(c.path), c.expected) << c.path;

    EXPECT_EQ(texts->Child(1), date);
    // The panel has two children, so index 2 is past the end and gives null.
    EXPECT_EQ(texts->Child(2), nullptr);
    // Moving DateText to the front pushes TitleText from 0 to 1; sending it to the end restores
    // the first order.
    date->SetSiblingIndex(0);
    EXPECT_EQ(texts->Child(0), date);
    EXPECT_EQ(title->SiblingIndex(), 1u);
    date->SetAsLastSibling();
    EXPECT_EQ(texts->Child(1), date);
}

}  // namespace
}  // namespace velto::test

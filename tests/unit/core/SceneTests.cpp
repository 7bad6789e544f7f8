// Scene loading, objects kept across loads and the "first instance wins" services.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "tests/unit/core/CoreTestSupport.h"

namespace velto::test {
namespace {

using ::testing::ElementsAre;

// A long-lived service: the first one becomes the instance and is kept; a later one removes itself.
class Service : public Component {
public:
    // Hands out the function-local pointer by reference, so Awake, OnDestroy and the fixture can
    // all assign the one shared instance.
    static Service*& Instance() {
        static Service* instance = nullptr;
        return instance;
    }
    static int& Enables() {
        static int n = 0;
        return n;
    }
    static int& Starts() {
        static int n = 0;
        return n;
    }

protected:
    // A second service finds the pointer already set to another object, destroys its own node and
    // returns before it can register or be kept. Neither OnEnable nor Start follows for it, which
    // is why both counters stay at 1 over reloads.
    void Awake() override {
        if (Instance() && Instance() != this) {
            Destroy(GetNode());
            return;
        }
        Instance() = this;
        DontDestroyOnLoad(GetNode());
    }
    void OnEnable() override { ++Enables(); }
    void Start() override { ++Starts(); }
    // The registered instance alone clears the pointer; without the check, a duplicate being
    // destroyed would unregister the kept service.
    void OnDestroy() override {
        if (Instance() == this) Instance() = nullptr;
    }
    VELTO_COMPONENT(Service, Component);
};

// Sees, in its Awake, whether the other objects of its scene are already there.
class Peer : public Component {
public:
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }

protected:
    // The root count is taken during this object's own Awake, so "A sees 2 roots" can come out
    // only if B was already attached when A woke.
    void Awake() override {
        Seen().push_back(Name() + " sees " + std::to_string(GetNode()->GetScene()->RootCount()) + " roots");
    }
    VELTO_COMPONENT(Peer, Component);
};

class CoreScene : public CoreTest {
protected:
    CoreScene() {
        // Statics outlive a single test, so whatever an earlier test left in them is reset before
        // this one loads anything.
        Service::Instance() = nullptr;
        Service::Enables() = Service::Starts() = 0;
        // An unknown name returns false before the roots or the counter are touched, so loads
        // counts successful builds only.
        engine->Scenes().SetLoader([this](const std::string& name, std::vector<std::unique_ptr<Node>>& roots) {
            auto it = builders.find(name);
            if (it == builders.end()) return false;
            it->second(roots);
            ++loads;
            return true;
        });
        // Builds two roots, but Services moves to the kept scene when it wakes, which leaves
        // Canvas as the single root of the active scene. Canvas alone carries a Recorder here, so
        // the recorded events and FindRootWith<Recorder> lead to it.
        builders["Main"] = [](std::vector<std::unique_ptr<Node>>& roots) {
            auto services = std::make_unique<Node>("Services");
            services->AddComponent<Service>();
            roots.push_back(std::move(services));
            auto canvas = std::make_unique<Node>("Canvas");
            canvas->AddComponent<Recorder>();
            canvas->CreateChild("Prompt")->SetTag("Prompt");
            roots.push_back(std::move(canvas));
        };
        builders["Scanner"] = [](std::vector<std::unique_ptr<Node>>& roots) {
            for (const char* name : {"A", "B"}) {
                auto node = std::make_unique<Node>(name);
                node->AddComponent<Recorder>();
                node->AddComponent<Peer>();
                roots.push_back(std::move(node));
            }
        };
    }

    std::map<std::string, std::function<void(std::vector<std::unique_ptr<Node>>&)>> builders;
    int loads = 0;
};

TEST_F(CoreScene, EveryObjectIsCreatedBeforeAnyStarts) {
    // Peer's list is static and the fixture does not reset it, so it is emptied here.
    Peer::Seen().clear();
    ASSERT_TRUE(engine->Scenes().LoadScene("Scanner"));
    EXPECT_EQ(ActiveScene().Name(), "Scanner");
    EXPECT_THAT(Peer::Seen(), ElementsAre("A sees 2 roots", "B sees 2 roots"));
    engine->Step(0.016);
    // Awake and OnEnable come as a pair for each object in root order, while the Starts wait until
    // both objects are enabled and the Updates follow both Starts.
    EXPECT_THAT(TakeEvents(), ElementsAre("A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "A:Start", "B:Start",
                                          "A:Update", "B:Update"));
}

TEST_F(CoreScene, LoadingAsTheSingleSceneDestroysTheOldOneExceptKeptObjects) {
    ASSERT_TRUE(engine->Scenes().LoadScene("Main"));
    Service* first = Service::Instance();
    ASSERT_NE(first, nullptr);
    // A Ref tests false once its node is destroyed, so the check after the load does not have to
    // use a dangling pointer.
    Ref<Node> oldCanvas = engine->Scenes().FindRootWith<Recorder>()->GetNode();
    engine->Step(0.016);
    // Drops the events of the first load and frame, so that events[0] below belongs to the second
    // load.
    TakeEvents();

    ASSERT_TRUE(engine->Scenes().LoadScene("Scanner"));
    EXPECT_FALSE(oldCanvas);
    EXPECT_EQ(Service::Instance(), first) << "the kept service survives";
    EXPECT_EQ(engine->Scenes().KeptScene().RootCount(), 1u);
    const auto events = TakeEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "Canvas:OnDisable");
    EXPECT_EQ(events[1], "Canvas:OnDestroy") << "the old scene goes before the new one wakes";
}

TEST_F(CoreScene, ALaterServiceRemovesItselfAndNeverShowsOrStarts) {
    ASSERT_TRUE(engine->Scenes().LoadScene("Main"));
    Run(2);
    Service* first = Service::Instance();
    // Each reload builds a fresh Services node that meets the first instance. With the load above,
    // this makes 1 + 2 = 3 loads.
    for (int reload = 0; reload < 2; ++reload) {
        ASSERT_TRUE(engine->Scenes().LoadScene("Main"));
        Run(2);
    }
    EXPECT_EQ(Service::Instance(), first);
    EXPECT_EQ(Service::Enables(), 1);
    EXPECT_EQ(Service::Starts(), 1);
    EXPECT_EQ(engine->Scenes().KeptScene().RootCount(), 1u);
    EXPECT_EQ(ActiveScene().RootCount(), 1u) << "only the new canvas; each duplicate removed itself";
    EXPECT_EQ(loads, 3);

    engine.reset();
    EXPECT_EQ(Service::Instance(), nullptr) << "the instance clears when its object goes";
}

TEST_F(CoreScene, AFailedLoadKeepsTheCurrentScene) {
    LogCapture log;
    ASSERT_TRUE(engine->Scenes().LoadScene("Main"));
    EXPECT_FALSE(engine->Scenes().LoadScene("Nowhere"));
    EXPECT_EQ(ActiveScene().Name(), "Main");
    EXPECT_EQ(ActiveScene().RootCount(), 1u);
    EXPECT_EQ(log.CountContaining("Nowhere"), 1u);
}

TEST_F(CoreScene, BackgroundLoadCompletesOnALaterFrame) {
    ASSERT_TRUE(engine->Scenes().LoadScene("Main"));
    Future<bool> loaded = engine->Scenes().LoadSceneAsync("Scanner");
    // The request alone changes nothing: the future becomes ready and the scene switches during
    // the next Step.
    EXPECT_FALSE(loaded.IsReady());
    EXPECT_EQ(ActiveScene().Name(), "Main");
    engine->Step(0.016);
    ASSERT_TRUE(loaded.IsReady());
    EXPECT_TRUE(loaded.Value());
    EXPECT_EQ(ActiveScene().Name(), "Scanner");

    // A load that fails still completes its future, with the value false, so a waiter is not left
    // pending.
    Future<bool> failed = engine->Scenes().LoadSceneAsync("Nowhere");
    LogCapture log;
    engine->Step(0.016);
    EXPECT_TRUE(failed.IsReady());
    EXPECT_FALSE(failed.Value());
}

TEST_F(CoreScene, TagsAreFoundAcrossTheSceneAndKeptObjects) {
    ASSERT_TRUE(engine->Scenes().LoadScene("Main"));
    Node* services = engine->Scenes().KeptScene().Root(0);
    Node* keptPrompt = services->CreateChild("KeptPrompt");
    keptPrompt->SetTag("Prompt");
    Node* hiddenPrompt = services->CreateChild("HiddenPrompt");
    hiddenPrompt->SetTag("Prompt");
    hiddenPrompt->SetActive(false);

    std::vector<std::string> names;
    for (Node* n : engine->Scenes().FindNodesWithTag("Prompt")) names.push_back(n->Name());
    EXPECT_THAT(names, ElementsAre("Prompt", "KeptPrompt"));
    // The default search skips the inactive node; passing true adds HiddenPrompt to the two active
    // matches, giving 3.
    EXPECT_EQ(engine->Scenes().FindNodesWithTag("Prompt", true).size(), 3u);
    EXPECT_EQ(engine->Scenes().FindObjectOfType<Service>(), Service::Instance());
}

}  // namespace
}  // namespace velto::test

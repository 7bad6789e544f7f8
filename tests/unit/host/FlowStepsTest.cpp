// Flow steps played against a small scene built here: taps through the event system, retries on the virtual
// clock, what counts as visible, text entry, keys, focus and the failure report.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "host/CommandLine.h"
#include "host/FlowRunner.h"
#include "host/HostInput.h"

namespace velto {
namespace {

// Sees what the app would see: keys polled in Update, focus events, and a text that shows up late.
class Probe : public Component {
public:
    // The lists and counters of Probe are static, so they outlive the component: a relaunch builds
    // a new Probe that goes on adding to them, and a test can read them without finding the node.
    // The fixture empties them before each test.
    static inline std::vector<std::string> seen;
    static inline std::vector<float> spreads;  // distance between two fingers, each frame two are down

    void Update() override {
        // One entry is added per frame in which two touches are reported, so a test can find a
        // given moment of a pinch by its index in the list.
        if (Input::TouchCount() >= 2) spreads.push_back((Input::GetTouch(0).position - Input::GetTouch(1).position).Length());
        if (Input::GetKeyDown(Key::Escape)) seen.push_back("Back");
        if (Input::GetKeyDown(Key::Menu)) seen.push_back("Menu");
        // Zero means no time was set. The late text is switched on in the first frame whose time
        // reaches _lateAt, and _shown keeps later frames from switching it on again.
        if (_lateAt > 0 && !_shown && Time::Now() >= _lateAt) {
            _shown = true;
            if (Node* late = GetNode()->Find("Late")) late->SetActive(true);
        }
        // Setting the time back to zero makes this a single event: a test may cover the page again
        // later and Probe will leave that cover alone.
        if (_uncoverAt > 0 && Time::Now() >= _uncoverAt) {
            _uncoverAt = 0;
            if (Node* cover = GetNode()->Find("Cover")) cover->SetActive(false);
        }
    }
    void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "gained" : "lost"); }
    void ShowLateAt(float seconds) { _lateAt = seconds; }
    void UncoverAt(double seconds) { _uncoverAt = seconds; }
    // Buttons of the scene call these: one shows its count, one changes nothing on screen, one animates.
    void Count() {
        // The number comes from the static counter, not from the text on screen. After a relaunch
        // the rebuilt scene reads "Count 0" again while the next tap still shows the old total
        // plus one.
        if (Node* counter = GetNode()->Find("Counter")) counter->GetComponent<Text>()->SetText("Count " + std::to_string(++counted));
    }
    void Silent() { ++silent; }
    void Grow() {
        // The tween runs for one second after the tap that started it, so the screen is still
        // moving when the press itself is over.
        Tween::ScaleTo(GetNode()->Find("Title"), {{"scale", Vector3(2, 2, 1)}, {"time", 1.0f}, {"easetype", "linear"}});
    }

    static inline int counted = 0, silent = 0;

private:
    float _lateAt = 0;
    double _uncoverAt = 0;
    bool _shown = false;

    // The scene text names Count, Silent and Grow as strings in its onClick entries, so a method
    // has to be listed here to be reached from a button. UncoverAt is called from C++ alone and
    // stays out of the list.
    VELTO_COMPONENT(Probe, Component, FIELDS(_lateAt), METHODS(ShowLateAt, Count, Silent, Grow));
};

// Records how presses arrive: each click's tap count and how long the last press was held.
class Presser : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    static inline std::vector<int> clicks;
    static inline double held = 0;

    // Press times are taken from the unscaled clock, the same one the fixture's Now() reads, so a
    // held time compares directly with the seconds a flow step asks for.
    void OnPointerDown(PointerEventData&) override { _downAt = Time::UnscaledNow(); }
    void OnPointerUp(PointerEventData&) override { held = Time::UnscaledNow() - _downAt; }
    // The click count is stored as it arrives: two quick taps that belong together give 1 and then
    // 2, while two separate taps would give 1 and 1.
    void OnPointerClick(PointerEventData& e) override { clicks.push_back(e.clickCount); }

private:
    double _downAt = 0;

    VELTO_COMPONENT(Presser, Component);
};

constexpr int kWidth = 360, kHeight = 640;

// Rectangles are placed by their lower-left corner in the canvas (layout space, y up).
std::string Box(float x, float y, float w, float h) {
    // Anchors and pivot all sit at the parent's lower-left corner, which makes anchoredPosition
    // plain x and y inside the parent. Flow points count y from the top instead: Box(80, 400, 200,
    // 60) has its centre at 180,430 here and at 180,210 in a flow.
    std::ostringstream s;
    // The text is one "rect" member with no comma after it, so whoever inserts it into an object
    // writes the separators.
    s << R"("rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" << x << ", "
      << y << R"(], "sizeDelta": [)" << w << ", " << h << "]}";
    return s.str();
}

std::string Scene() {
    // The order of the children matters as well as their places: later ones are drawn over earlier
    // ones. Cover comes after the whole page and hides it, while TopButton and Notice come after
    // Cover and stay above it. Button labels are no raycast targets, so a press on a label's text
    // reaches the Image of the button behind it.
    return R"({"roots": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "Probe"}], "children": [
  {"name": "Title", )" + Box(0, 560, 360, 60) + R"(, "components": [{"type": "Text", "text": "Home", "fontSize": 20}]},
  {"name": "OpenButton", )" + Box(80, 400, 200, 60) + R"(, "components": [{"type": "Image"},
      {"type": "Button", "onClick": [{"target": "@Canvas/Title:Text", "method": "SetText", "argument": "Opened"}]}],
    "children": [{"name": "Label", "rect": {"stretch": true},
      "components": [{"type": "Text", "text": "Open", "raycastTarget": false}]}]},
  {"name": "Row", )" + Box(0, 300, 360, 40) + R"(, "components": [{"type": "Text", "text": "Row A"}]},
  {"name": "Row", )" + Box(0, 250, 360, 40) + R"(, "components": [{"type": "Text", "text": "Row B"}]},
  {"name": "Field", )" + Box(20, 150, 320, 50) + R"(, "components": [{"type": "Image"},
      {"type": "InputField", "text": "@./Text:Text", "placeholder": "@./Placeholder:Text"}],
    "children": [
      {"name": "Text", "rect": {"stretch": true}, "components": [{"type": "Text", "raycastTarget": false}]},
      {"name": "Placeholder", "rect": {"stretch": true},
        "components": [{"type": "Text", "text": "Email", "raycastTarget": false}]}]},
  {"name": "Hidden", "active": false, )" + Box(0, 100, 360, 30) + R"(, "components": [{"type": "Text", "text": "Inactive"}]},
  {"name": "Folded", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [0, 60],
      "sizeDelta": [360, 30], "scale": [1, 0, 1]},
    "children": [{"name": "Inner", "rect": {"stretch": true}, "components": [{"type": "Text", "text": "Collapsed"}]}]},
  {"name": "Away", )" + Box(400, 10, 100, 30) + R"(, "components": [{"type": "Text", "text": "Off screen"}]},
  {"name": "Clip", )" + Box(0, 10, 100, 30) + R"(, "components": [{"type": "Image"}, {"type": "Mask"}],
    "children": [{"name": "Masked", )" + Box(150, 0, 100, 30) + R"(, "components": [{"type": "Text", "text": "Outside mask"}]}]},
  {"name": "Late", "active": false, )" + Box(0, 480, 360, 30) + R"(, "components": [{"type": "Text", "text": "Late text"}]},
  {"name": "West", )" + Box(0, 215, 100, 30) + R"(, "components": [{"type": "Text", "text": "West"}]},
  {"name": "East", )" + Box(260, 215, 100, 30) + R"(, "components": [{"type": "Text", "text": "East"}]},
  {"name": "AddButton", )" + Box(0, 350, 110, 40) + R"(, "components": [{"type": "Image"},
      {"type": "Button", "onClick": [{"target": "@Canvas:Probe", "method": "Count"}]}],
    "children": [{"name": "Label", "rect": {"stretch": true}, "components": [{"type": "Text", "text": "Add", "raycastTarget": false}]}]},
  {"name": "Counter", )" + Box(120, 350, 110, 40) + R"(, "components": [{"type": "Text", "text": "Count 0"}]},
  {"name": "SilentButton", )" + Box(240, 350, 60, 40) + R"(, "components": [{"type": "Image"},
      {"type": "Button", "onClick": [{"target": "@Canvas:Probe", "method": "Silent"}]}],
    "children": [{"name": "Label", "rect": {"stretch": true}, "components": [{"type": "Text", "text": "Hush", "raycastTarget": false}]}]},
  {"name": "GrowButton", )" + Box(300, 350, 60, 40) + R"(, "components": [{"type": "Image"},
      {"type": "Button", "onClick": [{"target": "@Canvas:Probe", "method": "Grow"}]}],
    "children": [{"name": "Label", "rect": {"stretch": true}, "components": [{"type": "Text", "text": "Grow", "raycastTarget": false}]}]},
  {"name": "Locked", )" + Box(120, 215, 120, 30) + R"(, "components": [{"type": "Image"}, {"type": "Button", "interactable": false}],
    "children": [{"name": "Label", "rect": {"stretch": true}, "components": [{"type": "Text", "text": "Locked", "raycastTarget": false}]}]},
  {"name": "Pad", )" + Box(0, 520, 60, 30) + R"(, "components": [{"type": "Image"}, {"type": "Presser"}],
    "children": [{"name": "Label", "rect": {"stretch": true}, "components": [{"type": "Text", "text": "Pad", "raycastTarget": false}]}]},
  {"name": "Cover", "active": false, "rect": {"stretch": true}, "components": [{"type": "Image", "color": "#00000080"}]},
  {"name": "TopButton", "active": false, )" + Box(80, 100, 200, 40) + R"(, "components": [{"type": "Image"},
      {"type": "Button", "onClick": [{"target": "@Canvas/Title:Text", "method": "SetText", "argument": "Top"}]}],
    "children": [{"name": "Label", "rect": {"stretch": true},
      "components": [{"type": "Text", "text": "Open", "raycastTarget": false}]}]},
  {"name": "Notice", "active": false, )" + Box(20, 20, 200, 30) + R"(, "components": [{"type": "Text", "text": "Saved", "raycastTarget": false}]}
]}]})";
}

// The scene in a live engine with the event system and an off-screen renderer.
class SceneTarget final : public FlowTarget {
public:
    // Types are registered before Build because the scene text names Probe and Presser and the
    // loader has to find them. The renderer is made once and kept through every relaunch; only the
    // engine, platform and input are rebuilt.
    explicit SceneTarget(std::string scene = Scene()) : _scene(std::move(scene)) {
        UiTypes::Register();
        TypeRegistry::Add(Probe::StaticType());
        TypeRegistry::Add(Presser::StaticType());
        _renderer = Renderer::CreateHeadless(kWidth, kHeight);
        Build();
    }
    ~SceneTarget() override { TearDown(); }

    // Between Stop and the next Relaunch there is no engine to return, so neither this nor the
    // helpers that go through it (Find, Canvas, the fixture's Now) may be called then.
    Engine& GetEngine() override { return *_engine; }
    HostInput& Input() override { return *_input; }
    int Width() const override { return kWidth; }
    int Height() const override { return kHeight; }
    // Time passes in the engine only through such steps. A flow that waits seven seconds therefore
    // takes as long as its frames take to compute, and the elapsed times in the tests can be
    // checked closely.
    void Frame(double seconds) override { _engine->Step(seconds); }
    bool SaveScreenshot(const std::string& path) override { return _renderer->SaveScreenshot(path); }
    bool Relaunch(bool clearState, std::string&) override {
        // The flag is only recorded, so a test can tell which kind of start a step asked for; the
        // scene is rebuilt from the same text either way.
        relaunches.push_back(clearState);
        // This also works after Stop, when the parts are already gone, since resetting an empty
        // pointer or optional does nothing.
        TearDown();
        Build();
        return true;
    }
    // A stopped app has no engine and counts as not quit, which keeps the two states apart: each
    // has its own failure message in the tests below.
    bool AppQuit() override { return _engine && _engine->QuitRequested(); }
    bool Stop(std::string&) override {
        ++stops;
        TearDown();
        return true;
    }
    bool SetOrientation(bool landscape, std::string& error) override {
        // A refused turn leaves no entry in orientations and hands its reason to the caller, which
        // puts it into the step's failure. The screen size stays the same after an accepted turn.
        if (!allowLandscape && landscape) {
            error = "portrait only";
            return false;
        }
        orientations.push_back(landscape);
        return true;
    }
    bool DeliverPush(const FlowPush& message, std::string&) override {
        // A missing part becomes an empty text around the bar: a message with only the title "Hi"
        // is kept as "Hi|".
        pushes.push_back(message.title.value_or("") + "|" + message.body.value_or(""));
        return true;
    }

    // Paths start below the canvas, so a test writes "Title" for the node that failure messages
    // and tree dumps call "Canvas/Title".
    Node* Find(const std::string& path) { return _engine->ActiveScene().Root(0)->Find(path); }
    Node* Canvas() { return _engine->ActiveScene().Root(0); }

    std::vector<bool> relaunches;
    std::vector<std::string> pushes;
    std::vector<bool> orientations;
    bool allowLandscape = true;
    int stops = 0;

private:
    void Build() {
        // The engine comes first because the platform, the UI system and the input are all set up
        // on it. The scene is loaded last, when everything its components may use is in place.
        _engine = std::make_unique<Engine>();
        _platform.emplace(TestPlatform::Install(*_engine, (std::filesystem::temp_directory_path() / "velto_steps_files").string()));
        UiSystem::Install(*_engine, _renderer.get()).SetScreenSize(kWidth, kHeight);
        _input = std::make_unique<HostInput>(*_engine, kHeight);
        SceneFileLoader loader;
        std::vector<std::unique_ptr<Node>> roots;
        if (!loader.LoadSceneText(_scene, "steps.json", roots)) {
            // Each loader error becomes a test failure of its own, so one run shows everything
            // wrong with the scene text. No roots are added in that case.
            for (const auto& e : loader.Errors()) ADD_FAILURE() << e;
            return;
        }
        _engine->ActiveScene().AddRoots(std::move(roots));
        // One frame runs before any flow does, so steps meet a scene that has already been updated
        // once. The clock is thus not at zero when a test starts, which is why tests measure
        // differences from Now().
        _engine->Step(1 / 60.0);
    }
    void TearDown() {
        // The input goes first because it was built on the engine, and the platform goes last so
        // that it is still installed while the engine shuts down. Left to the order of the
        // members, the platform would be destroyed before the engine.
        _input.reset();
        _engine.reset();
        _platform.reset();
    }

    std::string _scene;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<Engine> _engine;
    // An optional lets the scope end in TearDown and start afresh in Build while the target itself
    // lives on.
    std::optional<PlatformScope> _platform;
    std::unique_ptr<HostInput> _input;
};

// A list of 40 rows in a masked scroll view between y 100 and 500.
std::string ListScene() {
    std::string rows;
    for (int i = 1; i <= 40; ++i) {
        if (i > 1) rows += ",";
        // Rows hang from the top of the content and each sits 50 lower than the one before: Item 1
        // starts at 0, Item 2 at -50 and Item 30 at -1450.
        rows += R"({"name": "Item)" + std::to_string(i) +
                R"(", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [0, )" +
                std::to_string(-50 * (i - 1)) + R"(], "sizeDelta": [360, 50]}, "components": [{"type": "Text", "text": "Item )" +
                std::to_string(i) + R"("}]})";
    }
    // The content is 2000 high, 40 rows of 50, in a viewport of 400, so eight rows fit at rest and
    // the list can move by 1600. Content takes its width from the viewport, since its anchors span
    // it and its width delta is 0.
    return R"({"roots": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Viewport", )" + Box(0, 100, 360, 400) + R"(, "components": [{"type": "Image"}, {"type": "Mask"},
      {"type": "ScrollRect", "content": "@./Content", "horizontal": false, "vertical": true}],
    "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
        "anchoredPosition": [0, 0], "sizeDelta": [0, 2000]}, "children": [)" + rows + R"(]}]}]}]})";
}

// Each test gets its own engine and scene, while the Play calls inside one test share them: a
// later flow finds the texts, counts and focus the earlier one left.
class FlowSteps : public ::testing::Test {
protected:
    explicit FlowSteps(std::string scene = Scene()) : target(std::move(scene)) {
        // The target is built before this body runs, and building it steps one frame, so clearing
        // here also drops whatever the components recorded during that frame.
        Probe::seen.clear();
        Probe::counted = Probe::silent = 0;
        Presser::clicks.clear();
        Presser::held = 0;
        Probe::spreads.clear();
        // The output folder carries the test's name and is emptied first, so a failure.png or dump
        // left by an earlier run cannot satisfy a check that a file exists, or spoil one that it
        // does not.
        _out = std::filesystem::temp_directory_path() /
               ("velto_steps_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_out);
    }
    ~FlowSteps() override { std::filesystem::remove_all(_out); }

    FlowResult Play(const std::string& yaml, const FlowEnv& env = {}) {
        // The output folder is also given to the parser, which is how a test can write a flow
        // there and include it by its bare name.
        const FlowParseResult parsed = FlowParser::ParseText(yaml, "steps.yaml", _out.string(), env);
        EXPECT_TRUE(parsed.Ok()) << parsed.error;
        // A flow that does not parse already fails the test above; returning its error as a failed
        // result lets the caller print it and carry on.
        if (!parsed.Ok()) return {false, parsed.error};
        // A new runner per call means nothing the runner keeps goes from one Play to the next:
        // copied text is gone and random text starts from its seed again.
        FlowRunner runner(target, _out.string());
        return runner.Run(*parsed.flow);
    }
    double Now() { return target.GetEngine().GetClock().unscaledNow; }
    std::string Title() { return target.Find("Title")->GetComponent<Text>()->GetText(); }
    std::string Counter() { return target.Find("Counter")->GetComponent<Text>()->GetText(); }

    SceneTarget target;
    std::filesystem::path _out;
};

TEST_F(FlowSteps, TapOnTextPressesTheButtonUnderItThroughTheEventSystem) {
    // The selector matches the Label inside the button, but the press lands on the button's Image,
    // as the label takes no touches. The changed title proves that onClick really ran.
    const FlowResult r = Play("- tapOn: Open\n- assertVisible: Opened\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Title(), "Opened");
}

TEST_F(FlowSteps, TapOnIdAndPointReachTheSameButton) {
    // The same button is named by node name, by the path of its label, by percent and by pixels.
    // Seen from the top it spans y 180 to 240; 30% of 640 is 192 and the pixel point is at 210, so
    // both points fall inside it.
    for (const char* flow : {"- tapOn: {id: OpenButton}\n", "- tapOn: {id: Canvas/OpenButton/Label}\n",
                             "- tapOn: {point: \"50%,30%\"}\n", "- tapOn: {point: \"180,210\"}\n"}) {
        // The title is put back before each flow, otherwise the first tap's "Opened" would make
        // the other three pass without doing anything.
        target.Find("Title")->GetComponent<Text>()->SetText("Home");
        const FlowResult r = Play(flow);
        EXPECT_TRUE(r.ok) << flow << r.message;
        EXPECT_EQ(Title(), "Opened") << flow;
    }
}

TEST_F(FlowSteps, ATapUnderACoverWaitsUntilTheCoverGoesThenLands) {
    // A loading screen over the page: the tap waits (it does not land on the cover) and lands once it is gone.
    target.Find("Cover")->SetActive(true);
    target.Canvas()->GetComponent<Probe>()->UncoverAt(Now() + 2);
    const double start = Now();
    const FlowResult r = Play("- tapOn: Open\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Title(), "Opened");
    // Only the lower bound is checked: the tap may not land before the cover leaves at two
    // seconds, but waiting for the screen to settle can add to that.
    EXPECT_GE(Now() - start, 2);
}

TEST_F(FlowSteps, ATapWhoseTargetStaysCoveredFailsNamingTheCover) {
    target.Find("Cover")->SetActive(true);
    const FlowResult r = Play("- tapOn: Open\n");
    ASSERT_FALSE(r.ok);
    // The path ends in Label because that node holds the matched text. Its centre is 430 from the
    // bottom, so 210 from the top.
    EXPECT_NE(r.message.find("Canvas/OpenButton/Label at 180,210 stayed covered for 7 s by Canvas/Cover"), std::string::npos)
        << r.message;
    // One more frame gives a press that was queued after all the chance to arrive before the title
    // is checked.
    target.Frame(1 / 60.0);
    EXPECT_EQ(Title(), "Home") << "the cover took no tap";
}

TEST_F(FlowSteps, OfSeveralMatchesATapTakesTheOneInSightAndWaitsOnlyWhenAllAreCovered) {
    // A form over another with the same labels (sign-up over sign-in): the tap goes to the one a press reaches,
    // at once, instead of waiting on the first of the tree that stays covered.
    target.Find("Cover")->SetActive(true);
    target.Find("TopButton")->SetActive(true);
    const double start = Now();
    // With the settle wait turned off, the elapsed time shows only how long the tap took to choose
    // its target. Waiting on the covered button first would go far past the half second allowed
    // below.
    FlowResult r = Play("- tapOn: {text: Open, waitToSettleTimeoutMs: 0}\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Title(), "Top");
    EXPECT_LT(Now() - start, 0.5);
    // With TopButton gone the covered button is the only match left, and the title is reset so
    // that a wrongly landed tap would show.
    target.Find("TopButton")->SetActive(false);
    target.Find("Title")->GetComponent<Text>()->SetText("Home");
    r = Play("- tapOn: Open\n");  // none in sight: it waits on the covered one and names the cover
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Canvas/OpenButton/Label at 180,210 stayed covered for 7 s by Canvas/Cover"), std::string::npos)
        << r.message;
    EXPECT_EQ(Title(), "Home");
}

TEST_F(FlowSteps, ACoveredTextIsNotVisibleAndItsAssertionSaysWhatCoversIt) {
    target.Find("Cover")->SetActive(true);
    // A covered text counts as not visible, so this holds although the row is active and on the
    // screen. The failing assertion after it needs the full retry time before it can name the
    // cover.
    EXPECT_TRUE(Play("- assertNotVisible: Row A\n").ok);
    const FlowResult r = Play("- assertVisible: Row A\n");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Canvas/Row is there but covered by Canvas/Cover"), std::string::npos) << r.message;
    target.Find("Cover")->SetActive(false);
    EXPECT_TRUE(Play("- assertVisible: Row A\n").ok);
}

TEST_F(FlowSteps, AnObjectDrawnAboveACoverIsVisibleEvenWhenItTakesNoTouch) {
    // A toast over the open menu: what blocks presses there lies below the text, so it hides nothing.
    target.Find("Cover")->SetActive(true);
    target.Find("Notice")->SetActive(true);
    EXPECT_TRUE(Play("- assertVisible: Saved\n").ok);
    // The same cover still hides the row below it, which shows that Notice passed because of its
    // place in the tree and not because covers were ignored.
    EXPECT_TRUE(Play("- assertNotVisible: Row A\n").ok);
}

TEST_F(FlowSteps, AssertionsRetryOnTheVirtualClockUpToSevenSeconds) {
    // Probe compares against Time::Now() while the test passes a moment of the unscaled clock, so
    // this relies on both running level, as they do with no time scale set.
    target.Canvas()->GetComponent<Probe>()->ShowLateAt(static_cast<float>(Now() + 3));
    const double start = Now();
    FlowResult r = Play("- assertVisible: Late text\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_NEAR(Now() - start, 3, 0.1);

    const double again = Now();
    r = Play("- assertVisible: Never shown\n");
    EXPECT_FALSE(r.ok);
    // A text that never comes uses up the whole retry time, and the narrow tolerance fixes it at
    // seven seconds from both sides.
    EXPECT_NEAR(Now() - again, 7, 0.1);
}

TEST_F(FlowSteps, WaitForAnimationToEndWaitsForATweenThenGoesOnAtOnce) {
    Node* title = target.Find("Title");
    Tween::ScaleTo(title, {{"scale", Vector3(2, 2, 1)}, {"time", 1.0f}, {"easetype", "linear"}});
    const double start = Now();
    FlowResult r = Play("- waitForAnimationToEnd\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(title->Transform().LocalScale(), Vector3(2, 2, 1)) << "returned while the tween still ran";
    EXPECT_NEAR(Now() - start, 1, 0.1);

    // Nothing moves any more, so a second wait must return almost at once. This rules out a step
    // that simply sleeps for a fixed time.
    const double settled = Now();
    r = Play("- waitForAnimationToEnd\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_LT(Now() - settled, 0.1);
}

TEST_F(FlowSteps, OnlyActiveUncollapsedOnScreenUnmaskedObjectsAreVisible) {
    const struct {
        const char* text;
        bool visible;
    } cases[] = {
        {"Home", true}, {"Row A", true}, {"Inactive", false}, {"Collapsed", false}, {"Off screen", false},
        {"Outside mask", false},
    };
    for (const auto& c : cases) {
        const std::string step = std::string("- ") + (c.visible ? "assertVisible" : "assertNotVisible") + ": " + c.text + "\n";
        const FlowResult r = Play(step);
        EXPECT_TRUE(r.ok) << step << r.message;
    }
}

TEST_F(FlowSteps, IndexPicksAmongObjectsOfTheSameNameInTreeOrder) {
    FlowRunner runner(target, _out.string());
    const auto objects = runner.Visible();
    Selector rows;
    rows.id = "Row";
    const auto matches = FlowRunner::Matches(rows, objects);
    // Two matches are required here, as the lines below index into the list.
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0]->text, "Row A");
    EXPECT_EQ(matches[1]->text, "Row B");
    EXPECT_TRUE(Play("- assertVisible: {id: Row, index: 1}\n").ok);
    // The index counts from zero, so with two rows the last one is 1 and asking for 2 finds
    // nothing.
    EXPECT_FALSE(Play("- assertVisible: {id: Row, index: 2}\n").ok);
}

TEST_F(FlowSteps, AFailedStepNamesStepSelectorAndClosestTextsAndLeavesTheScreenAndTree) {
    const FlowResult r = Play("- tapOn: Open\n- assertVisible: Row C\n- back\n");
    ASSERT_FALSE(r.ok);
    // The failing step is counted, the one after it is not: the tap and the assertion make two,
    // and back never runs.
    EXPECT_EQ(r.stepsRun, 2);
    EXPECT_NE(r.message.find("step 2 assertVisible \"Row C\" (line 2) failed: no visible object matches \"Row C\""),
              std::string::npos)
        << r.message;
    EXPECT_NE(r.message.find("closest visible texts: \"Row A\", \"Row B\""), std::string::npos) << r.message;
    // The whole report stays on one line, so it can be printed or searched as a single entry.
    EXPECT_EQ(r.message.find('\n'), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(_out / "failure.png"));
    std::ifstream dump(_out / "failure.json");
    std::stringstream text;
    text << dump.rdbuf();
    EXPECT_NE(text.str().find("\"path\": \"Canvas/Title\""), std::string::npos);
    // The dump shows the state at the moment of failure: the title already carries the text that
    // the first step's tap gave it.
    EXPECT_NE(text.str().find("\"text\": \"Opened\""), std::string::npos);
}

TEST_F(FlowSteps, NotVisibleFailureSaysWhereTheObjectStillIs) {
    const FlowResult r = Play("- assertNotVisible: Row A\n");
    ASSERT_FALSE(r.ok);
    // The point is the row's centre, counted from the top: 640 - (300 + 20) = 320.
    EXPECT_NE(r.message.find("still visible after 7 s: Canvas/Row \"Row A\" at 180,320"), std::string::npos) << r.message;
}

TEST_F(FlowSteps, DumpTreeListsVisibleObjectsWithTopLeftRectangles) {
    ASSERT_TRUE(Play("- dumpTree: tree\n").ok);
    std::ifstream dump(_out / "tree.json");
    std::stringstream s;
    s << dump.rdbuf();
    const std::string json = s.str();
    // Rectangles are turned from the layout's y-up form to a top-left origin: the button's top
    // edge is at 400 + 60 = 460, so y becomes 640 - 460 = 180.
    EXPECT_NE(json.find("{\"path\": \"Canvas/OpenButton\", \"name\": \"OpenButton\", \"components\": [\"Image\", "
                        "\"Button\"], \"rect\": {\"x\": 80, \"y\": 180, \"width\": 200, \"height\": 60}, \"active\": true}"),
              std::string::npos)
        << json;
    EXPECT_EQ(json.find("Inactive"), std::string::npos);
    EXPECT_EQ(json.find("Outside mask"), std::string::npos);
    // The covered entry is written only where it is true; an object in plain sight has no such key
    // at all.
    EXPECT_EQ(json.find("\"covered\""), std::string::npos) << "nothing lies over the page";

    // Under a cover the page's objects are listed as covered (assertVisible would not see them); the cover not.
    target.Find("Cover")->SetActive(true);
    ASSERT_TRUE(Play("- dumpTree: covered\n").ok);
    std::ifstream covered(_out / "covered.json");
    std::stringstream c;
    c << covered.rdbuf();
    const std::string under = c.str();
    EXPECT_NE(under.find("\"path\": \"Canvas/Row\", \"name\": \"Row\", \"components\": [\"Text\"], \"text\": \"Row A\", "
                         "\"rect\": {\"x\": 0, \"y\": 300, \"width\": 360, \"height\": 40}, \"active\": true, \"covered\": true}"),
              std::string::npos) << under;
    EXPECT_NE(under.find("\"path\": \"Canvas/Cover\", \"name\": \"Cover\", \"components\": [\"Image\"], \"rect\": {\"x\": 0, "
                         "\"y\": 0, \"width\": 360, \"height\": 640}, \"active\": true}"),
              std::string::npos) << under;
}

TEST_F(FlowSteps, TypedTextGoesToTheFocusedFieldAndEraseTextTakesItBack) {
    // No field has been tapped yet, so typing has nowhere to go, and that is a failure instead of
    // a silent loss.
    FlowResult r = Play("- inputText: nobody listens\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("no input field has the focus"), std::string::npos) << r.message;

    // The tap matches the placeholder text and lands on the field's Image, which gives the field
    // the focus. Twelve characters are typed and three erased, leaving nine.
    r = Play("- tapOn: Email\n- inputText: fan@velto.ph\n- eraseText: 3\n- assertVisible: fan@velto\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(target.Find("Field")->GetComponent<InputField>()->GetText(), "fan@velto");
}

TEST_F(FlowSteps, BackMenuAndFocusArriveAsTheAppPollsThem) {
    const FlowResult r = Play("- back\n- pressKey: Menu\n- menu\n- focus: lost\n- focus: gained\n");
    EXPECT_TRUE(r.ok) << r.message;
    // The exact list also checks that each press is seen in a single frame: a key reported as down
    // for two polls would appear twice. Menu is there twice because pressKey and menu each send
    // it.
    EXPECT_EQ(Probe::seen, (std::vector<std::string>{"Back", "Menu", "Menu", "lost", "gained"}));
}

TEST_F(FlowSteps, PinchOpensThenClosesTwoFingersAboutTheCentreWithoutClicking) {
    // The upper finger starts on the button: taken away at the end, it never clicks.
    const FlowResult r = Play("- pinch: open\n- pinch: close\n");
    EXPECT_TRUE(r.ok) << r.message;
    // With N notches, a pinch fills N + 2 entries. Its fingers go down at index 0, the last notch
    // is at N, which is frames - 2, and the lift is at frames - 1. The second pinch starts at
    // index frames, so its first notch is at frames + 1 and its last at 2 * frames - 2.
    const size_t frames = FlowRunner::PINCH_NOTCHES + 2;  // down, the notches, lifted (still counted)
    ASSERT_EQ(Probe::spreads.size(), 2 * frames);
    EXPECT_FLOAT_EQ(Probe::spreads.front(), HostInput::PINCH_START);
    EXPECT_FLOAT_EQ(Probe::spreads[frames - 2], HostInput::PINCH_START + FlowRunner::PINCH_NOTCHES * HostInput::PINCH_STEP);
    EXPECT_FLOAT_EQ(Probe::spreads[frames + 1], HostInput::PINCH_START - HostInput::PINCH_STEP);
    // Closing by the full number of notches would go on subtracting steps; the distance stops at
    // PINCH_MIN instead.
    EXPECT_FLOAT_EQ(Probe::spreads[2 * frames - 2], HostInput::PINCH_MIN);  // never closer
    EXPECT_EQ(Title(), "Home");
}

TEST_F(FlowSteps, WaitMovesTheVirtualClockAndLaunchAppRestartsWithItsOption) {
    const double start = Now();
    FlowResult r = Play("- wait: 2.5\n");
    EXPECT_TRUE(r.ok);
    // The tolerance is tight because a wait adds its own seconds and nothing else, with no
    // settling or retries on top.
    EXPECT_NEAR(Now() - start, 2.5, 1e-6);

    // The changed title exists only in the running scene. Seeing "Home" afterwards proves that
    // launchApp rebuilt the scene.
    target.Find("Title")->GetComponent<Text>()->SetText("Changed");
    r = Play("- launchApp: {clearState: true}\n- assertVisible: Home\n- launchApp\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(target.relaunches, (std::vector<bool>{true, false}));
}

TEST_F(FlowSteps, AfterTheAppQuitsOnlyLaunchAppCanFollow) {
    target.GetEngine().Quit();
    FlowResult r = Play("- assertVisible: Home\n");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.message.find("the app has quit; only launchApp can follow"), std::string::npos) << r.message;

    // The app must be in the quit state for this flow too. Relaunching replaces the engine, and
    // the new one has no quit request.
    target.GetEngine().Quit();
    r = Play("- launchApp\n- assertVisible: Home\n");
    EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(FlowSteps, SetPrefStoresTextsAndWholeNumbers) {
    // The quoted value is kept as text, so its leading zeros survive; the bare 1 is stored as a
    // number and read back with GetInt.
    const FlowResult r = Play("- setPref: {isCurrentlyLoggedIn: 1, currentTokenId: \"007\"}\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Platform::Prefs().GetInt("isCurrentlyLoggedIn"), 1);
    EXPECT_EQ(Platform::Prefs().GetString("currentTokenId"), "007");
}

TEST_F(FlowSteps, IncludedFlowsPlayInPlaceAndTheirFailuresNameThem) {
    // The fixture only removed the folder, so it has to be made before a file can be written into
    // it.
    std::filesystem::create_directories(_out);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before Play reads it.
    std::ofstream(_out / "open.yaml") << "- tapOn: Open\n- assertVisible: Closed\n";
    const FlowResult r = Play("- runFlow: open.yaml\n- back\n");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(Title(), "Opened");
    // Steps are counted inside the included flow, so its second line is step 2 there although the
    // outer flow is still at its first step.
    EXPECT_NE(r.message.find("open.yaml: step 2 assertVisible \"Closed\""), std::string::npos) << r.message;
}

TEST_F(FlowSteps, OptionalStepsThatDoNotHoldAreSkipped) {
    const FlowResult r = Play("- tapOn: {text: Maybe Later, optional: true}\n"
                              "- assertVisible: {text: Maybe Later, optional: true}\n- assertVisible: Home\n");
    EXPECT_TRUE(r.ok) << r.message;
    // A skipped optional step still counts as run, which is why two skipped steps and one that
    // holds make three.
    EXPECT_EQ(r.stepsRun, 3);
}

TEST_F(FlowSteps, AfterATapTheNextStepSeesASettledScreenUnlessTheTapSaysNotToWait) {
    Node* title = target.Find("Title");
    double start = Now();
    FlowResult r = Play("- tapOn: Grow\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(title->Transform().LocalScale(), Vector3(2, 2, 1)) << "the tap returned while its tween ran";
    EXPECT_GE(Now() - start, 1);

    // The title is put back to its normal size, otherwise the second tween would start at its goal
    // and the last check could not tell running from finished.
    title->Transform().SetLocalScale(Vector3(1, 1, 1));
    start = Now();
    r = Play("- tapOn: {text: Grow, waitToSettleTimeoutMs: 0}\n");
    ASSERT_TRUE(r.ok) << r.message;
    // With the settle wait set to zero the tap returns while the one-second tween has barely
    // begun, so the scale is still short of its end value below.
    EXPECT_LT(Now() - start, 0.2);
    EXPECT_NE(title->Transform().LocalScale(), Vector3(2, 2, 1));
}

TEST_F(FlowSteps, AFrameThatRebuildsALayoutCountsAsMoving) {
    const UiSystem* ui = target.GetEngine().GetSystem<UiSystem>();
    ASSERT_NE(ui, nullptr);
    // A first frame lets any layout work left over from building the scene finish, so the next one
    // is a fair sample of a still screen.
    target.Frame(1 / 60.0);
    const uint64_t before = ui->LayoutFrames();
    target.Frame(1 / 60.0);
    EXPECT_EQ(ui->LayoutFrames(), before) << "nothing to lay out";
    Node* row = target.Find("Row");
    row->AddComponent<VerticalLayoutGroup>();
    target.Frame(1 / 60.0);
    const uint64_t added = ui->LayoutFrames();
    // Adding a group may take more than one layout pass, so only growth is checked here. Marking
    // the row by hand later is checked for exactly one more frame.
    EXPECT_GT(added, before) << "a new layout group is laid out";
    target.Frame(1 / 60.0);
    EXPECT_EQ(ui->LayoutFrames(), added);
    LayoutRebuilder::MarkLayoutForRebuild(*row);
    target.Frame(1 / 60.0);
    EXPECT_EQ(ui->LayoutFrames(), added + 1);
}

TEST_F(FlowSteps, WaitForAnimationToEndIsBoundedByItsTimeoutAndDoesNotFail) {
    // The tween would run for twenty seconds, so a wait that ends after 500 ms can only have been
    // stopped by its timeout, and the step still succeeds.
    Tween::ScaleTo(target.Find("Title"), {{"scale", Vector3(2, 2, 1)}, {"time", 20.0f}, {"easetype", "linear"}});
    const double start = Now();
    const FlowResult r = Play("- waitForAnimationToEnd: {timeout: 500}\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_NEAR(Now() - start, 0.5, 0.05);
}

TEST_F(FlowSteps, TapOptionsRepeatWithADelayAndRetryOnlyWhenNothingChanged) {
    double start = Now();
    FlowResult r = Play("- tapOn: {text: Add, repeat: 3, delay: 200}\n- assertVisible: Count 3\n");
    EXPECT_TRUE(r.ok) << r.message;
    // Three taps have two pauses of 200 ms between them, so at least 0.4 s must pass.
    EXPECT_GE(Now() - start, 0.4);

    r = Play("- tapOn: {text: Hush, retryTapIfNoChange: true}\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Probe::silent, 2) << "a tap that changed nothing is tried once more";

    // The counter stood at 3 after the repeated taps. One tap makes it 4; a wrongly repeated one
    // would have made it 5.
    r = Play("- tapOn: {text: Add, retryTapIfNoChange: true}\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Counter(), "Count 4") << "a tap that changed the screen is not repeated";
}

TEST_F(FlowSteps, DoubleTapCountsTwoAndLongPressHoldsThreeSeconds) {
    FlowResult r = Play("- doubleTapOn: Pad\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Presser::clicks, (std::vector<int>{1, 2}));

    Presser::clicks.clear();
    r = Play("- longPressOn: {id: Pad}\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_NEAR(Presser::held, FlowRunner::LONG_PRESS_SECONDS, 0.05);
    // A long press may end with one click or with none; what the test rules out is a second one.
    EXPECT_TRUE(Presser::clicks.size() <= 1u);
}

TEST_F(FlowSteps, RelativeSelectorsAndEnabledNarrowTheMatches) {
    // Counted from the bottom, Row A lies at 300 to 340 and Row B below it at 250 to 290. West,
    // Locked and East share one line, at x 0 to 100, 120 to 240 and 260 to 360. The table's
    // directions follow from these places.
    const struct {
        const char* step;
        bool holds;
    } cases[] = {
        {"assertVisible: {below: Row A, index: 0, text: Row B}", true},   // nearest below first
        {"assertVisible: {text: Row A, below: Row B}", false},
        {"assertVisible: {text: Row A, above: Row B}", true},
        {"assertVisible: {text: East, rightOf: West}", true},
        {"assertVisible: {text: West, rightOf: East}", false},
        {"assertVisible: {text: West, leftOf: Locked}", true},
        {"assertVisible: {text: Open, childOf: {id: OpenButton}}", true},
        {"assertVisible: {text: Row A, childOf: {id: OpenButton}}", false},
        {"assertVisible: {id: OpenButton, containsChild: Open}", true},
        {"assertVisible: {id: AddButton, containsChild: Open}", false},
        {"assertVisible: {text: Open, below: Nothing here}", false},      // an anchor that is not there
        {"assertVisible: {text: Locked, enabled: false}", true},
        {"assertVisible: {text: Locked, enabled: true}", false},
        {"assertVisible: {text: Open, enabled: true}", true},
        {"assertVisible: {text: Row A, enabled: true}", true},            // no control: enabled
    };
    for (const auto& c : cases) {
        // The assertion's selector is moved into extendedWaitUntil with a timeout of 100 ms, so
        // the cases that must fail give up quickly instead of retrying for seven seconds each.
        // "assertVisible: {text: East, rightOf: West}" becomes "extendedWaitUntil: {visible:
        // {text: East, rightOf: West}, timeout: 100}".
        const std::string flow = std::string("- extendedWaitUntil: {visible: ") +
                                 std::string(c.step).substr(std::string("assertVisible: ").size()) + ", timeout: 100}\n";
        const FlowResult r = Play(flow);
        EXPECT_EQ(r.ok, c.holds) << c.step << ": " << r.message;
    }
    EXPECT_TRUE(Play("- tapOn: {text: Add, above: Row A}\n- assertVisible: Count 1\n").ok);
}

TEST_F(FlowSteps, RepeatRetryAndConditionalFlowsControlWhatRuns) {
    // Two taps give 2. The first while loop taps until 5 is on screen, three times. The last loop
    // could tap nine times, but its condition is checked before each round and ends it after one,
    // at 6.
    FlowResult r = Play("- repeat: {times: 2, commands: [tapOn: Add]}\n- assertVisible: Count 2\n"
                        "- repeat: {while: {notVisible: Count 5}, commands: [tapOn: Add]}\n- assertVisible: Count 5\n"
                        "- repeat: {times: 9, while: {notVisible: Count 6}, commands: [tapOn: Add]}\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Counter(), "Count 6");

    // The first try fails (Count 7 is no Count 8), the second holds.
    r = Play("- retry: {maxRetries: 2, commands: [tapOn: Add, {extendedWaitUntil: {visible: Count 8, timeout: 100}}]}\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Counter(), "Count 8");
    // The count of retries leaves out the first try, so zero retries still means that the commands
    // run once.
    r = Play("- retry: {maxRetries: 0, commands: [{extendedWaitUntil: {visible: Never, timeout: 100}}]}\n");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.message.find("(after 1 tries)"), std::string::npos) << r.message;

    const std::string here = CommandLine::PlatformName(Platform::Kind());
    const std::string other = here == "android" ? "iOS" : "Android";
    // The counter starts at 8. The first flow taps and makes it 9, so the second one's condition
    // no longer holds and it is skipped. The flow for this platform taps to 10 and the one for the
    // other platform is skipped.
    r = Play("- runFlow: {when: {visible: Count 8}, commands: [tapOn: Add]}\n"
             "- runFlow: {when: {notVisible: Count 9}, commands: [tapOn: Add]}\n"
             "- runFlow: {when: {platform: " + here + "}, commands: [tapOn: Add]}\n"
             "- runFlow: {when: {platform: " + other + "}, commands: [tapOn: Add]}\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Counter(), "Count 10");
}

TEST_F(FlowSteps, ALabelNamesTheFailedStep) {
    const FlowResult r = Play("- assertVisible: {text: Nowhere, label: The nowhere check}\n");
    ASSERT_FALSE(r.ok);
    // The label takes the place of the selector in the report, while the step number and line stay
    // so the step can still be found.
    EXPECT_NE(r.message.find("step 1 assertVisible \"The nowhere check\" (line 1) failed"), std::string::npos) << r.message;
}

TEST_F(FlowSteps, KeyboardCopyPasteAndSeededRandomText) {
    FlowResult r = Play("- tapOn: Email\n- hideKeyboard\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_FALSE(target.Input().Events().TextInputActive());

    // The text to paste is kept by the runner, so a flow that copied nothing itself has nothing to
    // paste.
    r = Play("- pasteText\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("nothing was copied"), std::string::npos) << r.message;

    r = Play("- copyTextFrom: {id: Row, index: 1}\n- tapOn: Email\n- pasteText\n- inputRandomText: {length: 6}\n");
    ASSERT_TRUE(r.ok) << r.message;
    const std::string typed = target.Find("Field")->GetComponent<InputField>()->GetText();
    // Copying the second row gives "Row B", five characters, and the random text adds six more
    // behind it in the same field.
    ASSERT_EQ(typed.size(), 5u + 6u) << typed;
    EXPECT_EQ(typed.substr(0, 5), "Row B");

    // The same seed types the same letters: a second runner from the start types what the first did.
    target.Find("Field")->GetComponent<InputField>()->SetText("");
    r = Play("- tapOn: Email\n- inputRandomText: {length: 6}\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(target.Find("Field")->GetComponent<InputField>()->GetText(), typed.substr(5));
}

TEST_F(FlowSteps, StopAppAndClearStateLeaveOnlyLaunchAppToFollow) {
    FlowResult r = Play("- stopApp\n- assertVisible: Home\n");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.message.find("the app is stopped; only launchApp can follow"), std::string::npos) << r.message;
    EXPECT_EQ(target.stops, 1);
    // Stopping destroys the engine, so there is no frame to save when the next step fails.
    EXPECT_FALSE(std::filesystem::exists(_out / "failure.png")) << "no app on screen to show";

    // The app is still stopped from the flow before, so this one has to begin with launchApp. Of
    // its three starts only the last follows clearState, hence false, false, true.
    r = Play("- launchApp\n- killApp\n- launchApp\n- clearState\n- launchApp\n- assertVisible: Home\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(target.relaunches, (std::vector<bool>{false, false, true})) << "clearState empties the next start";

    // An included flow may be what starts the app again; a condition sees nothing while it is stopped.
    r = Play("- stopApp\n- runFlow: {when: {visible: Home}, commands: [launchApp]}\n"
             "- runFlow: {when: {notVisible: Home}, commands: [launchApp]}\n- assertVisible: Home\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(target.relaunches.size(), 4u);
}

TEST_F(FlowSteps, SetOrientationTurnsWhereAllowedAndFailsWhereNot) {
    FlowResult r = Play("- setOrientation: LANDSCAPE\n- setOrientation: portrait\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(target.orientations, (std::vector<bool>{true, false}));
    target.allowLandscape = false;
    // The refusal comes from the target, and its own words have to come through in the step's
    // message.
    r = Play("- setOrientation: LANDSCAPE_LEFT\n");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.message.find("portrait only"), std::string::npos) << r.message;
}

TEST_F(FlowSteps, ScreenshotsAndDumpsMayGoIntoSubFoldersOfTheOutput) {
    // The names carry neither an extension nor an existing folder: the steps add .png or .json and
    // create menu and trees themselves.
    const FlowResult r = Play("- takeScreenshot: menu/open\n- dumpTree: {path: trees/home}\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(std::filesystem::exists(_out / "menu" / "open.png"));
    EXPECT_TRUE(std::filesystem::exists(_out / "trees" / "home.json"));
}

TEST_F(FlowSteps, EnvValuesReachEveryStepAndTheCommandLineWins) {
    // The flow's own header supplies BUTTON, while its WANT is replaced by the value passed in.
    // Were the header to win, the assertion would look for "Nothing" and fail.
    const std::string flow = "env:\n  BUTTON: Open\n  WANT: Nothing\n---\n- tapOn: ${BUTTON}\n- assertVisible: ${WANT}\n";
    const FlowResult r = Play(flow, {{"WANT", "Opened"}});
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Title(), "Opened");
}

TEST_F(FlowSteps, OnFlowStartRunsFirstAndOnFlowCompleteRunsEvenAfterAFailure) {
    // The start hook's tap must come before the assertion, which needs "Count 1", and the complete
    // hook's tap after it, which leaves 2.
    FlowResult r = Play("onFlowStart: [tapOn: Add]\nonFlowComplete: [tapOn: Add]\n---\n- assertVisible: Count 1\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Counter(), "Count 2");

    r = Play("onFlowComplete: [tapOn: Add]\n---\n- assertVisible: {text: Never, optional: false}\n- tapOn: Add\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(Counter(), "Count 3") << "the step after the failure did not run; onFlowComplete did";

    r = Play("onFlowStart: [{extendedWaitUntil: {visible: Never, timeout: 100}}]\n---\n- tapOn: Add\n");
    ASSERT_FALSE(r.ok);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the hook's name.
    EXPECT_EQ(r.message.rfind("onFlowStart: ", 0), 0u) << r.message;
    EXPECT_EQ(Counter(), "Count 3");
}

class FlowScrolling : public FlowSteps {
protected:
    // The list scene has no Title, Counter or Probe, so the fixture's Title() and Counter() must
    // not be used in these tests.
    FlowScrolling() : FlowSteps(ListScene()) {}
};

TEST_F(FlowScrolling, ScrollUntilVisibleDragsTheListUntilTheRowShowsInsideItsMask) {
    // Item 30 starts 1450 below the top of the content and the viewport shows 400, so the list
    // must move by more than 1050 before any of that row appears.
    EXPECT_TRUE(Play("- assertNotVisible: Item 30\n").ok);
    const FlowResult r = Play("- scrollUntilVisible: {element: Item 30, direction: DOWN}\n- assertNotVisible: Item 1\n");
    EXPECT_TRUE(r.ok) << r.message;
    const FlowResult back = Play("- scrollUntilVisible: {element: Item 2, direction: UP}\n");
    EXPECT_TRUE(back.ok) << back.message;
}

TEST_F(FlowScrolling, ScrollMovesTheContentAndARowThatNeverComesFailsWithTheDirection) {
    // Item 1 is 50 high, so one scroll has to move the list by at least that much to take it out
    // of the mask.
    EXPECT_TRUE(Play("- scroll\n- assertNotVisible: Item 1\n").ok);
    const FlowResult r = Play("- scrollUntilVisible: {element: Item 99, timeout: 3000}\n");
    ASSERT_FALSE(r.ok);
    // The message is checked only up to "Item " because the rows named as closest depend on how
    // far the list had moved when time ran out.
    EXPECT_NE(r.message.find("within 3 s; closest visible texts: \"Item "), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("(scrolling DOWN)"), std::string::npos) << r.message;
}

TEST_F(FlowScrolling, SwipeMovesTheFingerTheWayItIsNamedOrBetweenTwoPoints) {
    FlowResult r = Play("- swipe: {direction: UP}\n- assertNotVisible: Item 1\n");
    EXPECT_TRUE(r.ok) << r.message;
    // The finger goes from 192 to 512 counted from the top, inside the viewport's 140 to 540, and
    // pulls the list down by up to 320 each time. Four such drags are there to undo the UP swipe,
    // including any distance the list coasted after the release.
    r = Play("- repeat: {times: 4, commands: [{swipe: {start: \"50%,30%\", end: \"50%,80%\", duration: 300}}]}\n"
             "- assertVisible: Item 1\n");
    EXPECT_TRUE(r.ok) << r.message;
}

}  // namespace
}  // namespace velto

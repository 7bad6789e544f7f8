// Scale tweens (replacement, drop and equal-target rules, options), easing curves and colour fades.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/unit/core/CoreTestSupport.h"

namespace velto::test {
namespace {

using ::testing::ElementsAre;

// Records which handlers ran and the scale its node had at that moment.
class Panel : public Component {
public:
    // One entry per handler call, such as "open@1,1,1": which handler ran and the scale at that
    // moment.
    std::vector<std::string> calls;
    void OnOpenTweenComplete() { calls.push_back("open@" + Describe()); }
    void OnCloseTweenComplete() { calls.push_back("close@" + Describe()); }
    // Destroys the node from within its own tween's completion call.
    void DestroySelf() { Destroy(GetNode()); }
    Node* watched = nullptr;  // whose scale to report (the animated node)

private:
    // Falls back to the component's own node when nothing is watched. The %g format drops trailing
    // zeros, so whole scales read as "0,1,1" in the expectations.
    std::string Describe() const {
        const Vector3 s = (watched ? watched : GetNode())->Transform().LocalScale();
        char text[64];
        std::snprintf(text, sizeof text, "%g,%g,%g", s.x, s.y, s.z);
        return text;
    }
    VELTO_COMPONENT(Panel, Component, METHODS(OnOpenTweenComplete, OnCloseTweenComplete, DestroySelf));
};

class CoreTween : public CoreTest {
protected:
    CoreTween() {
        node = Root("Menu");
        // The panel sits on the animated node, which receives the completion call when no other
        // target is given.
        panel = node->AddComponent<Panel>();
    }
    Vector3 Scale() const { return node->Transform().LocalScale(); }
    Node* node;
    Panel* panel;
};

TEST_F(CoreTween, ReachesTheTargetExactlyThenCallsTheHandlerOnce) {
    node->Transform().SetLocalScale({0, 1, 1});
    Tween::ScaleTo(
        node,
        {{"scale", Vector3(1, 1, 1)}, {"time", 1.0f}, {"easetype", "linear"}, {"oncomplete", "OnOpenTweenComplete"}});
    engine->Step(0.5);
    EXPECT_NEAR(Scale().x, 0.5f, 1e-5);
    EXPECT_TRUE(panel->calls.empty());
    // Brings the total to 1.2 s for a 1 s tween, so the overshoot must be cut to the exact target.
    engine->Step(0.7);
    EXPECT_EQ(Scale(), Vector3(1, 1, 1)) << "lands exactly";
    EXPECT_THAT(panel->calls, ElementsAre("open@1,1,1")) << "the handler sees the final scale";
    Run(3);
    EXPECT_EQ(panel->calls.size(), 1u);
    EXPECT_FALSE(Tween::IsTweening(node));
}

TEST_F(CoreTween, ANewTweenReplacesTheRunningOneWhoseHandlerNeverRuns) {
    Tween::ScaleTo(node, {{"x", 0}, {"time", 1}, {"easetype", "linear"}, {"oncomplete", "OnCloseTweenComplete"}});
    engine->Step(0.25);
    EXPECT_NEAR(Scale().x, 0.75f, 1e-5);
    Tween::ScaleTo(node, {{"x", 1}, {"time", 0.5f}, {"easetype", "linear"}, {"oncomplete", "OnOpenTweenComplete"}});
    // The second tween runs from 0.75 to 1 in 0.5 s, so half of it gives 0.75 + 0.125 = 0.875.
    engine->Step(0.25);
    EXPECT_NEAR(Scale().x, 0.875f, 1e-5) << "starts from the scale at the call";
    // Takes the total to 1.5 s, past the 1 s end of the first tween, so its handler would show up
    // in calls if it were still alive.
    Run(4, 0.25);
    EXPECT_THAT(panel->calls, ElementsAre("open@1,1,1"));
}

TEST_F(CoreTween, ATweenWithTheSameOptionsAsTheRunningOneIsDropped) {
    const TweenOptions close = {{"x", 0}, {"time", 1}, {"easeType", "linear"}, {"oncomplete", "OnCloseTweenComplete"}};
    Tween::ScaleTo(node, close);
    engine->Step(0.5);
    Tween::ScaleTo(node, close);  // dropped: the running one keeps its progress
    // The first tween has now run its full 1 s and is at 0. Had the second call restarted it from
    // 0.5, x would be 0.25 here and no handler would have run.
    engine->Step(0.5);
    EXPECT_EQ(Scale().x, 0.f);
    EXPECT_THAT(panel->calls, ElementsAre("close@0,1,1"));
}

// Callers can rely on the completion call even when there is nothing to animate: it comes after
// the full 0.4 s, and the node counts as tweening until then.
TEST_F(CoreTween, AnEqualTargetStillTakesTheFullTimeAndCallsTheHandler) {
    Tween::ScaleTo(node, {{"scale", Vector3(1, 1, 1)}, {"time", 0.4f}, {"oncomplete", "OnOpenTweenComplete"}});
    engine->Step(0.3);
    EXPECT_TRUE(panel->calls.empty());
    EXPECT_TRUE(Tween::IsTweening(node));
    engine->Step(0.1);
    EXPECT_THAT(panel->calls, ElementsAre("open@1,1,1"));
}

TEST_F(CoreTween, OptionKeysIgnoreCaseAndDefaultsApply) {
    const struct {
        TweenOptions options;
        Vector3 target;
        double takes;  // seconds until it lands
    } cases[] = {
        {{{"X", 0.f}}, {0, 1, 1}, 1.0},                                              // time defaults to 1
        {{{"y", 0}, {"Z", 2}, {"TIME", 0.5f}}, {1, 0, 2}, 0.5},                      // missing axes keep their value
        {{{"Scale", Vector3(2, 2, 2)}, {"x", 5}, {"Time", 0.25}}, {2, 2, 2}, 0.25},  // "scale" wins over axes
    };
    for (const auto& c : cases) {
        // Axes that are not named keep their present value, so each case needs the same starting
        // scale for its target to hold.
        node->Transform().SetLocalScale({1, 1, 1});
        Tween::ScaleTo(node, c.options);
        // Stops 10 ms short of the end, where the scale must still differ from the target; the
        // next 20 ms step passes the end by 10 ms.
        engine->Step(c.takes - 0.01);
        EXPECT_NE(Scale(), c.target);
        engine->Step(0.02);
        EXPECT_EQ(Scale(), c.target);
    }
}

TEST_F(CoreTween, ShortFormUsesEaseOutExpoWithoutHandler) {
    node->Transform().SetLocalScale({0, 0, 0});
    Tween::ScaleTo(node, Vector3(1, 1, 1), 1.0f);
    engine->Step(0.2);
    // easeOutExpo at 0.2 is 1 - 2^-2 = 0.75, far from the 0.2 that a linear curve would give.
    EXPECT_NEAR(Scale().x, Ease(Easing::easeOutExpo, 0.2f), 1e-5);
    engine->Step(0.8);
    EXPECT_EQ(Scale(), Vector3(1, 1, 1));
    EXPECT_TRUE(panel->calls.empty());
}

TEST_F(CoreTween, TheHandlerGoesToTheCompletionTarget) {
    Node* manager = Root("PageManager");
    auto* receiver = manager->AddComponent<Panel>();
    // The receiver lives on another node, so it is told to report the menu's scale; its own would
    // not show the y of 0.
    receiver->watched = node;
    Tween::ScaleTo(node,
                   {{"y", 0}, {"time", 0.15f}, {"oncomplete", "OnCloseTweenComplete"}, {"oncompletetarget", manager}});
    engine->Step(0.15);
    EXPECT_THAT(receiver->calls, ElementsAre("close@1,0,1"));
    EXPECT_TRUE(panel->calls.empty());
}

TEST_F(CoreTween, ScaledTimeSlowsTweens) {
    // The easing is given as an enum value here; the other tests pass its name.
    Tween::ScaleTo(node, {{"x", 0}, {"time", 1}, {"easetype", Easing::linear}});
    Time::SetTimeScale(0);
    Run(10, 0.5);
    EXPECT_EQ(Scale().x, 1.f);
    Time::SetTimeScale(0.5f);
    // One second at scale 0.5 is 0.5 s of tween time, which takes x from 1 halfway to 0.
    engine->Step(1.0);
    EXPECT_NEAR(Scale().x, 0.5f, 1e-5);
}

TEST_F(CoreTween, ADestroyedNodesTweenEndsSilently) {
    LogCapture log;
    Node* card = node->CreateChild("Card");
    card->AddComponent<Panel>();
    Tween::ScaleTo(card, {{"x", 0}, {"time", 0.2f}, {"oncomplete", "DestroySelf"}});  // destroys itself when done
    Node* other = Root("Other");
    // The handler does not exist, so a completion call after the node's destruction would leave a
    // log line; the empty log at the end shows that none was made.
    Tween::ScaleTo(other, {{"x", 0}, {"time", 1}, {"oncomplete", "Missing"}});
    engine->Step(0.2);
    EXPECT_EQ(node->ChildCount(), 0u);
    Destroy(other);
    // Runs 1.5 s more, well past the 1 s at which the destroyed node's tween would have ended.
    Run(5, 0.3);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CoreTween, AnUnknownEasingFallsBackToEaseOutExpoWithOneLine) {
    LogCapture log;
    node->Transform().SetLocalScale({0, 0, 0});
    Tween::ScaleTo(node, {{"scale", Vector3(1, 1, 1)}, {"easetype", "easeSideways"}});
    // Counted before any step: the line is written when the tween is requested, not once per
    // frame.
    EXPECT_EQ(log.CountContaining("easeSideways"), 1u);
    engine->Step(0.3);
    EXPECT_NEAR(Scale().x, Ease(Easing::easeOutExpo, 0.3f), 1e-5);
}

TEST(CoreEasing, EveryCurveStartsAtZeroAndEndsAtOneWithoutJumps) {
    // Walks the values from 0 to the number of names, which needs the enum to be contiguous and to
    // start at 0. A curve added to it is covered without a change here.
    for (int i = 0; i < static_cast<int>(VeltoEnumNames(Easing{}).Count()); ++i) {
        const auto e = static_cast<Easing>(i);
        const std::string name(EnumName(e));
        // The ends are compared exactly, because a tween has to land on its target without
        // rounding error. The two checks close to the ends catch a curve that is exact only at 0
        // and 1 and leaps in between.
        EXPECT_EQ(Ease(e, 0), 0.f) << name;
        EXPECT_EQ(Ease(e, 1), 1.f) << name;
        EXPECT_NEAR(Ease(e, 1e-4f), 0.f, 0.02f) << name << " jumps at the start";
        EXPECT_NEAR(Ease(e, 1 - 1e-4f), 1.f, 0.02f) << name << " jumps at the end";
        EXPECT_EQ(EasingFromName(name), e);
    }
}

TEST(CoreEasing, ShapesOfTheClassicCurves) {
    // Expected values follow from the usual formulas: easeOutQuad at 0.5 is 1 - 0.5^2 = 0.75, and
    // easeOutExpo at 0.5 is 1 - 2^-5 = 0.96875.
    const struct {
        Easing e;
        float t, value;
    } points[] = {
        {Easing::linear, 0.3f, 0.3f},        {Easing::easeInQuad, 0.5f, 0.25f},
        {Easing::easeOutQuad, 0.5f, 0.75f},  {Easing::easeInOutCubic, 0.5f, 0.5f},
        {Easing::easeInCubic, 0.5f, 0.125f}, {Easing::easeOutExpo, 0.5f, 0.96875f},
        {Easing::easeInOutSine, 0.5f, 0.5f}, {Easing::easeOutBounce, 0.5f, 0.765625f},
    };
    for (const auto& p : points) EXPECT_NEAR(Ease(p.e, p.t), p.value, 1e-4) << EnumName(p.e);

    float springMax = 0, backMin = 0;
    // Samples 0.01 to 0.99 only; the extremes that matter lie between the ends, which are fixed at
    // 0 and 1.
    for (int i = 1; i < 100; ++i) {
        springMax = std::max(springMax, Ease(Easing::spring, i / 100.f));
        backMin = std::min(backMin, Ease(Easing::easeInBack, i / 100.f));
    }
    EXPECT_GT(springMax, 1.02f) << "spring overshoots and settles";
    EXPECT_LT(backMin, -0.05f) << "easeInBack pulls back first";
    EXPECT_EQ(EasingFromName("EASEINBACK"), Easing::easeInBack);
}

TEST_F(CoreTween, ColourFadesUseUnscaledTimeAndReplaceEachOther) {
    Color shown = Color::White();
    ColorFade fade;
    auto setter = [&](const Color& c) { shown = c; };
    Time::SetTimeScale(0);
    // Alpha goes from 1 to 0 in 0.5 s, so after 0.25 s of unscaled time it is 0.5.
    fade.Start(Color(1, 1, 1, 1), Color(1, 1, 1, 0), 0.5f, setter);
    engine->Step(0.25);
    EXPECT_NEAR(shown.a, 0.5f, 1e-5) << "time scale 0 does not stop it";
    fade.Start(shown, Color(0, 0, 0, 1), 0.5f, setter);  // replaces: from where it is
    engine->Step(0.5);
    EXPECT_EQ(shown, Color(0, 0, 0, 1));
    EXPECT_FALSE(fade.Running());

    fade.Start(shown, Color(1, 0, 0, 1), 0, setter);  // 0 s: at once
    EXPECT_EQ(shown, Color(1, 0, 0, 1));
    {
        ColorFade shortLived;
        // If the engine still drove this fade after the block, the 0.5 s step below would move
        // shown halfway towards clear.
        shortLived.Start(shown, Color::Clear(), 1, setter);
    }  // destroyed while running: the engine must forget it
    engine->Step(0.5);
    EXPECT_EQ(shown, Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace velto::test

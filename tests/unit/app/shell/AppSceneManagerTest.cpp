/*
 * Runs AppSceneManager through its loading screens, delayed scene changes, prompts and
 * screenshots, using small prefabs and scenes written by the fixture. A test calls the service,
 * lets time pass with Run and then looks at the nodes left in the scene. The scene sets a waitTime
 * of 2 seconds, and the expected moments follow from it: a bar is full after 2 seconds, and a
 * screen that removes itself goes at 2.5.
 */
#include "app/shell/AppSceneManager.h"

#include "ShellFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto::testing {

namespace {

class AppSceneManagerTest : public ShellFixture {
protected:
    // The prefabs are written before the scenes that name them are loaded. The order of children
    // inside the prompts matters, because the service fills them by position: in the raffle prompt
    // "Back" takes the first place, so the message is the second child and the result picture the
    // third.
    void SetUp() override {
        ShellFixture::SetUp();
        WritePrefab("test/Loading", R"({"name": "LoadingScreen", "components": [{"type": "Image", "color": "#000000CC"}],
            "children": [{"name": "Bar", "components": [{"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal",
                                                          "fillAmount": 0}]}]})");
        WritePrefab("test/Prompt", R"({"name": "Prompt", "tag": "Prompt", "children": [{"name": "Root", "children": [
            {"name": "Texts", "children": [{"name": "Title", "components": [{"type": "Text"}]},
                                           {"name": "Description", "components": [{"type": "Text"}]}]},
            {"name": "Close", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "SignIn"}]}]})");
        WritePrefab("test/RafflePrompt", R"({"name": "RafflePrompt", "tag": "Prompt", "children": [{"name": "Root", "children": [
            {"name": "Back"},
            {"name": "Message", "components": [{"type": "Text"}]},
            {"name": "Result", "components": [{"type": "Image"}]},
            {"name": "Close", "components": [{"type": "Image"}, {"type": "Button"}]}]}]})");
        WriteScene("Loading", Scene("Loading"));
        WriteScene("Other", Scene("Other"));
        LoadScene("Loading");
        _scenes = AppSceneManager::Instance();
        ASSERT_NE(_scenes, nullptr);
        Run(1.0 / 60);
    }

    // Both scenes carry their own copy of the service, so a scene change brings a second one
    // along. The canvas is named after its scene, which lets a test tell by Find which scene is
    // loaded.
    static std::string Scene(const std::string& canvasName) {
        return R"({"roots": [
            {"name": "Services", "components": [{"type": "AppSceneManager", "loadingScreenTemplate": "prefab:test/Loading",
              "waitTime": 2, "promptTemplate": "prefab:test/Prompt", "rafflePromptTemplate": "prefab:test/RafflePrompt",
              "win": "builtin:white", "lose": "builtin:checker"}]},
            {"name": ")" + canvasName + R"(", "components": [{"type": "Canvas"}]}]})";
    }

    size_t Prompts() const { return _engine->Scenes().FindNodesWithTag("Prompt", true).size(); }

    AppSceneManager* _scenes = nullptr;
};

TEST_F(AppSceneManagerTest, SelfRemovingScreenRunsItsActionWhenFullAndGoesHalfASecondLater) {
    double ranAt = -1;
    _scenes->DisplayLoadingScreen([&] { ranAt = Time::Now(); }, true);
    const double shownAt = Time::Now();
    // A Ref turns false once its node is destroyed, so the tests can ask about a screen after it
    // has gone, which a plain pointer would not allow.
    Ref<Node> screen = _scenes->LoadingScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->Parent(), Find("Loading"));
    EXPECT_EQ(screen->Transform().AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(screen->Transform().AnchorMax(), Vector2(1, 1));
    Run(1);
    // After 1 of 2 seconds the bar is half full; the tolerance leaves room for the length of a
    // frame.
    EXPECT_NEAR(_scenes->LoadingImage()->FillAmount(), 0.5f, 0.02f);
    EXPECT_LT(ranAt, 0);
    Run(1.1);
    EXPECT_NEAR(ranAt - shownAt, 2, 0.05);
    EXPECT_TRUE(_scenes->IsDoneLoading());
    // At 2.1 seconds the screen no longer counts as active although its node still exists; it
    // lingers until 2.5.
    EXPECT_FALSE(_scenes->IsLoadingScreenActive());
    EXPECT_TRUE(screen);
    // This brings the total to 2.55 seconds, just past the removal at 2.5.
    Run(0.45);
    EXPECT_FALSE(screen);
}

TEST_F(AppSceneManagerTest, AScreenWithoutActionDoesNotRerunAnEarlierPagesAction) {
    int runs = 0;
    _scenes->DisplayLoadingScreen([&] { ++runs; }, true);
    Run(3);
    EXPECT_EQ(runs, 1);
    // A null action has to clear the one kept from the previous screen, or the counter would reach
    // 2 when this bar fills.
    _scenes->DisplayLoadingScreen(nullptr, true);
    Run(3);
    EXPECT_EQ(runs, 1);
    // Without an action the bar stays full and nothing runs.
    EXPECT_TRUE(_scenes->IsLoadingScreenActive());
}

TEST_F(AppSceneManagerTest, AScreenThatDoesNotRemoveItselfGoesOnceItsActionRan) {
    int runs = 0;
    _scenes->DisplayLoadingScreen([&] { ++runs; }, false);
    Ref<Node> screen = _scenes->LoadingScreen();
    // 2.1 seconds is after the action at 2 but before the half second delay ends, so the removal
    // here comes from the action and not from a timer.
    Run(2.1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(screen);
}

TEST_F(AppSceneManagerTest, ANewerScreenTakesOverAndTheOlderStopsFilling) {
    int first = 0, second = 0;
    _scenes->DisplayLoadingScreen([&] { ++first; }, true);
    Ref<Image> older = _scenes->LoadingImage();
    Run(1);
    // The second screen starts 1 second into the first one's fill, so its own action is due 3
    // seconds after the start.
    _scenes->DisplayLoadingScreen([&] { ++second; }, true);
    const float olderFill = older->FillAmount();
    // The clock is now at 2.4 seconds: the older bar would have been full at 2, but its fill has
    // not moved since the takeover.
    Run(1.4);
    ASSERT_TRUE(older);  // it goes on its own timer, 2.5 s after it appeared
    EXPECT_FLOAT_EQ(older->FillAmount(), olderFill);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    Run(0.2);
    EXPECT_FALSE(older);
    // At 3.1 seconds the newer screen has had its full 2 seconds, and only its action has run.
    Run(0.5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// A screen that waits for its action to remove it, taken over before that: nothing else would ever remove it.
TEST_F(AppSceneManagerTest, ANewerScreenTakesTheOlderAwayWhenTheOlderWaitsForItsAction) {
    // Both kinds of newer screen are tried, since clearing away the older one must not depend on
    // how the newer one ends.
    for (bool newerRemovesItself : {true, false}) {
        int first = 0;
        _scenes->DisplayLoadingScreen([&] { ++first; }, false);
        Ref<Node> older = _scenes->LoadingScreen();
        Run(1);
        _scenes->DisplayLoadingScreen([] {}, newerRemovesItself);
        Ref<Node> newer = _scenes->LoadingScreen();
        // One frame is enough for the older screen to go; it does not wait for the newer bar to
        // fill.
        Run(1.0 / 60);
        EXPECT_FALSE(older) << newerRemovesItself;
        Run(3);
        EXPECT_FALSE(newer) << newerRemovesItself;
        EXPECT_EQ(first, 0);
    }
}

TEST_F(AppSceneManagerTest, LoadSceneWaitsThenReplacesTheSceneAndTheServiceStays) {
    _scenes->LoadScene("Other");
    // 1.9 seconds is just short of the waitTime, so the old scene must still be there; the next
    // step crosses 2.
    Run(1.9);
    EXPECT_NE(Find("Loading"), nullptr);
    Run(0.2);
    EXPECT_EQ(Find("Loading"), nullptr);
    EXPECT_NE(Find("Other"), nullptr);
    EXPECT_EQ(AppSceneManager::Instance(), _scenes);  // kept; the new scene's copy removed itself
    EXPECT_EQ(_engine->Scenes().FindNodesWithTag("Prompt", true).size(), 0u);
}

TEST_F(AppSceneManagerTest, PromptsFillTheirChildrenByPositionAndOneCloseRemovesAll) {
    _scenes->DisplayPrompt("Game on", "Tip-off in 5 minutes", "https://pics.test/p.png", false, false);
    EXPECT_TRUE(LogHas("Creating Prompt: Game on"));
    Node* prompt = _scenes->PromptObject();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->Parent(), Find("Loading"));
    EXPECT_EQ(prompt->Find("Root/Texts/Title")->GetComponent<Text>()->GetText(), "Game on");
    EXPECT_EQ(prompt->Find("Root/Texts/Description")->GetComponent<Text>()->GetText(), "Tip-off in 5 minutes");
    // With both flags false the sign-in child is switched off and not removed, so the positions of
    // the other children stay the same.
    EXPECT_FALSE(prompt->Find("Root/SignIn")->ActiveSelf());

    _scenes->DisplayRafflePrompt("You won!", true);
    Node* raffle = _scenes->PromptObject();
    ASSERT_NE(raffle, nullptr);
    EXPECT_EQ(raffle->Find("Root/Message")->GetComponent<Text>()->GetText(), "You won!");
    const SpritePtr shown = raffle->Find("Root/Result")->GetComponent<Image>()->GetSprite();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->texture, _loader->Picture("builtin:white"));
    EXPECT_EQ(Prompts(), 2u);
    EXPECT_EQ(raffle->SiblingIndex(), raffle->Parent()->ChildCount() - 1);  // newest on top

    // The close button of the older prompt closes both.
    prompt->Find("Root/Close")->GetComponent<Button>()->Press();
    EXPECT_EQ(Prompts(), 0u);
    EXPECT_EQ(_scenes->PromptObject(), nullptr);

    // The flag picks the picture: true gave the "win" sprite, builtin:white, above, and false
    // gives "lose", builtin:checker.
    _scenes->DisplayRafflePrompt("Better luck next time", false);
    EXPECT_EQ(_scenes->PromptObject()->Find("Root/Result")->GetComponent<Image>()->GetSprite()->texture,
              _loader->Picture("builtin:checker"));
}

TEST_F(AppSceneManagerTest, ScreenshotsGoToTheAlbumUnderASafeName) {
    _scenes->OnSaveScreenshotPress("Velto_App_R-2024_07");
    _scenes->OnSaveScreenshotPress("Velto_App_../../etc/x y");
    ASSERT_EQ(_screenshots->Shots().size(), 2u);
    EXPECT_EQ(_screenshots->Shots()[0].name, "Velto_App_R-2024_07");
    EXPECT_EQ(_screenshots->Shots()[0].album, "VeltoAppScreenshots");
    EXPECT_EQ(_screenshots->Shots()[0].fileType, "jpeg");
    // Dots, slashes and the space are dropped while letters, digits, underscores and hyphens stay,
    // so "../../etc/x y" shrinks to "etcxy" and the name cannot point into another folder.
    EXPECT_EQ(_screenshots->Shots()[1].name, "Velto_App_etcxy");
}

}  // namespace

}  // namespace velto::testing

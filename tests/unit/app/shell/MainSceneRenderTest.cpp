/*
 * Draws the shipped Main scene into an off-screen renderer and compares single pixels with known
 * colours, which proves that a prompt or the menu is really seen and not merely active. Each test
 * loads the scene, runs the clock past the splash, triggers something and samples one point.
 * Sampling redraws first, so it shows the state left by the last run or press. The renderer is
 * attached before the scene loads and freed after the engine fixture has been torn down.
 */
#include <cstdlib>

#include "app/AppTypes.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/PageManager.h"

#include "FakePages.h"
#include "ShellFixture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"

namespace velto::testing {

namespace {

// The shipped layout drawn off screen: the prompts and the menu land where a person would see them. With
// VELTO_TEST_SCREENSHOTS set, the frames are also written there for a look.
class MainSceneRenderTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        _renderer = Renderer::CreateHeadless(540, 960);
        ASSERT_TRUE(_renderer);
        UiSystem::Install(*_engine).SetRenderer(_renderer.get());
        AppTypes::Register();  // the shipped scene holds components of every app folder
        _loader = SceneFileLoader::Install(*_engine, "assets");
        ASSERT_TRUE(AppSettings::LoadFile("assets/settings.json"));
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, "http://backend.test/");
    }
    void TearDown() override {
        // The UI system was given a plain pointer, so it is detached before the renderer is freed
        // in the last step. The check covers a set-up that stopped before there was an engine.
        if (_engine) UiSystem::Install(*_engine).SetRenderer(nullptr);
        ShellFixture::TearDown();
        _renderer.reset();
    }

    // The colour at a point given from the top-left corner, after drawing the current frame.
    Color At(int x, int y, const std::string& shot) {
        UiSystem::Install(*_engine).RenderNow();
        const Texture frame = _renderer->Screenshot();
        if (const char* folder = std::getenv("VELTO_TEST_SCREENSHOTS")) _renderer->SaveScreenshot(std::string(folder) + "/" + shot + ".png");
        // Rows run from the top with four bytes per pixel: in a 540 wide frame the point (270,
        // 420) gives (420 * 540 + 270) * 4 = 908280. The alpha byte after the three colours is not
        // compared.
        const size_t i = (static_cast<size_t>(y) * frame.width + x) * 4;
        return Color::FromRGBA8(frame.pixels[i], frame.pixels[i + 1], frame.pixels[i + 2]);
    }
    // The tolerance is per channel and about 10 of 255 steps, enough for rounding and slight
    // blending, while kCard and kRed stay far apart.
    static bool Near(Color a, Color b) {
        return std::abs(a.r - b.r) < 0.04f && std::abs(a.g - b.g) < 0.04f && std::abs(a.b - b.b) < 0.04f;
    }

    std::unique_ptr<Renderer> _renderer;
};

const Color kCard = Color::FromRGBA8(0x1C, 0x22, 0x2B);
const Color kRed = Color::FromRGBA8(0xE0, 0x00, 0x24);

TEST_F(MainSceneRenderTest, UpdatePromptScalesIntoViewWhenTheVersionDiffers) {
    // The reply is held back for 3 seconds. At 2.6 the splash is gone but no version is known yet;
    // at 3.6 the reply has arrived and the prompt has had time to scale up. The same pixel is
    // sampled both times, so the change must come from the prompt.
    Http().Script("http://backend.test/scripts/post_app_version.php?platform=android",
                  {.body = R"({"App Version": [{"version": "9.9"}]})", .delaySeconds = 3});
    LoadScene("Main");
    Run(2.6);  // past the splash
    EXPECT_FALSE(Near(At(270, 420, "update_closed"), kCard));
    Run(1.0);
    EXPECT_EQ(Find("Canvas/UpdateVersionPrompt")->Transform().LocalScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(Near(At(270, 420, "update_prompt"), kCard));
    // LATER dismisses it by hiding.
    Find("Canvas/UpdateVersionPrompt/Card/LaterButton")->GetComponent<Button>()->Press();
    EXPECT_FALSE(Find("Canvas/UpdateVersionPrompt")->ActiveSelf());
}

TEST_F(MainSceneRenderTest, QuitPromptCoversTheHomePageAndStayClosesIt) {
    LoadScene("Main");
    // Back on the home page asks about quitting only when a news component is there to say that no
    // article is open; without one it falls through to the history step.
    PageManager::Instance()->Pages()[0]->GetNode()->AddComponent<FakeNews>();
    Run(2.6);
    PageManager::Instance()->Back();
    Run(0.1);
    EXPECT_TRUE(Near(At(270, 480, "quit_prompt"), kCard));
    Find("Canvas/ExitAppPrompt/Card/StayButton")->GetComponent<Button>()->Press();
    EXPECT_FALSE(Find("Canvas/ExitAppPrompt")->ActiveSelf());
    // STAY has just hidden the prompt, so it is shown again by hand to reach QUIT.
    Find("Canvas/ExitAppPrompt")->SetActive(true);
    Find("Canvas/ExitAppPrompt/Card/QuitButton")->GetComponent<Button>()->Press();
    EXPECT_TRUE(_engine->QuitRequested());
}

TEST_F(MainSceneRenderTest, OpenMenuHighlightsTheCurrentPageEntry) {
    LoadScene("Main");
    Run(2.6);
    PageManager::Instance()->GoToPage(2);
    Run(3.2);  // the standings page's timed loading screen covers everything until it goes
    PageManager::Instance()->OnTapMenu(false);
    Run(0.8);
    Node* bar = Find("Canvas/OverlayMenu/Entries/Standings/BarImage");
    const auto corners = bar->Transform().GetWorldCorners();
    const int x = static_cast<int>((corners[0].x + corners[2].x) / 2);
    // Two opposite corners average to the centre of the bar. World y grows upwards while At counts
    // from the top of the 960 high frame, so a centre at y 600 is sampled at 360.
    const int y = 960 - static_cast<int>((corners[0].y + corners[2].y) / 2);
    EXPECT_TRUE(Near(At(x, y, "menu_open"), kRed));
}

TEST_F(MainSceneRenderTest, PromptsDrawAboveThePagesAndTheirCloseButtonsWork) {
    LoadScene("Main");
    Run(2.6);
    AppSceneManager::Instance()->DisplayPrompt("Tip-off", "The final starts in 10 minutes.", "", false, false);
    Run(0.1);
    EXPECT_TRUE(Near(At(270, 420, "push_prompt"), kCard));
    AppSceneManager::Instance()->DisplayRafflePrompt("You won two courtside seats!", true);
    Run(0.1);
    EXPECT_TRUE(Near(At(60, 300, "raffle_prompt"), kCard));
    Node* raffle = AppSceneManager::Instance()->PromptObject();
    ASSERT_NE(raffle, nullptr);
    raffle->Find("Root/CloseButton")->GetComponent<Button>()->Press();
    // The push prompt was never closed here, so an empty result also means that it did not survive
    // beside the raffle prompt.
    EXPECT_TRUE(_engine->Scenes().FindNodesWithTag("Prompt", true).empty());
}

}  // namespace

}  // namespace velto::testing

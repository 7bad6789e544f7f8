/*
 * Checks that the system overlay lies above the app's own canvas, takes its touches while a sheet
 * is open, and belongs to one engine. The fixture fills the app's canvas with a button that counts
 * taps, so a touch the overlay lets through shows up in that count. Touches are sent through the
 * event system and followed by an engine step before the counts are read.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/desktop/SystemOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiSystem.h"

namespace velto::test {
namespace {

class SystemOverlayTest : public ::testing::Test {
protected:
    SystemOverlayTest() {
        LayoutRebuilder::Clear();
        UiSystem::Install(engine).SetScreenSize(540, 960);
        events = &EventSystem::Install(engine);
        Node* canvas = engine.ActiveScene().CreateRoot("Canvas");
        canvas->AddComponent<Canvas>()->FitScreen(540, 960);
        Node* appButton = canvas->CreateChild("AppButton");
        SystemOverlay::Place(appButton, {0, 0}, {1, 1});
        appButton->AddComponent<Image>();
        // The listener holds this fixture's address; the engine that owns the button is a member,
        // so both go together.
        appButton->AddComponent<Button>()->OnClick().AddListener([this] { ++appTaps; });
        engine.Step(1 / 60.0);
    }
    ~SystemOverlayTest() override { LayoutRebuilder::Clear(); }

    Engine engine;
    EventSystem* events = nullptr;
    int appTaps = 0;
};

TEST_F(SystemOverlayTest, ModalSheetTakesTouchesAboveTheAppUntilClosed) {
    int sheetTaps = 0;
    // The sheet is 200 high and its button fills it: a tap at y = 100 lands on the button, one at
    // y = 800 on the scrim above.
    Node* sheet = SystemOverlay::Modal("Sheet", 200);
    SystemOverlay::Place(SystemOverlay::ActionButton(sheet, "Ok", "OK", [&] { ++sheetTaps; })->GetNode(), {0, 0},
                         {1, 1});
    engine.Step(1 / 60.0);

    events->Tap({270, 100});  // on the sheet
    events->Tap({270, 800});  // on the scrim above the app's button
    engine.Step(1 / 60.0);
    EXPECT_EQ(sheetTaps, 1);
    EXPECT_EQ(appTaps, 0);

    SystemOverlay::Close(sheet);
    engine.Step(1 / 60.0);
    events->Tap({270, 800});
    engine.Step(1 / 60.0);
    EXPECT_EQ(appTaps, 1);
    // Closing takes the scrim away along with the sheet, so the layer is empty again.
    EXPECT_EQ(SystemOverlay::Layer().ChildCount(), 0u);
}

TEST_F(SystemOverlayTest, LayerIsKeptAcrossSceneLoadsAndMadeAgainForANewEngine) {
    Node* layer = &SystemOverlay::Layer();
    EXPECT_EQ(layer->GetComponent<Canvas>()->SortOrder(), SystemOverlay::SORT_ORDER);
    // A loader that succeeds without adding nodes makes the load replace the scene with an empty
    // one.
    engine.Scenes().SetLoader([](const std::string&, std::vector<std::unique_ptr<Node>>&) { return true; });
    ASSERT_TRUE(engine.Scenes().LoadScene("Empty"));
    engine.Step(1 / 60.0);
    EXPECT_EQ(SystemOverlay::FindLayer(), layer);
    {
        // The first engine is still alive here, yet the lookup finds nothing: the layer is sought
        // in the engine made last. FindLayer only looks, while Layer makes one when there is none.
        Engine other;
        EXPECT_EQ(SystemOverlay::FindLayer(), nullptr);
        EXPECT_NE(&SystemOverlay::Layer(), layer);
    }
}

}  // namespace
}  // namespace velto::test

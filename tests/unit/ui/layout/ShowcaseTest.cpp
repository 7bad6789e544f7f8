#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTransform.h"

namespace velto::test {
namespace {

// The showcase scene loads cleanly, lays out inside the screen and renders headless. Set VELTO_SHOWCASE_PNG to
// keep the picture somewhere to look at.
TEST(ShowcaseTest, LoadsLaysOutAndRendersHeadless) {
    LayoutRebuilder::Clear();
    Engine engine;
    auto renderer = Renderer::CreateHeadless(540, 960);
    ASSERT_TRUE(renderer);
    UiSystem::Install(engine, renderer.get());
    auto loader = SceneFileLoader::Install(engine, "assets");
    ASSERT_TRUE(engine.Scenes().LoadScene("Showcase")) << (loader->Errors().empty() ? "" : loader->Errors().front());
    EXPECT_TRUE(loader->NamingWarnings().empty());
    // A few frames: scroll views settle their scrollbars after the first layout.
    for (int i = 0; i < 3; ++i) engine.Step(1 / 60.0);

    Node* canvas = engine.ActiveScene().Root(0);
    ASSERT_TRUE(canvas);
    Node* sections = canvas->Find("Sections");
    ASSERT_TRUE(sections);
    // Every section lies inside the screen, below the title bar, in sibling order.
    float previousTop = 960;
    for (size_t i = 0; i < sections->ChildCount(); ++i) {
        const Node* s = sections->Child(i);
        SCOPED_TRACE(s->Name());
        const Rect r = UiTransform::ScreenBounds(*s);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.YMax(), 960 - 72 + 0.5f);
        EXPECT_LE(r.YMax(), previousTop + 0.5f);
        EXPECT_GT(r.height, 0);
        previousTop = r.y;
    }
    EXPECT_EQ(canvas->Find("Sections/Teams/NYK/Code")->GetComponent<Text>()->GetText(), "NYK");
    EXPECT_TRUE(canvas->Find("Sections/Viewport/VerticalScrollbar")->ActiveSelf()) << "the list is longer than its view";

    const char* keep = std::getenv("VELTO_SHOWCASE_PNG");
    const std::string path = keep ? keep : (std::filesystem::temp_directory_path() / "velto_showcase.png").string();
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    const Texture shot = renderer->Screenshot();
    auto pixel = [&](int x, int yFromTop) { return &shot.pixels[(static_cast<size_t>(yFromTop) * 540 + x) * 4]; };
    // Title bar blue at the top edge, the dark page background at the bottom corner.
    EXPECT_EQ(pixel(3, 3)[0], 0x1F);
    EXPECT_EQ(pixel(3, 3)[2], 0x9B);
    EXPECT_EQ(pixel(1, 958)[2], 0x2E);
    if (!keep) std::filesystem::remove(path);
}

}  // namespace
}  // namespace velto::test

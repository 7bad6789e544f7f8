// Under a full-screen translucent layer (a menu's backdrop fading in), the headless target copies back what it
// drew under the layer instead of drawing it again while nothing there changes. Every frame must still be the
// frame a renderer that draws everything gives, whatever changes under the layer.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "engine/render/Renderer.h"
#include "tests/unit/render/NoisePictures.h"

namespace velto {
namespace {

constexpr int kSceneW = 96, kSceneH = 80;


std::shared_ptr<const TextLayout> Label(const char* text) {
    TextSettings s;
    s.text = text;
    s.fontSize = 14;
    s.boxSize = {80, 20};
    s.color = Color(0.1f, 0.1f, 0.1f);
    return TextLayout::Build(s);
}

// A page (background, rows, a photo, a text, a triangle, a clip and an alpha scope), the layer, a panel on top.
struct Scene {
    bool background = true;
    Color clear = Color::Black();
    Color rowColour = Color(0.9f, 0.9f, 0.95f);
    TexturePtr photo = testing::NoisePicture(20, 10, 3);
    std::shared_ptr<const TextLayout> label = Label("Standings");
    Color triangle = Color(0, 0.5f, 1);
    Rect clip = Rect(0, 0, 60, 80);
    float layerAlpha = 0.3f;

    void Fill(DrawList& list) const {
        list.Clear();
        if (background) list.AddRect(Rect(0, 0, kSceneW, kSceneH), Color(1, 1, 1));
        list.PushClip(clip);
        for (int i = 0; i < 16; ++i) list.AddRect(Rect(0, static_cast<float>(i * 5), kSceneW, 4), i % 2 ? rowColour : Color(0.8f, 0.9f, 0.8f));
        list.PopClip();
        list.AddTexture(photo, {}, Quad::FromRect(Rect(5, 50, 40, 20)));
        list.AddText(label, Vector2(4, 20));
        const Vertex tri[3] = {{{60, 5}, triangle, {}}, {{90, 5}, triangle, {}}, {{75, 30}, triangle, {}}};
        list.AddGeometry(tri);
        list.PushAlpha(0.5f);
        list.AddRect(Rect(50, 40, 30, 30), Color(1, 0, 0));
        list.PopAlpha();
        list.AddRect(Rect(0, 0, kSceneW, kSceneH), Color(0.05f, 0.07f, 0.09f, layerAlpha));
        list.AddRect(Rect(0, 0, 40, kSceneH), Color(0.1f, 0.12f, 0.15f));
    }
};

struct Change {
    const char* name;
    std::function<void(Scene&)> apply;
    bool drawnAgain;  // whether what is under the layer must be drawn again
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class UnderLayerTest : public ::testing::TestWithParam<Change> {};

TEST_P(UnderLayerTest, FramesMatchDrawingEverything) {
    const Change& change = GetParam();
    auto renderer = Renderer::CreateHeadless(kSceneW, kSceneH);
    ASSERT_NE(renderer, nullptr);
    Scene scene;
    DrawList list;
    const auto frame = [&](int number) {
        scene.layerAlpha = 0.3f + 0.1f * static_cast<float>(number);  // the layer fades in
        scene.Fill(list);
        renderer->Render(list, scene.clear);
        auto everything = Renderer::CreateHeadless(kSceneW, kSceneH);
        everything->Render(list, scene.clear);
        EXPECT_TRUE(renderer->Screenshot().pixels == everything->Screenshot().pixels) << change.name << ", frame " << number;
    };
    // The first frame keeps the commands, the second the pixels, the third copies them back.
    for (int number = 1; number <= 3; ++number) frame(number);
    EXPECT_EQ(renderer->UnderLayerReuses(), 1u);
    change.apply(scene);
    for (int number = 4; number <= 6; ++number) frame(number);
    EXPECT_EQ(renderer->UnderLayerReuses(), change.drawnAgain ? 2u : 4u) << change.name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UnderLayerTest,
    ::testing::Values(
        Change{"nothing", [](Scene&) {}, false},
        Change{"a row's colour", [](Scene& s) { s.rowColour = Color(0.9f, 0.9f, 0.94f); }, true},
        Change{"a picture's pixels", [](Scene& s) { s.photo->pixels[40] ^= 1; s.photo->Touch(); }, true},
        Change{"another picture", [](Scene& s) { s.photo = testing::NoisePicture(20, 10, 3); }, true},
        Change{"a text", [](Scene& s) { s.label = Label("Schedule"); }, true},
        Change{"a triangle's colour", [](Scene& s) { s.triangle = Color(0, 0.5f, 0.9f); }, true},
        Change{"a clip", [](Scene& s) { s.clip = Rect(0, 0, 61, 80); }, true},
        Change{"the clear under a page without background",
               [](Scene& s) {
                   s.background = false;
                   s.clear = Color(0.2f, 0, 0);
               },
               true}),
    [](const ::testing::TestParamInfo<Change>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(UnderLayer, OnlyAFullScreenTranslucentLayerOutsideClipsCounts) {
    auto renderer = Renderer::CreateHeadless(kSceneW, kSceneH);
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    const struct {
        const char* name;
        Rect rect;
        float alpha;
        bool clipped;
    } layers[] = {
        {"short of the right edge", Rect(0, 0, kSceneW - 1, kSceneH), 0.5f, false},
        {"opaque", Rect(0, 0, kSceneW, kSceneH), 1, false},
        {"inside a clip", Rect(0, 0, kSceneW, kSceneH), 0.5f, true},
    };
    for (const auto& layer : layers) {
        for (int frame = 0; frame < 4; ++frame) {
            list.Clear();
            for (int i = 0; i < 20; ++i) list.AddRect(Rect(0, static_cast<float>(i * 4), kSceneW, 3), Color(0.5f, 0.6f, 0.7f));
            if (layer.clipped) list.PushClip(Rect(0, 0, kSceneW, kSceneH));
            list.AddRect(layer.rect, Color(0, 0, 0, layer.alpha));
            if (layer.clipped) list.PopClip();
            renderer->Render(list);
        }
        EXPECT_EQ(renderer->UnderLayerReuses(), 0u) << layer.name;
    }
}

}  // namespace
}  // namespace velto

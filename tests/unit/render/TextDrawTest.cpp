// Texts drawn under a scaling parent (a scaled copy of each line) and lines composed from cached glyphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/render/Renderer.h"

namespace velto {
namespace {

class TextDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = Renderer::CreateHeadless(160, 96);
        ASSERT_NE(renderer, nullptr);
    }
    static std::shared_ptr<const TextLayout> Layout(const std::string& text, Color color = Color::Black()) {
        TextSettings s;
        s.text = text;
        s.fontSize = 20;
        s.boxSize = {100, 30};
        s.color = color;
        return TextLayout::Build(s);
    }
    Texture Draw() {
        renderer->Render(list, Color::White());
        return renderer->Screenshot();
    }
    // Red channel at layout coordinates (y up from the bottom row).
    static int RedAt(const Texture& shot, int x, int y) {
        return shot.pixels[(static_cast<size_t>(shot.height - 1 - y) * shot.width + x) * 4];
    }
    // Bounds (x0, y0, x1, y1) of pixels darker than white, in layout coordinates; x1 < 0 when there are none.
    static std::array<int, 4> InkOf(const Texture& shot) {
        std::array<int, 4> box{shot.width, shot.height, -1, -1};
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                if (RedAt(shot, x, y) < 255)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        return box;
    }
    static int Darkest(const Texture& shot) {
        int v = 255;
        for (size_t i = 0; i < shot.pixels.size(); i += 4) v = std::min<int>(v, shot.pixels[i]);
        return v;
    }

    std::unique_ptr<Renderer> renderer;
    DrawList list;
};

TEST_F(TextDrawTest, ScaledTextGrowsAndShrinksAboutItsOriginWithItsAlpha) {
    const auto layout = Layout("Hi there");
    const Vector2 origin(10, 20);
    list.AddText(layout, origin);
    const auto plain = InkOf(Draw());
    ASSERT_GE(plain[2], 0) << "nothing drawn";
    for (float scale : {0.5f, 0.93f, 1.5f}) {
        list.Clear();
        list.AddText(layout, origin, Vector2(scale, 0), Vector2(0, scale), 1);
        const Texture shot = Draw();
        const auto ink = InkOf(shot);
        ASSERT_GE(ink[2], 0) << scale;
        // Every edge of the ink moves with the scale, to within the pixel each rounding may take.
        const auto scaled = [&](int v, float o) { return o + (static_cast<float>(v) - o) * scale; };
        EXPECT_NEAR(ink[0], scaled(plain[0], origin.x), 2.f) << scale;
        EXPECT_NEAR(ink[2], scaled(plain[2], origin.x), 2.f + scale) << scale;
        EXPECT_NEAR(ink[1], scaled(plain[1], origin.y), 2.f) << scale;
        EXPECT_NEAR(ink[3], scaled(plain[3], origin.y), 2.f + scale) << scale;
        EXPECT_LT(Darkest(shot), 60) << "the stems stay dark at " << scale;

        list.Clear();
        list.AddText(layout, origin, Vector2(scale, 0), Vector2(0, scale), 0.5f);
        const int half = Darkest(Draw());
        EXPECT_GT(half, 100) << scale;
        EXPECT_LT(half, 180) << scale;
    }
}

TEST_F(TextDrawTest, ScaledTextStaysInsideItsClip) {
    const auto layout = Layout("Hi there");
    list.PushClip(Rect(0, 0, 40, 96));
    list.AddText(layout, Vector2(10, 20), Vector2(1.25f, 0), Vector2(0, 1.25f), 1);
    list.PopClip();
    const auto ink = InkOf(Draw());
    ASSERT_GE(ink[2], 0);
    EXPECT_LE(ink[2], 39);
}

TEST_F(TextDrawTest, MirroredTextIsDrawnMirrored) {
    // Not a plain scale, so no scaled copy: the L's stem lands on the right.
    const auto layout = Layout("L");
    list.AddText(layout, Vector2(60, 20), Vector2(-1, 0), Vector2(0, 1), 1);
    const Texture shot = Draw();
    const auto ink = InkOf(shot);
    ASSERT_GE(ink[2], 0);
    EXPECT_LE(ink[2], 60);
    const auto darkIn = [&](int x) {
        int n = 0;
        for (int y = ink[1]; y <= ink[3]; ++y) n += RedAt(shot, x, y) < 128;
        return n;
    };
    EXPECT_GT(darkIn(ink[2]) + darkIn(ink[2] - 1), darkIn(ink[0]) + darkIn(ink[0] + 1) + 4);
}

TEST_F(TextDrawTest, RunsOfOneLineKeepTheirOwnColours) {
    // Composed from glyphs run by run: each run's colour stays its own, the stronger coverage wins at a join.
    TextSettings s;
    s.text = "<color=#FF0000FF>HHH</color><color=#0000FFFF>HHH</color>";
    s.fontSize = 20;
    s.boxSize = {150, 30};
    const auto layout = TextLayout::Build(s);
    ASSERT_EQ(layout->Runs().size(), 2u);
    list.AddText(layout, Vector2(0, 20));
    const Texture shot = Draw();
    const float split = layout->Runs()[1].x;
    int red = 0, blue = 0, mixed = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = &shot.pixels[(static_cast<size_t>(shot.height - 1 - y) * shot.width + x) * 4];
            if (p[0] == 255 && p[1] < 40 && p[2] < 40) red += x < split ? 1 : 0, mixed += x < split ? 0 : 1;
            if (p[2] == 255 && p[0] < 40 && p[1] < 40) blue += x >= split ? 1 : 0, mixed += x >= split ? 0 : 1;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
    EXPECT_EQ(mixed, 0) << "a colour outside its run";
}

}  // namespace
}  // namespace velto

// Pictures drawn at another size than their own: the software target draws them from a copy scaled once, and
// that copy must give exactly the pixels of scaling them as they are drawn.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/ScaledCopyCache.h"
#include "tests/unit/render/NoisePictures.h"

namespace velto {
namespace {


struct Case {
    const char* name;
    Rect drawn;      // layout space, y up, on a 128x96 target
    Rect region;     // of the 37x23 picture; empty: the whole picture
    Color tint;
    Rect clip;       // empty: none
    bool copied;     // whether a scaled copy is expected to be made
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ScaledCopyTest : public ::testing::TestWithParam<Case> {};

TEST_P(ScaledCopyTest, CopiesGiveTheDirectPathsPixels) {
    const Case& c = GetParam();
    auto picture = testing::NoisePicture(37, 23, 7);
    DrawList list;
    const auto fill = [&](Rect drawn) {
        list.Clear();
        list.AddRect(Rect(0, 0, 128, 96), Color(0.2f, 0.3f, 0.4f));
        if (c.clip.width > 0) list.PushClip(c.clip);
        list.AddTexture(picture, c.region, Quad::FromRect(drawn), c.tint);
        if (c.clip.width > 0) list.PopClip();
    };

    // The direct path's pixels: the frame after one at another size (a tween's step) is scaled as it is drawn.
    auto tweened = Renderer::CreateHeadless(128, 96);
    ASSERT_NE(tweened, nullptr);
    ASSERT_NE(tweened->ScaledCopies(), nullptr);  // headless is a software target
    fill(Rect(c.drawn.x, c.drawn.y, c.drawn.width + 1, c.drawn.height));
    tweened->Render(list);
    const uint64_t madeBefore = tweened->ScaledCopies()->Made();
    fill(c.drawn);
    tweened->Render(list);
    const Texture direct = tweened->Screenshot();
    EXPECT_EQ(tweened->ScaledCopies()->Made(), madeBefore) << "a size right after another one stays direct";
    // Held for a second frame, it is copied; then the copy is drawn.
    for (int frame = 0; frame < 2; ++frame) {
        tweened->Render(list);
        EXPECT_TRUE(tweened->Screenshot().pixels == direct.pixels) << c.name << ", frame " << frame + 3;
    }
    EXPECT_EQ(tweened->ScaledCopies()->Made() - madeBefore, c.copied ? 1u : 0u) << c.name;

    // A picture that shows at this size from its first frame is copied in that frame, with the same pixels.
    auto still = Renderer::CreateHeadless(128, 96);
    ASSERT_NE(still, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        still->Render(list);
        const Texture shot = still->Screenshot();
        ASSERT_EQ(shot.pixels.size(), direct.pixels.size());
        EXPECT_TRUE(shot.pixels == direct.pixels) << c.name << ", first sight, frame " << frame + 1;
        EXPECT_EQ(still->ScaledCopies()->Made(), c.copied ? 1u : 0u) << c.name << ", frame " << frame + 1;
    }
}

const Rect kNone{};

INSTANTIATE_TEST_SUITE_P(
    Pictures, ScaledCopyTest,
    ::testing::Values(
        Case{"enlarged", Rect(5, 7, 100, 61), kNone, Color::White(), kNone, true},
        Case{"shrunk", Rect(3, 4, 15, 9), kNone, Color::White(), kNone, true},
        Case{"stretched one way", Rect(0, 0, 37, 80), kNone, Color::White(), kNone, true},
        Case{"part of the picture", Rect(10, 10, 90, 50), Rect(3, 2, 20, 15), Color::White(), kNone, true},
        Case{"tinted", Rect(5, 7, 100, 61), kNone, Color(0.5f, 0.8f, 0.25f), kNone, true},
        Case{"tinted and shrunk", Rect(3, 4, 15, 9), kNone, Color(0.9f, 0.9f, 0.9f), kNone, true},
        Case{"inside a clip", Rect(20, 20, 50, 30), kNone, Color::White(), Rect(10, 10, 100, 70), true},
        // Cut by the clip or the target's edge: SDL scales from a rounded part of the picture, so it stays direct.
        Case{"cut by a clip", Rect(5, 7, 100, 61), kNone, Color::White(), Rect(30, 20, 40, 30), false},
        Case{"past the target's edge", Rect(60, 50, 100, 61), kNone, Color::White(), kNone, false},
        Case{"translucent", Rect(5, 7, 100, 61), kNone, Color(1, 1, 1, 0.5f), kNone, true},
        Case{"translucent and tinted", Rect(3, 4, 15, 9), kNone, Color(0.5f, 0.8f, 0.25f, 0.7f), kNone, true},
        Case{"own size", Rect(5, 7, 37, 23), kNone, Color::White(), kNone, false}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(ScaledCopies, MirroredPicturesStayDirect) {
    auto renderer = Renderer::CreateHeadless(64, 48);
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    Quad mirrored = Quad::FromRect(Rect(2, 2, 50, 30));
    std::swap(mirrored.corners[0], mirrored.corners[3]);
    std::swap(mirrored.corners[1], mirrored.corners[2]);
    list.AddTexture(testing::NoisePicture(9, 9, 3), {}, mirrored);
    for (int i = 0; i < 3; ++i) renderer->Render(list);
    EXPECT_EQ(renderer->ScaledCopies()->Made(), 0u);
}

TEST(ScaledCopies, FollowNewPixelsAndSizesAndGoWhenNotDrawn) {
    auto renderer = Renderer::CreateHeadless(64, 48);
    ASSERT_NE(renderer, nullptr);
    auto picture = testing::NoisePicture(9, 9, 3);
    DrawList list;
    const auto draw = [&](float width, Color tint = Color::White()) {
        list.Clear();
        list.AddTexture(picture, {}, Quad::FromRect(Rect(2, 2, width, 30)), tint);
        renderer->Render(list);
        return renderer->Screenshot();
    };
    draw(40);
    draw(40);
    ASSERT_EQ(renderer->ScaledCopies()->Made(), 1u);

    // New pixels in the same picture: a new copy, and the frame shows them.
    const Texture before = draw(40);
    picture->pixels = testing::NoisePicture(9, 9, 99)->pixels;
    picture->Touch();
    const Texture fresh = draw(40);
    EXPECT_FALSE(fresh.pixels == before.pixels);
    EXPECT_EQ(fresh.pixels, draw(40).pixels);
    EXPECT_EQ(renderer->ScaledCopies()->Made(), 2u);

    // A size or a tint that changes in every frame (a tween) never makes a copy; where it stops, the size is
    // copied in its second frame.
    for (float w = 41; w < 50; ++w) draw(w);
    for (float g = 0.5f; g < 0.9f; g += 0.1f) draw(40, Color(1, g, 1));
    EXPECT_EQ(renderer->ScaledCopies()->Made(), 2u);
    draw(40, Color(1, 0.9f, 1));
    draw(40, Color(1, 0.9f, 1));
    EXPECT_EQ(renderer->ScaledCopies()->Made(), 3u);

    // Not drawn for two frames: every copy is gone.
    list.Clear();
    renderer->Render(list);
    renderer->Render(list);
    EXPECT_EQ(renderer->ScaledCopies()->Size(), 0u);
    EXPECT_EQ(renderer->ScaledCopies()->Bytes(), 0u);
}

TEST(ScaledCopies, StayWithinTheirBudget) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    SDL_Texture* source = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    ASSERT_NE(source, nullptr);
    {
        ScaledCopyCache cache(sdl, 20 * 20 * 4 + 16 * 16 * 4);  // room for the first two copies, not the third
        const auto ask = [&](uint64_t upload, int side) {
            return cache.Get({source, upload, 0, 0, 8, 8, side, side});
        };
        for (int frame = 0; frame < 2; ++frame) {
            ask(1, 20);
            ask(2, 16);
            ask(3, 30);
            cache.EndFrame();
        }
        EXPECT_NE(ask(1, 20), nullptr);
        EXPECT_NE(ask(2, 16), nullptr);
        EXPECT_EQ(ask(3, 30), nullptr);
        EXPECT_EQ(cache.Bytes(), static_cast<size_t>(20 * 20 * 4 + 16 * 16 * 4));
        // A bad request is never a copy.
        EXPECT_EQ(cache.Get({source, 4, 0, 0, 0, 8, 10, 10}), nullptr);
        EXPECT_EQ(cache.Get({nullptr, 5, 0, 0, 8, 8, 10, 10}), nullptr);
    }
    SDL_DestroyTexture(source);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

}  // namespace
}  // namespace velto

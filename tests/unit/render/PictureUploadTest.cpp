// Pictures as the renderer uploads and draws them must give the pixels of SDL drawing the same picture the plain
// way: converted by SDL, scaled and tinted by one SDL copy. Solid pictures (the white one panels are tinted from)
// are filled instead of scaled, and must still match.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/render/Renderer.h"
#include "tests/unit/render/NoisePictures.h"

namespace velto {
namespace {

// Both the plain SDL target and the headless renderer get this size, so their pixels can be
// compared byte by byte.
constexpr int kW = 128, kH = 96;
const Color kBackground(0.2f, 0.3f, 0.4f);

struct PictureCase {
    const char* name;
    // A function rather than a picture, so the pixels are built when the test runs and each case
    // gets a fresh texture.
    TexturePtr (*picture)();
    SDL_Rect dst;   // SDL pixels, y down
    Color tint;     // alpha included
    SDL_Rect clip;  // w == 0: none
};

// GoogleTest finds this by argument lookup and prints the name; without it a failing case would be
// shown as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

// Steps four bytes at a time, since pixels are stored as R, G, B, A.
TexturePtr Filled(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto tex = std::make_shared<Texture>(w, h);
    for (size_t i = 0; i < tex->pixels.size(); i += 4) {
        tex->pixels[i] = r;
        tex->pixels[i + 1] = g;
        tex->pixels[i + 2] = b;
        tex->pixels[i + 3] = a;
    }
    return tex;
}


TexturePtr White4() { return Filled(4, 4, 255, 255, 255, 255); }
TexturePtr Orange4() { return Filled(4, 4, 200, 100, 50, 255); }
TexturePtr White1() { return Filled(1, 1, 255, 255, 255, 255); }
TexturePtr HalfClearWhite4() { return Filled(4, 4, 255, 255, 255, 128); }
TexturePtr AlmostSolid4() {
    auto tex = White4();
    // Index 62 of 64 is the third byte of the last pixel, 15 * 4 + 2. Three channels of that pixel
    // and all the others still match, so a check for solid pictures that stops early would take
    // this one for solid.
    tex->pixels[4 * 4 * 4 - 2] = 254;  // one pixel's blue
    return tex;
}
// Both noise pictures share size and seed, so their colour bytes are equal and only the alpha
// differs.
TexturePtr Noise() { return testing::NoisePicture(37, 23, 12345, false); }
TexturePtr TranslucentNoise() { return testing::NoisePicture(37, 23, 12345, true); }

uint8_t ByteOf(float v) { return Color::ToByte(v); }

// SDL's plain path: the picture converted by SDL, copied by one scaled, tinted SDL copy; blending only where the
// picture or the tint is translucent.
Texture DrawnByPlainSdl(const Texture& picture, const PictureCase& c) {
    Texture shot(kW, kH);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    // Each step needs the one before, so a failure carries through as null, drawing is skipped,
    // and the cleanup frees just what was made.
    SDL_Renderer* sdl = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    SDL_Texture* tex = sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width,
                                               picture.height)
                           : nullptr;
    if (tex) {
        std::vector<uint8_t> argb(picture.pixels.size());
        SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGBA32, picture.pixels.data(), picture.width * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), picture.width * 4);
        SDL_UpdateTexture(tex, nullptr, argb.data(), picture.width * 4);
        // Filtering matters only where dst differs in size from the picture; the renderer under
        // test has to match this linear scaling.
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        bool opaque = true;
        // Starts at 3 to read alpha bytes alone; a single one below 255 makes the whole picture
        // count as translucent.
        for (size_t i = 3; i < picture.pixels.size(); i += 4) opaque = opaque && picture.pixels[i] == 255;
        // The background is painted without blending and before the clip is set, so it covers the
        // whole target in every case.
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, ByteOf(kBackground.r), ByteOf(kBackground.g), ByteOf(kBackground.b), 255);
        SDL_RenderFillRect(sdl, nullptr);
        if (c.clip.w > 0) SDL_RenderSetClipRect(sdl, &c.clip);
        SDL_SetTextureColorMod(tex, ByteOf(c.tint.r), ByteOf(c.tint.g), ByteOf(c.tint.b));
        SDL_SetTextureAlphaMod(tex, ByteOf(c.tint.a));
        SDL_SetTextureBlendMode(tex, opaque && c.tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(sdl, tex, nullptr, &c.dst);
        SDL_RenderFlush(sdl);
        // Read back as R, G, B, A bytes, the layout of Texture, so the result can be held directly
        // against a screenshot.
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, shot.pixels.data(), kW * 4);
    }
    // Destroying a renderer also destroys its textures, so the texture goes first, and the surface
    // it draws into goes last.
    if (tex) SDL_DestroyTexture(tex);
    if (sdl) SDL_DestroyRenderer(sdl);
    if (target) SDL_FreeSurface(target);
    return shot;
}

// Turns a rectangle measured from the top into one measured from the bottom. For {5, 7, 100, 61}
// on the 96-row target the new y is 96 - 7 - 61 = 28.
Rect LayoutRect(const SDL_Rect& r) {
    return Rect(static_cast<float>(r.x), static_cast<float>(kH - r.y - r.h), static_cast<float>(r.w), static_cast<float>(r.h));
}

class PictureUploadTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureUploadTest, GivesThePlainSdlPixels) {
    const PictureCase& c = GetParam();
    const TexturePtr picture = c.picture();
    const Texture want = DrawnByPlainSdl(*picture, c);

    auto renderer = Renderer::CreateHeadless(kW, kH);
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    // Recorded before the clip, as in DrawnByPlainSdl, so pixels outside the clip show the
    // background on both sides.
    list.AddRect(Rect(0, 0, kW, kH), kBackground);
    if (c.clip.w > 0) list.PushClip(LayoutRect(c.clip));
    list.AddTexture(picture, {}, Quad::FromRect(LayoutRect(c.dst)), c.tint);
    if (c.clip.w > 0) list.PopClip();
    // The first frame and the next ones (a scaled copy, where one is made) alike.
    for (int frame = 1; frame <= 3; ++frame) {
        renderer->Render(list);
        const Texture got = renderer->Screenshot();
        // The search below indexes both buffers with one counter, so different sizes must end the
        // test here.
        ASSERT_EQ(got.pixels.size(), want.pixels.size());
        // Counts bytes, four to a pixel, and equals the buffer's size when nothing differs. A
        // value of 5140 is pixel 1285, which is 10 * 128 + 5, so the message names (5, 10), with y
        // counted from the top.
        size_t firstDiff = 0;
        while (firstDiff < got.pixels.size() && got.pixels[firstDiff] == want.pixels[firstDiff]) ++firstDiff;
        EXPECT_EQ(firstDiff, got.pixels.size()) << c.name << ", frame " << frame << ": first difference at pixel ("
                                                << firstDiff / 4 % kW << ", " << firstDiff / 4 / kW << ")";
    }
}

const SDL_Rect kNoClip{0, 0, 0, 0};
const Color kPanel = Color::FromRGBA8(14, 17, 22);

// Together the cases cross solid, opaque and translucent pictures with scaling, tints, clips and
// the target's edges. The one-column case keeps only x = 127 of a rectangle 128 wide, and the one
// at {60, 50, 100, 61} runs to x 160 and y 111 on a 128x96 target.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureUploadTest,
    ::testing::Values(
        PictureCase{"solid enlarged and tinted", White4, {5, 7, 100, 61}, kPanel, kNoClip},
        PictureCase{"solid shrunk", White4, {3, 4, 3, 2}, Color::White(), kNoClip},
        PictureCase{"solid at its own size", White4, {3, 4, 4, 4}, Color(0.5f, 0.8f, 0.25f), kNoClip},
        PictureCase{"solid colour tinted", Orange4, {10, 10, 90, 50}, Color(0.5f, 0.8f, 0.25f), kNoClip},
        PictureCase{"one pixel stretched", White1, {0, 0, 128, 3}, Color(0.9f, 0.1f, 0.4f), kNoClip},
        PictureCase{"solid cut by a clip", White4, {5, 7, 100, 61}, kPanel, {30, 20, 40, 30}},
        PictureCase{"solid, one column left by the clip", White4, {0, 10, 128, 80}, kPanel, {127, 0, 1, 96}},
        PictureCase{"solid past the target's edge", White4, {60, 50, 100, 61}, Color(0.3f, 0.6f, 0.9f), kNoClip},
        PictureCase{"solid under a translucent tint", White4, {5, 7, 100, 61}, Color(0.3f, 0.6f, 0.9f, 0.5f), kNoClip},
        PictureCase{"one colour, half clear", HalfClearWhite4, {5, 7, 100, 61}, Color(0.3f, 0.6f, 0.9f), kNoClip},
        PictureCase{"all but one pixel the same", AlmostSolid4, {5, 7, 100, 61}, kPanel, kNoClip},
        PictureCase{"opaque at its own size", Noise, {9, 8, 37, 23}, Color::White(), kNoClip},
        PictureCase{"opaque scaled and tinted", Noise, {9, 8, 70, 50}, Color(0.9f, 0.7f, 0.8f), kNoClip},
        PictureCase{"translucent at its own size", TranslucentNoise, {9, 8, 37, 23}, Color::White(), kNoClip},
        PictureCase{"translucent scaled and tinted", TranslucentNoise, {9, 8, 70, 50}, Color(0.9f, 0.7f, 0.8f, 0.75f),
                    kNoClip},
        PictureCase{"translucent shrunk", TranslucentNoise, {9, 8, 20, 11}, Color::White(), kNoClip},
        PictureCase{"opaque fading", Noise, {9, 8, 70, 50}, Color(1, 1, 1, 0.4f), kNoClip},
        PictureCase{"opaque fading and tinted", Noise, {9, 8, 70, 50}, Color(0.5f, 0.9f, 0.7f, 0.6f), kNoClip},
        PictureCase{"translucent cut by a clip", TranslucentNoise, {9, 8, 70, 50}, Color::White(), {20, 20, 30, 30}},
        PictureCase{"translucent past the target's edge", TranslucentNoise, {90, 60, 70, 50}, Color::White(), kNoClip},
        PictureCase{"almost invisible", TranslucentNoise, {9, 8, 70, 50}, Color(1, 1, 1, 0.02f), kNoClip}),
    [](const ::testing::TestParamInfo<PictureCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "solid
        // shrunk" becomes "solid_shrunk". The results must stay unique, so two cases may not
        // differ in punctuation alone. The cast to unsigned char is there because isalnum is
        // undefined for negative values.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
}  // namespace velto

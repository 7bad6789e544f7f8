/*
 * Draws short command lists with the renderer and checks chosen pixels of the screenshot, mostly
 * on a headless 64x48 target. The fixture holds a renderer and a DrawList: a test fills the list,
 * Draw renders it and reads the frame back, At finds a pixel in y-up coordinates, and Near
 * compares it. The list keeps its commands between frames, so a test that wants a new picture
 * clears it first. The renderer's caches also live on between frames, and some tests check their
 * counters. Tests that watch the log swap in a sink that refers to their own locals and put the
 * old one back before they end.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/core/Log.h"

namespace velto {
namespace {

// Plain ints, so that Near can subtract two channels and get a negative number instead of a
// wrapped one.
struct Rgba {
    int r, g, b, a;
};

// Reads a screenshot at layout coordinates (y up from the bottom row).
Rgba At(const Texture& shot, int x, int y) {
    // Rows are stored from the top, so y is turned over. On a 64x48 shot, (10, 5) is row 42 and
    // byte (42 * 64 + 10) * 4 = 10792. There is no range check, so the caller has to stay inside
    // the picture.
    const size_t i = (static_cast<size_t>(shot.height - 1 - y) * shot.width + x) * 4;
    return {shot.pixels[i], shot.pixels[i + 1], shot.pixels[i + 2], shot.pixels[i + 3]};
}

::testing::AssertionResult Near(Rgba got, Rgba want, int tolerance = 0) {
    // The tolerance holds for each channel by itself and is 0 unless given, so most colours must
    // match exactly.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                         << ") want (" << want.r << "," << want.g << "," << want.b << "," << want.a << ")";
}

constexpr Rgba kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// A 4x4 picture in quadrants, rows from the top: red | green over blue | white.
TexturePtr Quadrants() {
    auto tex = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Here y counts from the top of the picture, unlike in At, so red and green end up in
            // the upper half when drawn.
            const Rgba c = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
            uint8_t* p = &tex->pixels[(y * 4 + x) * 4];
            p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b), p[3] = 255;
        }
    }
    return tex;
}

// GoogleTest makes a new fixture for each test, so every test starts with an empty list and a
// renderer whose caches and counters are new.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = Renderer::CreateHeadless(64, 48);
        ASSERT_NE(renderer, nullptr);
    }
    // Renders what the list holds and leaves it in place, so a second call without a Clear draws
    // the same commands again.
    Texture Draw(Color clear = Color::White()) {
        renderer->Render(list, clear);
        return renderer->Screenshot();
    }

    std::unique_ptr<Renderer> renderer;
    DrawList list;
};

TEST_F(RendererTest, RectanglesLandOnWholePixelsWithYUp) {
    list.AddRect(Rect(10, 5, 20, 10), Color(1, 0, 0, 1));
    const Texture shot = Draw();
    ASSERT_EQ(shot.width, 64);
    ASSERT_EQ(shot.height, 48);
    // The rectangle covers x 10 to 29 and y 5 to 14. Two opposite corner pixels are checked, then
    // the first pixel beyond each of the four sides.
    EXPECT_TRUE(Near(At(shot, 10, 5), kRed));
    EXPECT_TRUE(Near(At(shot, 29, 14), kRed));
    EXPECT_TRUE(Near(At(shot, 9, 5), kWhite));
    EXPECT_TRUE(Near(At(shot, 30, 5), kWhite));
    EXPECT_TRUE(Near(At(shot, 10, 4), kWhite));
    EXPECT_TRUE(Near(At(shot, 10, 15), kWhite));
}

TEST_F(RendererTest, ColourAlphaAndAlphaScopesBlend) {
    // Half red over white keeps half of the white in green and blue, which gives 128.
    list.AddRect(Rect(0, 0, 10, 10), Color(1, 0, 0, 0.5f));
    list.PushAlpha(0.5f);
    list.AddRect(Rect(10, 0, 10, 10), Color(0, 0, 1, 1));
    // Scopes multiply: 0.5 * 0.5 leaves a quarter of the blue, so red and green stay at 255 *
    // 0.75, about 191.
    list.PushAlpha(0.5f);
    list.AddRect(Rect(20, 0, 10, 10), Color(0, 0, 1, 1));
    list.PopAlpha();
    list.PopAlpha();
    // After both pops the alpha is back at 1, so this one must come out as pure blue.
    list.AddRect(Rect(30, 0, 10, 10), Color(0, 0, 1, 1));
    list.PushAlpha(0);
    list.AddRect(Rect(40, 0, 10, 10), Color(0, 0, 1, 1));
    list.PopAlpha();
    const Texture shot = Draw();
    EXPECT_TRUE(Near(At(shot, 5, 5), {255, 128, 128, 255}, 2));
    EXPECT_TRUE(Near(At(shot, 15, 5), {128, 128, 255, 255}, 2));
    EXPECT_TRUE(Near(At(shot, 25, 5), {191, 191, 255, 255}, 2));
    EXPECT_TRUE(Near(At(shot, 35, 5), kBlue));
    EXPECT_TRUE(Near(At(shot, 45, 5), kWhite));
}

TEST_F(RendererTest, NestedClipsIntersectAndPopRestores) {
    list.PushClip(Rect(0, 0, 32, 48));
    // Reaches to x = 64, but the outer clip ends at 32, so only x 16 to 31 and y 0 to 23 are left.
    list.PushClip(Rect(16, 0, 48, 24));
    list.AddRect(Rect(0, 0, 64, 48), Color(0, 1, 0, 1));
    list.PopClip();
    list.AddRect(Rect(0, 40, 8, 8), Color(1, 0, 0, 1));  // only the outer clip holds again
    list.PopClip();
    list.AddRect(Rect(56, 40, 8, 8), Color(0, 0, 1, 1));  // no clip
    list.PushClip(Rect(0, 0, 10, 10));
    list.PushClip(Rect(20, 20, 10, 10));  // disjoint: nothing inside draws
    list.AddRect(Rect(0, 0, 64, 48), Color(1, 0, 0, 1));
    list.PopClip();
    list.PopClip();
    const Texture shot = Draw();
    EXPECT_TRUE(Near(At(shot, 16, 0), kGreen));
    EXPECT_TRUE(Near(At(shot, 31, 23), kGreen));
    // These three points lie just outside the intersection: left of the inner clip, right of the
    // outer one, and above the inner one.
    EXPECT_TRUE(Near(At(shot, 15, 10), kWhite));
    EXPECT_TRUE(Near(At(shot, 32, 10), kWhite));
    EXPECT_TRUE(Near(At(shot, 20, 24), kWhite));
    EXPECT_TRUE(Near(At(shot, 4, 44), kRed));
    EXPECT_TRUE(Near(At(shot, 60, 44), kBlue));
    // This point lies inside the last clip pushed but outside the one around it, so it would turn
    // red if the inner clip replaced the outer one instead of meeting it.
    EXPECT_TRUE(Near(At(shot, 25, 25), kWhite));
}

TEST_F(RendererTest, UnbalancedPopsAreIgnored) {
    std::vector<std::string> lines;
    // The sink takes in whatever the extra pops log, and the lines are not counted. It stays until
    // after Draw, so lines logged while recording or while rendering both land here.
    auto old = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    list.PopClip();
    list.PopAlpha();
    list.AddRect(Rect(0, 0, 4, 4), Color(1, 0, 0, 1));
    const Texture shot = Draw();
    Log::SetSink(std::move(old));
    EXPECT_TRUE(Near(At(shot, 1, 1), kRed));
}

TEST_F(RendererTest, TexturedQuadsHonourRegionTintAndMirroring) {
    const auto tex = Quadrants();
    // The whole picture at its own size: each pixel is copied to one pixel, so the corners must
    // match exactly.
    list.AddTexture(tex, Rect(0, 0, 4, 4), Quad::FromRect(Rect(8, 8, 4, 4)));
    // Regions count from the picture's bottom: (0,0,2,2) is the lower-left (blue) quadrant.
    list.AddTexture(tex, Rect(0, 0, 2, 2), Quad::FromRect(Rect(20, 8, 2, 2)));
    // The tint multiplies the picture's colours, so white under (1, 0, 1) becomes (255, 0, 255).
    list.AddTexture(tex, Rect(2, 0, 2, 2), Quad::FromRect(Rect(24, 8, 2, 2)), Color(1, 0, 1, 1));  // white, tinted
    // Corners given right to left mirror the picture.
    const Rect r(32, 8, 4, 4);
    // A quad's corners run lower left, upper left, upper right, lower right. Here the x values are
    // swapped, so green comes out on the left and red on the right.
    list.AddTexture(tex, Rect(0, 0, 4, 4),
                    Quad{{Vector2(r.XMax(), r.y), Vector2(r.XMax(), r.YMax()), Vector2(r.x, r.YMax()), Vector2(r.x, r.y)}});
    const Texture shot = Draw();
    EXPECT_TRUE(Near(At(shot, 8, 11), kRed));
    EXPECT_TRUE(Near(At(shot, 11, 11), kGreen));
    EXPECT_TRUE(Near(At(shot, 8, 8), kBlue));
    EXPECT_TRUE(Near(At(shot, 11, 8), kWhite));
    EXPECT_TRUE(Near(At(shot, 20, 8), kBlue));
    EXPECT_TRUE(Near(At(shot, 21, 9), kBlue));
    EXPECT_TRUE(Near(At(shot, 24, 8), {255, 0, 255, 255}));
    EXPECT_TRUE(Near(At(shot, 25, 9), {255, 0, 255, 255}));
    EXPECT_TRUE(Near(At(shot, 32, 11), kGreen));
    EXPECT_TRUE(Near(At(shot, 35, 11), kRed));
}

TEST_F(RendererTest, RotatedQuadsAndGeometryAreFilledAsTriangles) {
    // A square turned 45 degrees about (16, 24): its centre is filled, its bounding box corners are not.
    const Vector2 c(16, 24);
    const float d = 10;
    // The corners lie 10 away from the centre along the axes. (7, 15) and (25, 33) are inside the
    // bounding box but 9 off in both directions, and 9 + 9 is more than 10, so they stay white.
    list.AddQuad(Quad{{c + Vector2(0, -d), c + Vector2(-d, 0), c + Vector2(0, d), c + Vector2(d, 0)}}, Color(1, 0, 0, 1));
    const Vertex tri[3] = {{{40, 4}, Color(0, 0, 1, 1), {}}, {{40, 44}, Color(0, 0, 1, 1), {}}, {{60, 4}, Color(0, 0, 1, 1), {}}};
    // Three vertices without indices make one triangle. Its long side runs from (40, 44) to (60,
    // 4), so at y = 40 it reaches only to x = 42, and (58, 40) is outside.
    list.AddGeometry(tri);
    const Texture shot = Draw();
    EXPECT_TRUE(Near(At(shot, 16, 24), kRed));
    EXPECT_TRUE(Near(At(shot, 7, 15), kWhite));
    EXPECT_TRUE(Near(At(shot, 25, 33), kWhite));
    EXPECT_TRUE(Near(At(shot, 43, 8), kBlue));
    EXPECT_TRUE(Near(At(shot, 58, 40), kWhite));
}

TEST_F(RendererTest, TranslucentGeometryBlendsAfterAnOpaqueFill) {
    // An opaque rectangle leaves blending off; half-alpha triangles drawn next must still blend, not punch
    // translucent pixels into the frame.
    list.AddRect(Rect(0, 0, 64, 48), Color(0, 0, 0, 1));
    const Vertex v[4] = {{{8, 8}, Color(1, 0, 0, 0.5f), {}}, {{8, 24}, Color(1, 0, 0, 0.5f), {}},
                         {{24, 24}, Color(1, 0, 0, 0.5f), {}}, {{24, 8}, Color(1, 0, 0, 0.5f), {}}};
    // Two triangles that share the diagonal from (8, 8) to (24, 24).
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    list.AddGeometry(v, idx);
    const Texture shot = Draw();
    // The point lies on the shared diagonal: drawn by both triangles it would come to about 191
    // instead of 128. Alpha must stay 255, since blending onto an opaque frame leaves it opaque.
    EXPECT_TRUE(Near(At(shot, 16, 16), {128, 0, 0, 255}, 2));
}

TEST_F(RendererTest, RotatedPicturesAreTintedOnce) {
    auto tex = std::make_shared<Texture>(8, 8);
    std::fill(tex->pixels.begin(), tex->pixels.end(), 255);
    const Vector2 c(24, 24);
    const float d = 16;
    list.AddTexture(tex, {}, Quad{{c + Vector2(0, -d), c + Vector2(-d, 0), c + Vector2(0, d), c + Vector2(d, 0)}},
                    Color(1, 0.5f, 1, 0.5f));
    const Texture shot = Draw(Color::Black());
    // White tinted to (1, 0.5, 1) at half alpha over black gives (128, 64, 128). With the colour
    // applied twice green would be near 32, and with the alpha applied twice red would be near 64.
    EXPECT_TRUE(Near(At(shot, 24, 24), {128, 64, 128, 255}, 3));
}

TEST_F(RendererTest, TexturedGeometryUsesUvWithVUp) {
    const auto tex = Quadrants();
    // A rectangle of two triangles showing the picture's lower half (v 0..0.5): blue | white.
    const Vertex v[4] = {{{0, 0}, Color::White(), {0, 0}}, {{0, 8}, Color::White(), {0, 0.5f}},
                         {{16, 8}, Color::White(), {1, 0.5f}}, {{16, 0}, Color::White(), {1, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    list.AddGeometry(v, idx, tex);
    const Texture shot = Draw(Color::Black());
    // Both points are well away from x = 8, where blue meets white, and the tolerance leaves room
    // for the filtering of an enlarged picture.
    EXPECT_TRUE(Near(At(shot, 2, 4), kBlue, 8));
    EXPECT_TRUE(Near(At(shot, 13, 4), kWhite, 8));
}

TEST_F(RendererTest, BadGeometryAndBadPicturesDrawNothing) {
    std::vector<std::string> lines;
    // In place before the list is filled, so a report counts whether it is made while recording or
    // while drawing.
    auto old = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    const Vertex v[3] = {{{0, 0}, Color(1, 0, 0, 1), {}}, {{0, 40}, Color(1, 0, 0, 1), {}}, {{40, 0}, Color(1, 0, 0, 1), {}}};
    // Only indices 0 to 2 exist. The 7 must cost the whole call its drawing rather than lead to a
    // read past the vertices.
    const int idx[3] = {0, 1, 7};
    list.AddGeometry(v, idx);
    // A size of 100x100 calls for 40000 bytes and the vector holds none, so an upload that trusted
    // width and height would read past its end.
    auto broken = std::make_shared<Texture>();
    broken->width = 100;
    broken->height = 100;  // no pixels behind the size
    list.AddTexture(broken, Rect(0, 0, 100, 100), Quad::FromRect(Rect(0, 0, 64, 48)));
    const Texture shot = Draw();
    renderer->Render(list, Color::White());  // a second frame logs nothing new
    Log::SetSink(std::move(old));
    EXPECT_TRUE(Near(At(shot, 5, 5), kWhite));
    // Two bad commands and two lines, although the list was rendered twice.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(RendererTest, PicturesUploadOnceAndAgainWhenTheirVersionChanges) {
    auto tex = std::make_shared<Texture>(2, 2);
    std::fill(tex->pixels.begin(), tex->pixels.end(), 255);
    list.AddTexture(tex, Rect(0, 0, 2, 2), Quad::FromRect(Rect(0, 0, 2, 2)));
    renderer->Render(list);
    renderer->Render(list);
    // The second frame finds the picture already uploaded, so two renders count as one upload.
    EXPECT_EQ(renderer->Textures().Uploads(), 1u);

    for (size_t i = 0; i < tex->pixels.size(); i += 4) tex->pixels[i + 1] = tex->pixels[i + 2] = 0;  // now red
    // Code that writes to the pixels has to call Touch afterwards; the renderer then uploads the
    // picture once more and the count goes from 1 to 2.
    tex->Touch();
    const Texture shot = Draw();
    EXPECT_EQ(renderer->Textures().Uploads(), 2u);
    EXPECT_TRUE(Near(At(shot, 1, 1), kRed));
}

TEST_F(RendererTest, CollectDropsPicturesNotDrawnSinceTheLastCollect) {
    auto a = Quadrants(), b = Quadrants();
    list.AddTexture(a, {}, Quad::FromRect(Rect(0, 0, 4, 4)));
    list.AddTexture(b, {}, Quad::FromRect(Rect(8, 0, 4, 4)));
    renderer->Render(list);
    // Both pictures were drawn since the renderer was made, so the first Collect keeps both.
    renderer->Collect();
    EXPECT_EQ(renderer->Textures().Size(), 2u);

    list.Clear();
    list.AddTexture(a, {}, Quad::FromRect(Rect(0, 0, 4, 4)));
    renderer->Render(list);
    renderer->Collect();
    // The picture in b is dropped although the test still holds it: what counts is being drawn
    // between two Collects, not being alive.
    EXPECT_EQ(renderer->Textures().Size(), 1u);

    list.Clear();
    // An empty frame draws neither picture, so the Collect after it leaves nothing behind.
    renderer->Render(list);
    a.reset();
    renderer->Collect();
    EXPECT_EQ(renderer->Textures().Size(), 0u);
}

// A list whose first rectangle paints the whole target needs no clear; one that misses a row still gets it.
TEST_F(RendererTest, TheClearIsLeftOutOnlyUnderAFullOpaqueBackground) {
    // This frame also leaves the target red all over, so a clear wrongly left out in the loop
    // below would show as red.
    list.AddRect(Rect(0, 0, 64, 48), Color(1, 0, 0, 1));
    Texture shot = Draw(Color::White());
    EXPECT_TRUE(Near(At(shot, 0, 0), kRed));
    EXPECT_TRUE(Near(At(shot, 63, 47), kRed));

    const struct {
        Rect rect;
        Color color;
    } partial[] = {
        {Rect(0, 0, 64, 47.4f), Color(0, 1, 0, 1)},   // the top row is not covered
        {Rect(0.6f, 0, 64, 48), Color(0, 1, 0, 1)},   // nor the left column
        {Rect(0, 0, 64, 48), Color(0, 1, 0, 0.5f)},   // covered, but not opaque
    };
    for (const auto& p : partial) {
        list.Clear();
        list.AddRect(p.rect, p.color);
        shot = Draw(Color(0, 0, 1, 1));
        // The pixel in the top row and the left column, so one probe serves all three cases: it
        // lies in the uncovered row, in the uncovered column, or under the half-transparent green.
        const Rgba corner = At(shot, 0, 47);
        // Never the previous frame's red: the clear ran below whatever the rectangle left.
        EXPECT_EQ(corner.r, 0) << p.rect.x << "," << p.rect.height << " alpha " << p.color.a;
        // Either the bare blue clear or blue with half green over it, so only some blue can be
        // expected.
        EXPECT_GT(corner.b, 0);
        list.Clear();
        // Paints the target red again, so that each case starts from the same earlier frame.
        list.AddRect(Rect(0, 0, 64, 48), Color(1, 0, 0, 1));
        Draw();
    }
}

TEST_F(RendererTest, ScreenshotIsWrittenAsADecodablePng) {
    list.AddRect(Rect(0, 0, 32, 48), Color(0, 0, 1, 1));
    renderer->Render(list, Color(1, 0, 0, 1));
    const auto path = std::filesystem::temp_directory_path() / "velto_render_shot.png";
    // A file left by an earlier run could otherwise hide that nothing was written.
    std::filesystem::remove(path);
    ASSERT_TRUE(renderer->SaveScreenshot(path.string()));

    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader may pick another pixel format, so the picture is converted to R, G, B, A bytes
    // before they are read by position.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 64);
    EXPECT_EQ(rgba->h, 48);
    const auto* row = static_cast<const uint8_t*>(rgba->pixels);  // the top row
    EXPECT_TRUE(Near({row[0], row[1], row[2], row[3]}, kBlue));
    EXPECT_TRUE(Near({row[63 * 4], row[63 * 4 + 1], row[63 * 4 + 2], row[63 * 4 + 3]}, kRed));
    SDL_FreeSurface(rgba);
    std::filesystem::remove(path);

    std::vector<std::string> lines;
    auto old = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    // The folder does not exist, so the save has to return false and log exactly one line.
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-folder/velto/shot.png"));
    Log::SetSink(std::move(old));
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(RendererTest, ResizeGivesANewTargetAndKeepsDrawing) {
    auto tex = Quadrants();
    list.AddTexture(tex, {}, Quad::FromRect(Rect(0, 0, 4, 4)));
    renderer->Render(list);
    // The picture was first drawn on the old target. After the resize the same list must still
    // show it, whether its texture was kept or made again.
    renderer->Resize(30, 20);
    const Texture shot = Draw();
    EXPECT_EQ(renderer->Width(), 30);
    EXPECT_EQ(shot.width, 30);
    EXPECT_EQ(shot.height, 20);
    // The bottom left pixel of the picture is blue, and it has to sit at the new target's bottom
    // row, 20 rows high instead of 48.
    EXPECT_TRUE(Near(At(shot, 0, 0), kBlue));
}

class RendererTextTest : public RendererTest {
protected:
    // The colour is part of the layout, while position, scale and alpha are given when the text is
    // added to a list. The box is as large as the fixture's target.
    std::shared_ptr<const TextLayout> Layout(const std::string& text, Color color = Color::Black(), int size = 20) {
        TextSettings s;
        s.text = text;
        s.fontSize = size;
        s.boxSize = {64, 48};
        s.color = color;
        return TextLayout::Build(s);
    }
    // Bounds (x0, y0, x1, y1) of pixels that differ from white.
    static std::array<int, 4> Ink(const Texture& shot) {
        // The box starts inside out, with the minimum past the picture and the maximum at -1. If
        // no pixel differs from white it stays that way, so ink[2] == -1 means that nothing was
        // drawn. The bounds include the last pixel.
        std::array<int, 4> box{shot.width, shot.height, -1, -1};
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const Rgba p = At(shot, x, y);
                if (p.r == 255 && p.g == 255 && p.b == 255) continue;
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
            }
        return box;
    }
};

TEST_F(RendererTextTest, TextIsDrawnInsideItsLineInItsColour) {
    const auto layout = Layout("Hi", Color(1, 0, 0, 1));
    list.AddText(layout, Vector2(0, 0));
    const Texture shot = Draw();
    const auto ink = Ink(shot);
    ASSERT_GE(ink[2], 0) << "nothing drawn";
    const TextRun& run = layout->Runs()[0];
    // Layout coordinates run upwards: the run's top is the baseline plus the ascent, and its
    // bottom is the run's height below that.
    EXPECT_GE(ink[0], static_cast<int>(run.x));
    EXPECT_LE(ink[2], static_cast<int>(run.x + run.width));
    EXPECT_LE(ink[3], static_cast<int>(run.baseline + run.ascent));
    EXPECT_GE(ink[1], static_cast<int>(run.baseline + run.ascent - run.height));
    // The stem of the H is solid: full red there.
    bool solidRed = false;
    for (int y = ink[1]; y <= ink[3]; ++y)
        for (int x = ink[0]; x <= ink[2]; ++x) solidRed |= Near(At(shot, x, y), kRed).operator bool();
    // Pixels at a glyph's edge are mixed with white, so an exact match needs one that the letter
    // covers fully.
    EXPECT_TRUE(solidRed);
}

TEST_F(RendererTextTest, LinesAreRasterizedOnceAndOnlyWhenVisible) {
    const auto layout = Layout("one\ntwo");
    list.AddText(layout, Vector2(0, 0));
    renderer->Render(list);
    renderer->Render(list);
    // Two lines of text make two rasterized pictures, and the second frame uses them again.
    EXPECT_EQ(renderer->Texts().Rasterized(), 2u);

    const auto hidden = Layout("far away");
    list.Clear();
    list.PushClip(Rect(0, 0, 10, 10));
    list.AddText(hidden, Vector2(0, 200));  // above the clip
    list.PopClip();
    renderer->Render(list);
    // The text sits at y = 200 while the clip ends at 10, so it is never rasterized and the count
    // stays at 2.
    EXPECT_EQ(renderer->Texts().Rasterized(), 2u);

    list.Clear();
    list.AddText(Layout("one\ntwo", Color(0, 0, 1, 1)), Vector2(0, 0));  // a new colour is a new layout
    renderer->Render(list);
    // The strings are the same as before, but the two lines of the blue layout are rasterized
    // anew: 2 + 2 = 4.
    EXPECT_EQ(renderer->Texts().Rasterized(), 4u);
}

TEST_F(RendererTextTest, TextFollowsScaleAndAlpha) {
    const auto layout = Layout("Hi");
    list.AddText(layout, Vector2(0, 0));
    const auto plain = Ink(Draw());
    list.Clear();
    // The two vectors are the text's x and y axes, so (2, 0) doubles the width and leaves the
    // height alone. The last argument is the alpha.
    list.AddText(layout, Vector2(0, 0), Vector2(2, 0), Vector2(0, 1), 1);
    const auto wide = Ink(Draw());
    // Twice the width moves the right edge to about twice its x. With ink from 2 to 18 the bound
    // would be 18 + 8 = 26 and the doubled edge near 36, so small rounding differences do not
    // matter.
    EXPECT_GT(wide[2], plain[2] + (plain[2] - plain[0]) / 2);
    list.Clear();
    list.AddText(layout, Vector2(0, 0), Vector2(0, 0), Vector2(0, 1), 1);  // collapsed to zero width
    list.AddText(layout, Vector2(0, 0), 0.f);
    // One text has no width and the other has alpha 0, so no pixel may differ from white.
    EXPECT_EQ(Ink(Draw())[2], -1);
}

TEST_F(RendererTextTest, RotatedTextKeepsItsAlpha) {
    const auto layout = Layout("H");
    // The axes are turned by less than one degree: they no longer line up with the pixel grid, but
    // the stem of the letter is still covered fully somewhere.
    list.AddText(layout, Vector2(0, 0), Vector2(0.9999f, 0.0141f), Vector2(-0.0141f, 0.9999f), 0.5f);
    const Texture shot = Draw();
    int darkest = 255;
    for (size_t i = 0; i < shot.pixels.size(); i += 4) darkest = std::min<int>(darkest, shot.pixels[i]);
    // Black at half alpha over white gives 128; with the alpha applied twice the darkest pixel
    // would be near 191. The red channel is enough, since the text is black.
    EXPECT_NEAR(darkest, 128, 6);
}

TEST_F(RendererTextTest, TextOnAForeshortenedBoxNarrowsWithIt) {
    // Replaces the fixture's renderer, because the quad reaches to x = 110 and y = 70 and would
    // not fit on 64x48.
    renderer = Renderer::CreateHeadless(128, 96);
    TextSettings s;
    s.text = "MMMMM\nMMMMM";
    s.fontSize = 20;
    s.boxSize = {100, 60};
    s.alignment = TextAnchor::MiddleCenter;
    const auto layout = TextLayout::Build(s);
    // The box turned about its X axis: the upper edge is farther away and shorter.
    list.AddText(layout, Quad{{Vector2(10, 10), Vector2(40, 70), Vector2(80, 70), Vector2(110, 10)}});
    const Texture shot = Draw();
    // Looks at rows y0 up to but not including y1 and gives the distance between the outermost
    // dark pixels. With no dark pixel the result is negative, which the assertion on upper
    // catches.
    auto inkWidth = [&](int y0, int y1) {
        int lo = shot.width, hi = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < shot.width; ++x)
                if (At(shot, x, y).r < 128) lo = std::min(lo, x), hi = std::max(hi, x);
        return hi - lo;
    };
    const int lower = inkWidth(10, 40), upper = inkWidth(40, 70);
    ASSERT_GT(upper, 0);
    // The quad is 100 wide at y = 10 and 40 at y = 70. In the middle of the two halves, at y = 25
    // and 55, that makes 85 and 55, about two thirds, so a limit of four fifths leaves some room.
    EXPECT_LT(upper, lower * 4 / 5) << "upper " << upper << " lower " << lower;
}

TEST_F(RendererTextTest, HalfAlphaTextIsLighter) {
    const auto layout = Layout("H");
    auto darkest = [&](float alpha) {
        // Each call starts from an empty list, or the half-alpha text would be drawn over the
        // solid one from the call before.
        list.Clear();
        list.AddText(layout, Vector2(0, 0), alpha);
        const Texture shot = Draw();
        int v = 255;
        for (size_t i = 0; i < shot.pixels.size(); i += 4) v = std::min<int>(v, shot.pixels[i]);
        return v;
    };
    // At full alpha a fully covered pixel is exactly black, which makes it a firm base for the
    // half-alpha value of 128.
    EXPECT_EQ(darkest(1), 0);
    EXPECT_NEAR(darkest(0.5f), 128, 3);
}

TEST_F(RendererTest, BrokenCoordinatesDrawNothing) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    list.AddRect(Rect(0, 0, inf, 10), Color(1, 0, 0, 1));
    list.AddQuad(Quad{{Vector2(nan, 0), Vector2(0, 40), Vector2(40, 40), Vector2(40, 0)}}, Color(1, 0, 0, 1));
    // Finite, but both edges lie beyond what a 32-bit int holds. It would span the whole target,
    // yet it is expected to be dropped, not cut down to fit.
    list.AddRect(Rect(-3e9f, 0, 6e9f, 48), Color(1, 0, 0, 1));
    const Vertex v[3] = {{{0, 0}, Color(1, 0, 0, 1), {}}, {{0, inf}, Color(1, 0, 0, 1), {}}, {{40, 0}, Color(1, 0, 0, 1), {}}};
    list.AddGeometry(v);
    TextSettings s;
    s.text = "x\ny";
    // The broken box and line spacing go into the layout itself, which must still give each line a
    // finite top.
    s.boxSize = {nan, inf};
    s.lineSpacing = nan;
    const auto layout = TextLayout::Build(s);
    for (const auto& line : layout->Lines()) EXPECT_TRUE(std::isfinite(line.top));
    list.AddText(layout, Vector2(nan, 0));
    const Texture shot = Draw();
    // Checks every byte, alpha included, so a single stray pixel from any of the broken commands
    // fails the test.
    EXPECT_TRUE(std::all_of(shot.pixels.begin(), shot.pixels.end(), [](uint8_t b) { return b == 255; }));
}

TEST(RendererWindow, DrawsOnAWindowAndReadsTheFrameBack) {
    // SDL reads the hint when the video subsystem starts, so it has to be set first. The dummy
    // driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 40, 30, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block ends the renderer's life before its window is destroyed.
        auto renderer = Renderer::CreateForWindow(window, false);
        ASSERT_NE(renderer, nullptr);
        EXPECT_FALSE(renderer->Headless());
        EXPECT_EQ(renderer->Width(), 40);
        DrawList list;
        list.AddRect(Rect(0, 0, 20, 30), Color(0, 1, 0, 1));
        renderer->Render(list, Color::White());
        renderer->Present();
        // Taken after Present, so the frame must still be readable once it has been shown.
        const Texture shot = renderer->Screenshot();
        ASSERT_EQ(shot.width, 40);
        EXPECT_TRUE(Near(At(shot, 5, 5), kGreen));
        EXPECT_TRUE(Near(At(shot, 30, 5), kWhite));
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace velto

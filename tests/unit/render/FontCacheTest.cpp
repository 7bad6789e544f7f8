/*
 * Checks what the font cache and the code above it do when font files are missing. Each test gets
 * an empty folder of its own, points a fresh FontCache at it, and collects log lines through a
 * sink to count the reports. One test puts only a regular face there and asks for bold; the other
 * leaves the folder empty and follows a text through layout and a headless renderer.
 */
#include "engine/render/FontCache.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

class FontCacheFallback : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed and the test's name keep the folders of the two tests apart; SetUp still
        // removes what an aborted run may have left.
        folder = fs::temp_directory_path() / ("velto_fonts_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        old = Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures this, so the old one must be back before the fixture is destroyed.
        Log::SetSink(std::move(old));
        fs::remove_all(folder);
    }
    // The first default folder that holds the file wins. An empty path means none does, and the
    // test asserts on that before it copies.
    static fs::path Regular() {
        for (const auto& f : FontCache::DefaultFolders())
            if (fs::exists(fs::path(f) / "DejaVuSans.ttf")) return fs::path(f) / "DejaVuSans.ttf";
        return {};
    }

    fs::path folder;
    Log::Sink old;
    std::vector<std::string> lines;
};

TEST_F(FontCacheFallback, AMissingStyledFaceUsesTheRegularFileWithTheStyleAndLogsOnce) {
    ASSERT_FALSE(Regular().empty());
    fs::copy_file(Regular(), folder / "DejaVuSans.ttf");
    FontCache fonts;
    fonts.SetFolders({folder.string()});
    TTF_Font* bold = fonts.Get(FontFace::Bold, 20);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(TTF_GetFontStyle(bold), TTF_STYLE_BOLD);
    // A synthesized style is measured as SDL2_ttf draws it, whichever path measures it.
    for (const char* text : {"Wally Ñúñez", "AVA fi"}) {
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(bold, text, &w, &h), 0);
        EXPECT_EQ(fonts.Width(FontFace::Bold, 20, text), w) << text;
    }
    EXPECT_NE(fonts.Get(FontFace::Bold, 30), nullptr);
    EXPECT_NE(fonts.Get(FontFace::Regular, 20), nullptr);
    // Bold was missing at both 20 and 30 but is reported once, and the regular face, which is
    // there, adds no line.
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(FontCacheFallback, WithoutAnyFontTextsKeepTheirShapeAndDrawNothing) {
    FontCache fonts;
    fonts.SetFolders({folder.string()});
    EXPECT_EQ(fonts.Get(FontFace::Regular, 20), nullptr);

    TextSettings s;
    s.text = "two\nlines";
    s.fontSize = 20;
    s.boxSize = {100, 100};
    auto layout = TextLayout::Build(s, fonts);
    EXPECT_EQ(layout->Lines().size(), 2u);
    EXPECT_GT(layout->PreferredHeight(), 0);
    // Without a font the lines have no width, yet they keep a height.
    EXPECT_EQ(layout->PreferredWidth(), 0);

    auto renderer = Renderer::CreateHeadless(32, 32, fonts);
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    list.AddText(layout, Vector2(0, 0));
    renderer->Render(list, Color::White());
    const Texture shot = renderer->Screenshot();
    EXPECT_TRUE(std::all_of(shot.pixels.begin(), shot.pixels.end(), [](uint8_t v) { return v == 255; }));
    EXPECT_EQ(lines.size(), 1u) << "a missing font is reported once";
}

}  // namespace
}  // namespace velto

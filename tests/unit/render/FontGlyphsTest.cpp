/*
 * Compares text composed glyph by glyph by FontGlyphs with the same text drawn by SDL_ttf, which
 * must agree in width, size and the alpha of each pixel. The TTF_Font and the FontGlyphs come from
 * one FontCache for the same face and size, so both sides work from the same font. Where
 * FontGlyphs declines a text, Width gives no value and Render returns false, and the cache has to
 * measure it through SDL_ttf instead. The tests cover ordinary and awkward texts at several sizes,
 * one line at a huge size, and texts that have to be declined.
 */
#include "engine/render/FontGlyphs.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/FontCache.h"

namespace velto {
namespace {

constexpr FontFace kFaces[] = {FontFace::Regular, FontFace::Bold, FontFace::Italic, FontFace::BoldItalic};

// Encodes in one to three bytes, which is enough below 0x10000; larger code points would come out
// wrong. For example 0xF1 gives C3 B1, and 0x20AC gives E2 82 AC.
std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The league's own kind of text, and letters chosen where composing could part from shaping: kerning pairs,
// ligature candidates, accents above the ascent, descenders and overhangs at either end, three scripts.
std::vector<std::string> Texts() {
    std::vector<std::string> texts = {
        "REGULAR SEASON", "Player Ñúñez 12", "W-L 12-4 .750 GB 1.5", "AVA To Ty Wa Yo", "office flick fifty ffl",
        "jumpy fjord", "ÅÇÉÑÖÜ Ǻǻ ÿ", "f", "j", "Ω Ψ αβγ ЖЖж Щ", "“Quoted” – (parens) … €12 ™ →", "  spaced  ",
    };
    // Every letter composing takes on, a few at a time.
    std::string run;
    for (uint32_t cp = 0x20; cp < 0x2200; ++cp) {
        if (!FontGlyphs::Unshaped(cp)) continue;
        run += Utf8(cp);
        // A run is closed once it has 24 bytes or more, so with letters of at most three bytes it
        // ends at 26 at the latest. The clear is needed because a moved-from string may hold
        // anything.
        if (run.size() >= 24) texts.push_back(std::move(run)), run.clear();
    }
    if (!run.empty()) texts.push_back(run);
    // The last, shorter run is added by hand, or the final letters would go untested.
    return texts;
}

class FontGlyphsTest : public ::testing::Test {
protected:
    // A reference to the shared default cache, so glyphs made by one test may still be there in
    // the next.
    FontCache& fonts = FontCache::Default();
};

TEST_F(FontGlyphsTest, WidthsAndPixelsAreSdlTtfsOwnForEveryFaceAndSize) {
    const auto texts = Texts();
    size_t composed = 0;
    for (FontFace face : kFaces) {
        for (int size : {8, 13, 20, 31}) {
            TTF_Font* font = fonts.Get(face, size);
            ASSERT_NE(font, nullptr);
            FontGlyphs* glyphs = fonts.Glyphs(face, size);
            ASSERT_NE(glyphs, nullptr) << "face " << static_cast<int>(face) << " size " << size;
            for (const auto& text : texts) {
                const std::string where = text + " face " + std::to_string(static_cast<int>(face)) + " size " + std::to_string(size);
                int w = 0, h = 0;
                ASSERT_EQ(TTF_SizeUTF8(font, text.c_str(), &w, &h), 0);
                const std::optional<int> width = glyphs->Width(text);
                // Skipping is silent, which is why the composed texts are counted and checked
                // after the loops.
                if (!width) continue;  // a letter this face lacks
                EXPECT_EQ(*width, w) << where;

                GlyphCoverage mine;
                ASSERT_TRUE(glyphs->Render(text, mine)) << where;
                SDL_Surface* shaped = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
                ASSERT_NE(shaped, nullptr) << where;
                // The comparison below reads alpha as the top eight bits of a 32-bit pixel, which
                // holds only for this format.
                ASSERT_EQ(shaped->format->format, SDL_PIXELFORMAT_ARGB8888);
                EXPECT_EQ(mine.width, shaped->w) << where;
                EXPECT_EQ(mine.height, shaped->h) << where;
                size_t differing = 0;
                // The size checks above do not stop the test, so this guard keeps the loop from
                // reading past mine.alpha when the sizes differ. Then differing stays 0 and the
                // size checks alone report the failure.
                if (mine.width == shaped->w && mine.height == shaped->h)
                    for (int y = 0; y < shaped->h; ++y) {
                        // SDL's rows are a pitch apart, while mine.alpha is packed with mine.width
                        // bytes to a row.
                        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shaped->pixels) + y * shaped->pitch);
                        for (int x = 0; x < shaped->w; ++x)
                            differing += (row[x] >> 24) != mine.alpha[static_cast<size_t>(y) * mine.width + x];
                    }
                EXPECT_EQ(differing, 0u) << where;
                SDL_FreeSurface(shaped);
                ++composed;
            }
        }
    }
    // With 4 faces and 4 sizes each text has 16 tries, so more than 8 per text on average must
    // have been composed. Without this the test would pass even if every text were skipped.
    EXPECT_GT(composed, texts.size() * 4 * 4 / 2) << "most texts should take the composed path";
}

TEST_F(FontGlyphsTest, ALineOfNewLettersAtAHugeSizeIsComposedInPartsWithSdlTtfsPixels) {
    // Far more new letters than one text of rasterized glyphs holds at this size.
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    TTF_Font* font = fonts.Get(FontFace::Bold, 300);
    FontGlyphs* glyphs = fonts.Glyphs(FontFace::Bold, 300);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(glyphs, nullptr);
    GlyphCoverage mine;
    ASSERT_TRUE(glyphs->Render(text, mine));
    SDL_Surface* shaped = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    ASSERT_NE(shaped, nullptr);
    // These stop the test on a mismatch, so the loop below needs no guard of its own.
    ASSERT_EQ(mine.width, shaped->w);
    ASSERT_EQ(mine.height, shaped->h);
    size_t differing = 0;
    for (int y = 0; y < shaped->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shaped->pixels) + y * shaped->pitch);
        for (int x = 0; x < shaped->w; ++x) differing += (row[x] >> 24) != mine.alpha[static_cast<size_t>(y) * mine.width + x];
    }
    SDL_FreeSurface(shaped);
    EXPECT_EQ(differing, 0u);
}

// Declining is part of the contract: wherever shaping could reorder, join, hide or replace
// letters, or the bytes are not valid UTF-8, both Width and Render have to refuse.
TEST_F(FontGlyphsTest, TextTheShaperMayChangeIsLeftToIt) {
    FontGlyphs* glyphs = fonts.Glyphs(FontFace::Regular, 16);
    ASSERT_NE(glyphs, nullptr);
    const struct { const char* text; const char* why; } cases[] = {
        {"e\xCC\x81", "a combining accent"},
        {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "Arabic joins its letters"},
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "Hebrew runs right to left"},
        {"co\xC2\xADop", "a soft hyphen is invisible when shaped"},
        {"\xCB\xA5\xCB\xA9", "tone letters join into contours"},
        {"a\xE2\x80\x8B" "b", "a zero-width space"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "letters the font lacks"},
        {"\xC3", "a cut UTF-8 sequence"},
        {"\xC0\xAF", "an overlong UTF-8 sequence"},
        {"tab\there", "a control character"},
    };
    GlyphCoverage out;
    // A marker value: a refused Render must leave its output as it was, so the 7 has to survive
    // all the cases.
    out.width = 7;
    for (const auto& c : cases) {
        EXPECT_FALSE(glyphs->Width(c.text).has_value()) << c.why;
        EXPECT_FALSE(glyphs->Render(c.text, out)) << c.why;
        EXPECT_EQ(out.width, 7) << c.why;
        // The cache still measures them, through the shaper.
        int w = 0, h = 0;
        TTF_SizeUTF8(fonts.Get(FontFace::Regular, 16), c.text, &w, &h);
        EXPECT_EQ(fonts.Width(FontFace::Regular, 16, c.text), w) << c.why;
    }
}

}  // namespace
}  // namespace velto

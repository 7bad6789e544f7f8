#pragma once
// The single glyphs of one opened font, each measured and rasterized by SDL2_ttf once, so a line of Latin, Greek
// or Cyrillic text is measured and drawn without shaping it again. For such text SDL2_ttf sets the glyphs at
// whole-pixel advances and ORs their coverage; lines composed here have the widths TTF_SizeUTF8 gives and the
// pixels of TTF_RenderUTF8_Blended. A probe text checks that on one size of each face, and anything the shaper
// might change (marks, joining or right-to-left scripts, invisible characters, underlines) is left to SDL2_ttf.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace velto {

// A text's coverage as SDL2_ttf's blended rendering lays it out: one byte per pixel, rows from the top.
struct GlyphCoverage {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
};

class FontGlyphs {
public:
    // The font outlives this. With `probe`, a probe text is measured and drawn both ways first (about a
    // millisecond: SDL2_ttf sets up its shaper for the font); without, the face is known to compose.
    FontGlyphs(TTF_Font* font, bool probe);
    FontGlyphs(const FontGlyphs&) = delete;
    FontGlyphs& operator=(const FontGlyphs&) = delete;

    // Whether composed lines match SDL2_ttf's own for this font (checked once, on a probe text).
    bool Usable() const { return _usable; }

    // TTF_SizeUTF8's width, or nothing when a letter needs the shaper.
    std::optional<int> Width(std::string_view text);
    // TTF_RenderUTF8_Blended's coverage (its size and pixels); false, and `out` untouched, when a letter needs
    // the shaper.
    bool Render(std::string_view text, GlyphCoverage& out);

    // Codepoints SDL2_ttf draws unshaped: no marks, joining, reordering or default-ignorable characters.
    static bool Unshaped(uint32_t codepoint);

private:
    struct Glyph {
        enum class State : uint8_t { Unknown, Simple, Shaped };
        State state = State::Unknown;
        bool rendered = false;
        int16_t minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        // The ink, relative to the pen position and the baseline (x right, y down).
        int16_t inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
        std::vector<uint8_t> ink;
    };
    static constexpr uint32_t kPageBits = 8, kPages = 0x2200 >> kPageBits;
    using Page = std::array<Glyph, 1u << kPageBits>;

    Glyph* Find(uint32_t codepoint);
    bool Decode(std::string_view text);  // fills _line; false when a letter needs the shaper
    void RenderNewGlyphs();
    bool RenderTogether(std::span<const std::pair<uint32_t, Glyph*>> glyphs, int spaceAdvance);
    void RenderAlone(uint32_t codepoint, Glyph& glyph);
    static void CutInk(const SDL_Surface* surface, int left, int right, int penX, int baseline, Glyph& glyph);
    std::optional<int> MeasureLine() const;
    void ComposeLine(GlyphCoverage& out);
    bool Probe();

    TTF_Font* _font;
    int _ascent = 0, _height = 0;
    bool _usable = false;
    std::array<std::unique_ptr<Page>, kPages> _pages;
    std::vector<std::pair<uint32_t, Glyph*>> _line;  // the decoded text, kept between calls
    std::vector<std::pair<uint32_t, Glyph*>> _fresh;  // glyphs of _line not rasterized yet
};

}  // namespace velto

#include "engine/render/FontGlyphs.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace velto {
namespace {

// Pixels left empty between glyphs rasterized together.
constexpr int kGlyphGap = 6;

// Kerning pairs, ligature candidates, accents above the ascent, a descender at the start and letters of the
// three scripts: where composed lines would first part from SDL2_ttf's shaped ones.
constexpr std::string_view kGlyphProbe = "jAVA To Wa ffi fl Ǻ Ñj ÿ, «Ωж» €–…";

// One well-formed UTF-8 sequence at text[i], or 0 (malformed, overlong, a surrogate or past U+10FFFF).
uint32_t DecodeStrict(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    size_t n = 0;
    uint32_t cp = 0, least = 0;
    if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F, least = 0x80;
    else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F, least = 0x800;
    else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07, least = 0x10000;
    else return 0;
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    i += n;
    return cp;
}

}  // namespace

bool FontGlyphs::Unshaped(uint32_t cp) {
    if (cp >= 0x20 && cp <= 0x7E) return true;
    // Latin and modifier letters; the soft hyphen is invisible when shaped, tone letters join into contours.
    if (cp >= 0xA0 && cp <= 0x2FF) return cp != 0xAD && (cp < 0x2E5 || cp > 0x2E9);
    if (cp >= 0x370 && cp <= 0x3FF) return true;           // Greek (its combining marks lie below)
    if (cp >= 0x400 && cp <= 0x52F) return cp < 0x483 || cp > 0x489;  // Cyrillic without its combining marks
    if (cp >= 0x1E00 && cp <= 0x1FFF) return true;         // precomposed Latin and Greek
    if (cp >= 0x2010 && cp <= 0x2027) return true;         // dashes, quotes, bullets, ellipsis
    if (cp >= 0x2030 && cp <= 0x205E) return true;
    if (cp >= 0x20A0 && cp <= 0x20CF) return true;         // currency
    if (cp >= 0x2100 && cp <= 0x21FF) return true;         // letterlike symbols, number forms, arrows
    return false;
}

FontGlyphs::FontGlyphs(TTF_Font* font, bool probe) : _font(font) {
    if (!font) return;
    _ascent = TTF_FontAscent(font);
    _height = TTF_FontHeight(font);
    // Lines drawn across the whole text and outlines are not a sum of glyphs; leave those to SDL2_ttf.
    if ((TTF_GetFontStyle(font) & (TTF_STYLE_UNDERLINE | TTF_STYLE_STRIKETHROUGH)) || TTF_GetFontOutline(font) != 0) return;
    _usable = !probe || Probe();
    if (!_usable) Log::Info("Fonts: composed lines differ from SDL2_ttf's for " +
                            std::string(TTF_FontFaceFamilyName(font) ? TTF_FontFaceFamilyName(font) : "a font") +
                            "; every text is shaped");
}

// Measures and draws the probe both ways; any difference in width, size or a single pixel turns the fast path off.
bool FontGlyphs::Probe() {
    _usable = true;
    const std::string probe(kGlyphProbe);
    int w = 0, h = 0;
    const std::optional<int> width = Width(probe);
    if (!width || TTF_SizeUTF8(_font, probe.c_str(), &w, &h) != 0 || *width != w) return false;
    GlyphCoverage mine;
    if (!Render(probe, mine)) return false;
    SDL_Surface* shaped = TTF_RenderUTF8_Blended(_font, probe.c_str(), SDL_Color{255, 255, 255, 255});
    if (!shaped) return false;
    bool same = shaped->w == mine.width && shaped->h == mine.height &&
                shaped->format->format == SDL_PIXELFORMAT_ARGB8888;
    SDL_LockSurface(shaped);
    for (int y = 0; same && y < shaped->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shaped->pixels) + y * shaped->pitch);
        for (int x = 0; same && x < shaped->w; ++x) same = (row[x] >> 24) == mine.alpha[static_cast<size_t>(y) * mine.width + x];
    }
    SDL_UnlockSurface(shaped);
    SDL_FreeSurface(shaped);
    return same;
}

FontGlyphs::Glyph* FontGlyphs::Find(uint32_t cp) {
    if (!Unshaped(cp)) return nullptr;
    auto& page = _pages[cp >> kPageBits];
    if (!page) page = std::make_unique<Page>();
    Glyph& glyph = (*page)[cp & ((1u << kPageBits) - 1)];
    if (glyph.state == Glyph::State::Unknown) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        // A missing letter becomes the font's fallback box, which the shaper may handle its own way.
        const bool simple = TTF_GlyphIsProvided32(_font, cp) &&
                            TTF_GlyphMetrics32(_font, cp, &minX, &maxX, &minY, &maxY, &advance) == 0;
        glyph.state = simple ? Glyph::State::Simple : Glyph::State::Shaped;
        glyph.minX = static_cast<int16_t>(minX);
        glyph.maxX = static_cast<int16_t>(maxX);
        glyph.minY = static_cast<int16_t>(minY);
        glyph.maxY = static_cast<int16_t>(maxY);
        glyph.advance = static_cast<int16_t>(advance);
    }
    return glyph.state == Glyph::State::Simple ? &glyph : nullptr;
}

bool FontGlyphs::Decode(std::string_view text) {
    _line.clear();
    if (!_usable) return false;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = DecodeStrict(text, i);
        Glyph* glyph = cp ? Find(cp) : nullptr;
        if (!glyph) return false;
        _line.emplace_back(cp, glyph);
    }
    return true;
}

std::optional<int> FontGlyphs::MeasureLine() const {
    int pen = 0, minX = 0, maxX = 0;
    for (const auto& [cp, g] : _line) {
        minX = std::min(minX, pen + g->minX);
        maxX = std::max(maxX, pen + std::max<int>(g->maxX, g->advance));
        pen += g->advance;
    }
    return maxX - minX;
}

std::optional<int> FontGlyphs::Width(std::string_view text) {
    if (!Decode(text)) return std::nullopt;
    return MeasureLine();
}

namespace {

// Appends the UTF-8 form of a codepoint Unshaped() accepts (all below U+10000).
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Alpha of a blended surface's pixel; the caller has checked the format and locked it.
uint8_t BlendedAlpha(const SDL_Surface* s, int x, int y) {
    return static_cast<uint8_t>(
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x] >> 24);
}

}  // namespace

// The ink inside columns [left, right) of a surface, relative to a pen position and baseline; none when empty.
void FontGlyphs::CutInk(const SDL_Surface* s, int left, int right, int penX, int baseline, Glyph& glyph) {
    left = std::max(left, 0);
    right = std::min(right, s->w);
    int x0 = right, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = left; x < right; ++x)
            if (BlendedAlpha(s, x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    glyph.inkWidth = glyph.inkHeight = 0;
    glyph.ink.clear();
    if (x1 < 0) return;
    glyph.inkX = static_cast<int16_t>(x0 - penX);
    glyph.inkY = static_cast<int16_t>(y0 - baseline);
    glyph.inkWidth = static_cast<int16_t>(x1 - x0 + 1);
    glyph.inkHeight = static_cast<int16_t>(y1 - y0 + 1);
    glyph.ink.resize(static_cast<size_t>(glyph.inkWidth) * glyph.inkHeight);
    for (int y = 0; y < glyph.inkHeight; ++y)
        for (int x = 0; x < glyph.inkWidth; ++x)
            glyph.ink[static_cast<size_t>(y) * glyph.inkWidth + x] = BlendedAlpha(s, x0 + x, y0 + y);
}

// SDL2_ttf shapes every text it renders, which costs more than the glyph itself: the letters a line meets for
// the first time are rasterized together, spaced apart, and cut out of that one text.
void FontGlyphs::RenderNewGlyphs() {
    _fresh.clear();
    for (const auto& [cp, g] : _line) {
        if (g->rendered) continue;
        g->rendered = true;  // also lists a letter repeated in the line once
        _fresh.emplace_back(cp, g);
    }
    const Glyph* space = Find(' ');
    const int spaceAdvance = space ? space->advance : 0;
    // A few thousand pixels at most in one text, so a long line at a huge size never asks for a huge surface.
    constexpr int kMaxTogether = 4096;
    for (size_t begin = 0; begin < _fresh.size();) {
        size_t end = begin;
        for (int width = 0; end < _fresh.size(); ++end) {
            const Glyph& g = *_fresh[end].second;
            width += std::max<int>(g.advance, g.maxX) - std::min<int>(0, g.minX) + kGlyphGap + spaceAdvance;
            if (end > begin && width > kMaxTogether) break;
        }
        const std::span<const std::pair<uint32_t, Glyph*>> part(_fresh.data() + begin, end - begin);
        if (part.size() == 1 || spaceAdvance <= 0 || !RenderTogether(part, spaceAdvance))
            for (const auto& [cp, g] : part) RenderAlone(cp, *g);
        begin = end;
    }
}

bool FontGlyphs::RenderTogether(std::span<const std::pair<uint32_t, Glyph*>> glyphs, int spaceAdvance) {
    // Each glyph's cut reaches this far past its metrics; the gap keeps it off a neighbour's ink.
    constexpr int kReach = 2;
    static_assert(kGlyphGap > 2 * kReach);
    std::string text;
    std::vector<int> pens;
    int pen = 0, minX = 0, maxX = 0, maxY = 0, previousRight = 0;
    for (size_t k = 0; k < glyphs.size(); ++k) {
        const Glyph& g = *glyphs[k].second;
        if (k > 0) {
            const int needed = previousRight + kGlyphGap - (pen + g.minX);
            const int spaces = std::max(1, (needed + spaceAdvance - 1) / spaceAdvance);
            text.append(static_cast<size_t>(spaces), ' ');
            maxX = std::max(maxX, pen + spaceAdvance * spaces);
            pen += spaceAdvance * spaces;
        }
        pens.push_back(pen);
        AppendUtf8(text, glyphs[k].first);
        minX = std::min(minX, pen + g.minX);
        maxX = std::max(maxX, pen + std::max<int>(g.maxX, g.advance));
        maxY = std::max<int>(maxY, g.maxY);
        previousRight = pen + g.maxX;
        pen += g.advance;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(_font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return false;
    // The text must lie where composing puts it; otherwise each glyph is rendered alone.
    const bool placed = s->format->format == SDL_PIXELFORMAT_ARGB8888 && s->w == maxX - minX && SDL_LockSurface(s) == 0;
    if (placed) {
        const int baseline = _ascent + std::max(0, maxY - _ascent);
        for (size_t k = 0; k < glyphs.size(); ++k) {
            Glyph& g = *glyphs[k].second;
            const int penX = pens[k] - minX;
            CutInk(s, penX + g.minX - kReach, penX + g.maxX + kReach, penX, baseline, g);
        }
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    return placed;
}

// A glyph alone, as SDL2_ttf renders a one-letter text: its pen sits at x = -min(0, minX), its baseline at the
// ascent, lowered by as much as the glyph rises above it.
void FontGlyphs::RenderAlone(uint32_t cp, Glyph& glyph) {
    glyph.rendered = true;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(_font, cp, SDL_Color{255, 255, 255, 255});
    if (!s) return;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(s) == 0) {
        CutInk(s, 0, s->w, -std::min<int>(0, glyph.minX), _ascent + std::max(0, glyph.maxY - _ascent), glyph);
        SDL_UnlockSurface(s);
    } else {
        Log::Warning("Fonts: a glyph came in an unexpected pixel format; it is left out");
    }
    SDL_FreeSurface(s);
}

// The text's surface as SDL2_ttf sizes it: as wide as every glyph's advance and ink, the font's height, grown
// by how far a glyph rises above the ascent (the whole text moves down by that) or sinks below the descent.
void FontGlyphs::ComposeLine(GlyphCoverage& out) {
    int pen = 0, minX = 0, maxX = 0, maxY = 0, minY = 0;
    for (auto& [cp, g] : _line) {
        minX = std::min(minX, pen + g->minX);
        maxX = std::max(maxX, pen + std::max<int>(g->maxX, g->advance));
        maxY = std::max<int>(maxY, g->maxY);
        minY = std::min<int>(minY, g->minY);
        pen += g->advance;
    }
    RenderNewGlyphs();
    const int shift = std::max(0, maxY - _ascent);
    const int baseline = _ascent + shift;
    out.width = maxX - minX;
    out.height = std::max(_height + shift, baseline - minY);
    out.alpha.assign(static_cast<size_t>(std::max(0, out.width)) * std::max(0, out.height), 0);
    if (out.width <= 0 || out.height <= 0) return;
    pen = 0;
    for (const auto& [cp, g] : _line) {
        const int left = pen - minX + g->inkX, top = baseline + g->inkY;
        pen += g->advance;
        for (int y = 0; y < g->inkHeight; ++y) {
            const int ty = top + y;
            if (ty < 0 || ty >= out.height) continue;
            const uint8_t* src = g->ink.data() + static_cast<size_t>(y) * g->inkWidth;
            uint8_t* dst = out.alpha.data() + static_cast<size_t>(ty) * out.width;
            const int from = std::max(0, -left), to = std::min<int>(g->inkWidth, out.width - left);
            for (int x = from; x < to; ++x) dst[left + x] |= src[x];  // overlapping letters OR, as SDL2_ttf does
        }
    }
}

bool FontGlyphs::Render(std::string_view text, GlyphCoverage& out) {
    if (!Decode(text)) return false;
    ComposeLine(out);
    return true;
}

}  // namespace velto

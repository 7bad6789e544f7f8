/*
 * Finds, opens and keeps fonts per face and pixel size, and answers measuring requests from them.
 * Requests go through SlotOf, which opens a font the first time its slot is asked for; metrics,
 * glyphs and word widths then gather in that slot. Width tries composed glyphs first and falls
 * back to shaping by SDL2_ttf. Changing the folders drops all slots, so font and glyph pointers
 * handed out earlier must not be used afterwards.
 */
#include "engine/render/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"

#ifndef VELTO_BUILD_FONT_DIR
#define VELTO_BUILD_FONT_DIR "assets/fonts"
#endif

namespace velto {
namespace {

// Regular leaves the switch, so it shares the final return with any value outside the enum.
const char* FileOf(FontFace face) {
    switch (face) {
        case FontFace::Bold: return "DejaVuSans-Bold.ttf";
        case FontFace::Italic: return "DejaVuSans-Oblique.ttf";
        case FontFace::BoldItalic: return "DejaVuSans-BoldOblique.ttf";
        case FontFace::Regular: break;
    }
    return "DejaVuSans.ttf";
}

int StyleOf(FontFace face) {
    switch (face) {
        case FontFace::Bold: return TTF_STYLE_BOLD;
        case FontFace::Italic: return TTF_STYLE_ITALIC;
        case FontFace::BoldItalic: return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
        case FontFace::Regular: break;
    }
    return TTF_STYLE_NORMAL;
}

}  // namespace

FontCache::FontCache() {
    // TTF_Init keeps its own count, so several caches (and other users) can share FreeType.
    if (TTF_Init() == 0) {
        _ttfReady = true;
    } else {
        Log::Error(std::string("Fonts: TTF_Init failed: ") + TTF_GetError());
    }
}

FontCache::~FontCache() {
    // Fonts must be closed while SDL2_ttf is still initialized, so this precedes TTF_Quit.
    CloseAll();
    if (_ttfReady) TTF_Quit();
}

FontCache& FontCache::Default() {
    static FontCache cache;
    return cache;
}

void FontCache::CloseAll() {
    for (auto& slot : _slots) {
        if (!slot) continue;
        slot->glyphs.reset();  // before the font it reads
        if (slot->font) TTF_CloseFont(slot->font);
    }
    _slots.clear();
    // Other folders may supply different files, so each face is probed anew and its problems may
    // be logged again.
    _faceComposes.fill(-1);
    _reported.clear();
}

FontCache::Slot& FontCache::SlotOf(FontFace face, int size) {
    size = std::clamp(size, 1, MaxSize);
    // One row of MaxSize + 1 entries per face, with size 0 unused: Bold (1) at 16 pixels is entry
    // 1 * 501 + 16 = 517. Slots are held by pointer and created on demand, so unused sizes cost
    // only a null pointer.
    if (_slots.empty()) _slots.resize(4 * (MaxSize + 1));
    auto& slot = _slots[static_cast<size_t>(face) * (MaxSize + 1) + static_cast<size_t>(size)];
    if (!slot) slot = std::make_unique<Slot>();
    if (!slot->tried) {
        slot->tried = true;
        slot->font = _ttfReady ? Open(face, size, slot->synthesized) : nullptr;
    }
    return *slot;
}

size_t FontCache::OpenCount() const {
    // Counts attempts, so a slot whose font failed to open is included.
    return static_cast<size_t>(std::count_if(_slots.begin(), _slots.end(), [](const auto& s) { return s && s->tried; }));
}

std::vector<std::string> FontCache::DefaultFolders() {
    return {VELTO_BUILD_FONT_DIR, "assets/fonts", "/usr/share/fonts/truetype/dejavu"};
}

void FontCache::SetFolder(std::string folder) {
    auto folders = DefaultFolders();
    folders.insert(folders.begin(), std::move(folder));
    SetFolders(std::move(folders));
}

void FontCache::SetFolders(std::vector<std::string> folders) {
    CloseAll();
    _folders = std::move(folders);
}

TTF_Font* FontCache::Get(FontFace face, int size) { return SlotOf(face, size).font; }

FontGlyphs* FontCache::Glyphs(FontFace face, int size) {
    Slot& slot = SlotOf(face, size);
    if (!slot.glyphsTried) {
        slot.glyphsTried = true;
        // SDL2_ttf's synthesized styles do not compose from single glyphs (the probe finds them differ).
        // SDL2_ttf places glyphs the same way at every size, so one size of each face is probed.
        int8_t& composes = _faceComposes[static_cast<size_t>(face)];
        // A negative value means the face is unprobed, so this size runs the probe and its result
        // decides for later sizes. After a 0, no glyphs are built for the face and callers get
        // null.
        if (slot.font && !slot.synthesized && composes != 0) {
            auto glyphs = std::make_unique<FontGlyphs>(slot.font, composes < 0);
            composes = glyphs->Usable() ? 1 : 0;
            if (glyphs->Usable()) slot.glyphs = std::move(glyphs);
        }
    }
    return slot.glyphs.get();
}

TTF_Font* FontCache::Open(FontFace face, int size, bool& synthesized) {
    auto tryOpen = [&](const char* file) -> TTF_Font* {
        for (const auto& folder : _folders) {
            const std::string path = (std::filesystem::path(folder) / file).string();
            std::error_code ec;
            // With the error code, a missing or unreadable folder counts as no file instead of
            // throwing.
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            if (TTF_Font* font = TTF_OpenFont(path.c_str(), size)) return font;
            // A file that exists but fails to open is logged once per path, and the search moves
            // on to the next folder.
            if (_reported.insert(path).second) Log::Warning("Fonts: cannot open " + path + ": " + TTF_GetError());
        }
        return nullptr;
    };
    if (TTF_Font* font = tryOpen(FileOf(face))) return font;
    if (face != FontFace::Regular) {
        if (_reported.insert(FileOf(face)).second)
            Log::Warning(std::string("Fonts: ") + FileOf(face) + " not found; using the regular face with a synthesized style");
        if (TTF_Font* font = tryOpen(FileOf(FontFace::Regular))) {
            TTF_SetFontStyle(font, StyleOf(face));
            // Tells Glyphs to leave this font to the shaper.
            synthesized = true;
            return font;
        }
    }
    if (_reported.insert("no font").second) Log::Error("Fonts: no font file found; texts are measured empty and not drawn");
    return nullptr;
}

FontMetrics FontCache::Metrics(FontFace face, int size) {
    // Clamped here too, because the fallback metrics below use the size itself.
    size = std::clamp(size, 1, MaxSize);
    Slot& slot = SlotOf(face, size);
    if (slot.hasMetrics) return slot.metrics;
    FontMetrics m;
    if (TTF_Font* font = slot.font) {
        m.ascent = TTF_FontAscent(font);
        m.height = TTF_FontHeight(font);
        m.lineSkip = TTF_FontLineSkip(font);
    } else {
        // Without a font, lines still take room so layouts keep their shape.
        m = {size, size, size};
    }
    slot.metrics = m;
    slot.hasMetrics = true;
    return m;
}

int FontCache::Width(FontFace face, int size, std::string_view text) {
    if (text.empty()) return 0;
    if (FontGlyphs* glyphs = Glyphs(face, size))
        if (const std::optional<int> width = glyphs->Width(text)) return *width;
    Slot& slot = SlotOf(face, size);
    if (!slot.font) return 0;
    // Pages repeat the same words in every row; shaping each once saves most of a layout's time.
    constexpr size_t kMaxRemembered = 4096, kMaxWordLength = 64;
    // TTF_SizeUTF8 needs a terminated string, which a string_view does not guarantee; the copy
    // also serves as the map key.
    std::string key(text);
    if (auto it = slot.widths.find(key); it != slot.widths.end()) return it->second;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(slot.font, key.c_str(), &w, &h) != 0) w = 0;
    if (key.size() <= kMaxWordLength) {
        // A full map is emptied at once rather than entry by entry, which bounds memory per slot;
        // words still in use are simply measured again.
        if (slot.widths.size() >= kMaxRemembered) slot.widths.clear();
        slot.widths.emplace(std::move(key), w);
    }
    return w;
}

}  // namespace velto

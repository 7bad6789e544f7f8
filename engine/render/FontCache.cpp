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
    CloseAll();
    if (_ttfReady) TTF_Quit();
}

FontCache& FontCache::Default() {
    static FontCache cache;
    return cache;
}

void FontCache::CloseAll() {
    for (auto& [key, font] : _fonts)
        if (font) TTF_CloseFont(font);
    _fonts.clear();
    _metrics.clear();
    _widths.clear();
    _reported.clear();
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

TTF_Font* FontCache::Get(FontFace face, int size) {
    size = std::clamp(size, 1, MaxSize);
    const auto key = std::make_pair(face, size);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    TTF_Font* font = _ttfReady ? Open(face, size) : nullptr;
    _fonts.emplace(key, font);  // a failure is remembered too, so it is tried and logged once
    return font;
}

TTF_Font* FontCache::Open(FontFace face, int size) {
    auto tryOpen = [&](const char* file) -> TTF_Font* {
        for (const auto& folder : _folders) {
            const std::string path = (std::filesystem::path(folder) / file).string();
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            if (TTF_Font* font = TTF_OpenFont(path.c_str(), size)) return font;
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
            return font;
        }
    }
    if (_reported.insert("no font").second) Log::Error("Fonts: no font file found; texts are measured empty and not drawn");
    return nullptr;
}

FontMetrics FontCache::Metrics(FontFace face, int size) {
    size = std::clamp(size, 1, MaxSize);
    const auto key = std::make_pair(face, size);
    if (auto it = _metrics.find(key); it != _metrics.end()) return it->second;
    FontMetrics m;
    if (TTF_Font* font = Get(face, size)) {
        m.ascent = TTF_FontAscent(font);
        m.height = TTF_FontHeight(font);
        m.lineSkip = TTF_FontLineSkip(font);
    } else {
        // Without a font, lines still take room so layouts keep their shape.
        m = {size, size, size};
    }
    _metrics.emplace(key, m);
    return m;
}

int FontCache::Width(FontFace face, int size, const std::string& text) {
    if (text.empty()) return 0;
    size = std::clamp(size, 1, MaxSize);
    TTF_Font* font = Get(face, size);
    if (!font) return 0;
    // Pages repeat the same words in every row; shaping each once saves most of a layout's time.
    constexpr size_t kMaxRemembered = 4096, kMaxWordLength = 64;
    auto& widths = _widths[{face, size}];
    if (auto it = widths.find(text); it != widths.end()) return it->second;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) w = 0;
    if (text.size() <= kMaxWordLength) {
        if (widths.size() >= kMaxRemembered) widths.clear();
        widths.emplace(text, w);
    }
    return w;
}

}  // namespace velto

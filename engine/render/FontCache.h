#pragma once
// Opens the interface fonts (DejaVu Sans in four faces) through SDL2_ttf, once per face and pixel size.
// Works without a window: measuring text in tests and in headless layout needs no video device.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/FontGlyphs.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace velto {

enum class FontFace { Regular, Bold, Italic, BoldItalic };

constexpr FontFace FaceFor(bool bold, bool italic) {
    return bold ? (italic ? FontFace::BoldItalic : FontFace::Bold) : (italic ? FontFace::Italic : FontFace::Regular);
}

struct FontMetrics {
    int ascent = 0;    // pixels above the baseline
    int height = 0;    // height of a rasterized line of this font
    int lineSkip = 0;  // distance between baselines of consecutive lines
};

class FontCache {
public:
    // Largest pixel size we open; larger requests use this size.
    static constexpr int MaxSize = 500;

    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The cache texts use unless told otherwise.
    static FontCache& Default();

    // Looks for the font files in this folder first, then in the usual places; closes every font opened so far.
    void SetFolder(std::string folder);
    // Looks for the font files only in these folders, in order; closes every font opened so far.
    void SetFolders(std::vector<std::string> folders);
    // The usual places: the build's assets, "assets/fonts" under the working folder, Debian's DejaVu folder.
    static std::vector<std::string> DefaultFolders();

    // The font of a face and pixel size, or null when no font file could be opened (logged once).
    // A missing styled face falls back to the regular file with the style synthesized.
    TTF_Font* Get(FontFace face, int size);

    FontMetrics Metrics(FontFace face, int size);
    // Width in pixels of a single line of UTF-8 text, as SDL2_ttf measures it; 0 without a font.
    int Width(FontFace face, int size, std::string_view text);
    // The font's single glyphs, or null when it has none that give SDL2_ttf's results (or no font opened).
    FontGlyphs* Glyphs(FontFace face, int size);

    size_t OpenCount() const;

private:
    // One face at one size: looked up by index, since layouts ask for widths word by word.
    struct Slot {
        bool tried = false;  // opening was tried (a failure is remembered, so it is logged once)
        TTF_Font* font = nullptr;
        bool synthesized = false;  // a styled face drawn from the regular file
        bool hasMetrics = false;
        FontMetrics metrics;
        bool glyphsTried = false;
        std::unique_ptr<FontGlyphs> glyphs;
        std::unordered_map<std::string, int> widths;  // shaped widths of recent words, for text glyphs cannot do
    };
    Slot& SlotOf(FontFace face, int size);
    TTF_Font* Open(FontFace face, int size, bool& synthesized);
    void CloseAll();

    bool _ttfReady = false;
    std::vector<std::string> _folders = DefaultFolders();
    std::vector<std::unique_ptr<Slot>> _slots;  // by face and size
    std::array<int8_t, 4> _faceComposes{-1, -1, -1, -1};  // per face: -1 not probed yet, 0 no, 1 yes
    std::set<std::string> _reported;  // problems already logged
};

}  // namespace velto

#pragma once
// Lays out a (rich) text inside a box: wrapping, alignment, line spacing and best fit, measured with the real
// fonts. Coordinates are box-local layout units: origin at the box's lower-left corner, y up.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FontCache.h"

namespace velto {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// Everything a layout depends on; two equal settings give the same layout.
struct TextSettings {
    std::string text;
    int fontSize = 14;
    bool bold = false;    // the text's own style; <b> and <i> add to it
    bool italic = false;
    Vector2 boxSize;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;          // break lines at spaces (and inside words wider than the box)
    float lineSpacing = 1.0f;  // multiple of the font's line height
    bool bestFit = false;      // use the largest size in [minSize, maxSize] that fits the box
    int minSize = 10;
    int maxSize = 40;
    Color color = Color::Black();
    bool richText = true;

    bool operator==(const TextSettings&) const = default;
};

// A piece of one line in one font and colour.
struct TextRun {
    std::string text;
    FontFace face = FontFace::Regular;
    int size = 0;
    Color color;
    float x = 0;         // left edge
    float baseline = 0;  // y of the baseline
    float width = 0;
    float ascent = 0;    // rasterized glyphs reach this far above the baseline
    float height = 0;    // height of the rasterized run
    int link = -1;       // index into Links(), or -1
};

struct TextLine {
    size_t firstRun = 0;
    size_t runCount = 0;
    float top = 0;     // y of the line's upper edge
    float height = 0;  // the line's own height (its largest font's line skip)
    float width = 0;
    float baseline = 0;
};

struct TextLink {
    std::string id;
    std::vector<Rect> rects;  // one per line the link covers, spanning the line's height
};

class TextLayout {
public:
    static std::shared_ptr<const TextLayout> Build(const TextSettings& settings, FontCache& fonts = FontCache::Default());

    const std::vector<TextRun>& Runs() const { return _runs; }
    const std::vector<TextLine>& Lines() const { return _lines; }
    const std::vector<TextLink>& Links() const { return _links; }
    const TextSettings& Settings() const { return _settings; }

    int FontSize() const { return _fontSize; }  // the size used: the best-fit size when best fit is on
    Vector2 Size() const { return _size; }      // width of the widest line, height of all lines
    bool Fits() const { return _fits; }         // every line lies inside the box

    // What content size fitters ask for, at the text's own font size (best fit does not change them):
    // the widest line without wrapping, and the height of all lines wrapped to the box width.
    float PreferredWidth() const { return _preferredWidth; }
    float PreferredHeight() const { return _preferredHeight; }

    // Where a line's rasterized picture lies: whole pixels holding every run's box (culling and drawing).
    const Rect& LineBounds(size_t line) const { return _lineBounds[line]; }

    // The link whose run contains the box-local point, or null.
    const TextLink* LinkAt(Vector2 point) const;

    // Distinguishes layouts for caches of rasterized lines; never reused within a process.
    uint64_t Id() const { return _id; }

private:
    friend class TextLayoutBuilder;
    TextLayout() = default;

    TextSettings _settings;
    std::vector<TextRun> _runs;
    std::vector<TextLine> _lines;
    std::vector<TextLink> _links;
    std::vector<Rect> _lineBounds;
    int _fontSize = 0;
    Vector2 _size;
    bool _fits = true;
    float _preferredWidth = 0;
    float _preferredHeight = 0;
    uint64_t _id = 0;
};

}  // namespace velto

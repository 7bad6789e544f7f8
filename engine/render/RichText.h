#pragma once
// Rich-text markup of texts: <color=...>, <b>, <i>, <size=N>, <link=ID>. Backend texts pass through it, so
// anything that is not a well-formed, known tag stays visible as plain text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace velto {

// A piece of text with one style. size 0 and no colour mean "the text's own size and colour".
struct RichTextSpan {
    std::string text;
    bool bold = false;
    bool italic = false;
    int size = 0;
    std::optional<Color> color;
    std::string link;

    bool operator==(const RichTextSpan&) const = default;
};

class RichText {
public:
    // Largest size a <size=N> tag may ask for; larger values are shown as text rather than rasterized.
    static constexpr int MaxTagSize = 500;
    // Deeper nesting than this is shown as text, so hostile input cannot grow the style stack without bound.
    static constexpr int MaxDepth = 64;

    // Splits marked-up text into styled spans; neighbouring spans with the same style are merged.
    // A closing tag closes only the innermost open tag of its kind; a stray one is text. Tags left open run to the end.
    static std::vector<RichTextSpan> Parse(std::string_view text);

    // "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white, black, yellow, orange, grey/gray, ...).
    static std::optional<Color> ParseColor(std::string_view value);

    // The text with every recognised tag removed: what a user reads.
    static std::string StripTags(std::string_view text);
};

}  // namespace velto

#pragma once
// How news rows shorten and dress their headlines.

#include <string>
#include <string_view>

namespace velto {

class NewsText {
public:
    // Headlines longer than this many UTF-16 units are cut.
    static constexpr size_t TITLE_LIMIT = 35;
    static constexpr const char* READ_MORE = "<color=#0000FF>read more</color>";

    // The first TITLE_LIMIT UTF-16 units of a headline, never splitting a character: a letter outside the
    // basic plane that would straddle the limit is left out whole. Invalid bytes count as one unit each.
    static std::string ShortTitle(std::string_view title);
    // What a row shows: the shortened headline, three dots and the coloured "read more" (on every title). The
    // row's view reads tags for "read more", so tags in the headline itself are broken up and show as written.
    static std::string RowTitle(std::string_view title);
    // Document text for a view that reads tags: a zero-width space after every "<", so no tag of the text is
    // taken as one (a "<size=300>" in a headline never blows up its row).
    static std::string Untagged(std::string_view text);
};

}  // namespace velto

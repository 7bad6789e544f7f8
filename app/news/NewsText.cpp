/*
 * Walks UTF-8 headlines character by character while counting UTF-16 units, and breaks up tags for
 * views that read them.
 */
#include "app/news/NewsText.h"

namespace velto {

namespace {

// Byte length and UTF-16 length of the character starting at `at`.
void NewsCharAt(std::string_view text, size_t at, size_t& bytes, size_t& units) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // A stray continuation byte such as 0x80 matches no lead pattern and falls through to length
    // 1, so the walk still advances.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (at + length > text.size()) length = 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            length = 1;
            break;
        }
    bytes = length;
    // Four-byte characters lie above U+FFFF and take a surrogate pair in UTF-16.
    units = length == 4 ? 2 : 1;
}

}  // namespace

std::string NewsText::ShortTitle(std::string_view title) {
    size_t at = 0, units = 0;
    while (at < title.size()) {
        size_t bytes = 0, charUnits = 0;
        NewsCharAt(title, at, bytes, charUnits);
        // With 34 units used, an emoji of 2 would make 36, over 35, so the title ends at 34.
        if (units + charUnits > TITLE_LIMIT) break;
        units += charUnits;
        at += bytes;
    }
    return std::string(title.substr(0, at));
}

// The cut comes before untagging, so the inserted zero-width spaces do not use up the title's
// limit.
std::string NewsText::RowTitle(std::string_view title) { return Untagged(ShortTitle(title)) + "..." + READ_MORE; }

std::string NewsText::Untagged(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out += c;
        if (c == '<') out += "\xE2\x80\x8B";  // U+200B
    }
    return out;
}

}  // namespace velto

/*
 * Turns marked-up text into styled spans in one left-to-right pass. A parser keeps the style in
 * force and a stack of the styles that opening tags replaced: an opening tag saves a copy and
 * changes the style, a closing tag puts the copy back, and text in between is appended with the
 * style of that moment. Whatever is not accepted as a tag takes the text path, its '<' included.
 * Stripping tags runs the same parse and joins the spans' text, so both agree on what a tag is.
 */
#include "engine/render/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace velto {
namespace {

enum class TagKind { Bold, Italic, Color, Size, Link };

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// Packed as 0xRRGGBBAA. The array size must match the number of entries: a spare one would have an
// empty name, which an empty colour value would then match.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"aqua", 0x00FFFFFF},      {"black", 0x000000FF},   {"blue", 0x0000FFFF},    {"brown", 0xA52A2AFF},
    {"cyan", 0x00FFFFFF},      {"darkblue", 0x0000A0FF}, {"fuchsia", 0xFF00FFFF}, {"green", 0x008000FF},
    {"grey", 0x808080FF},      {"gray", 0x808080FF},    {"lightblue", 0xADD8E6FF}, {"lime", 0x00FF00FF},
    {"magenta", 0xFF00FFFF},   {"maroon", 0x800000FF},  {"navy", 0x000080FF},    {"olive", 0x808000FF},
    {"orange", 0xFFA500FF},    {"purple", 0x800080FF},  {"red", 0xFF0000FF},     {"silver", 0xC0C0C0FF},
    {"teal", 0x008080FF},      {"white", 0xFFFFFFFF},   {"yellow", 0xFFFF00FF},
}};

// The size test comes first because std::equal reads as many characters of b as a has. The casts
// keep bytes above 0x7F, as in UTF-8 text, from reaching tolower as negative values, which would
// be undefined.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Tag values may be quoted: <link="id">.
std::string_view Unquote(std::string_view v) {
    // The size test keeps a lone quote from being taken as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

struct Style {
    bool bold = false;
    bool italic = false;
    int size = 0;
    std::optional<Color> color;
    std::string link;
};

struct Open {
    TagKind kind;
    Style before;
};

class Parser {
public:
    explicit Parser(std::string_view text) : _text(text) {}

    // Moves the spans out at the end, so a parser is good for one run.
    std::vector<RichTextSpan> Run() {
        size_t i = 0;
        while (i < _text.size()) {
            if (_text[i] == '<') {
                const size_t close = _text.find('>', i + 1);
                const size_t nextOpen = _text.find('<', i + 1);
                // A tag must close before the next '<': in "a<b<i>x" the "<b" stays text and "<i>"
                // is still recognised.
                if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen) &&
                    Apply(_text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // Searching from i + 1 steps over a rejected '<', so a round consumes at least one
            // character and the loop ends.
            const size_t next = _text.find('<', i + 1);
            const size_t end = next == std::string_view::npos ? _text.size() : next;
            Append(_text.substr(i, end - i));
            i = end;
        }
        return std::move(_spans);
    }

private:
    bool Apply(std::string_view tag) {
        if (!tag.empty() && tag.front() == '/') return Close(tag.substr(1));
        // Tested after closing tags, so that open tags can still be closed at the depth limit.
        if (static_cast<int>(_stack.size()) >= RichText::MaxDepth) return false;
        const size_t eq = tag.find('=');
        const std::string_view name = tag.substr(0, eq);
        if (eq == std::string_view::npos) {
            if (EqualsIgnoreCase(name, "b")) return Push(TagKind::Bold, [](Style& s) { s.bold = true; });
            if (EqualsIgnoreCase(name, "i")) return Push(TagKind::Italic, [](Style& s) { s.italic = true; });
            return false;
        }
        const std::string_view value = Unquote(tag.substr(eq + 1));
        if (EqualsIgnoreCase(name, "color")) {
            const auto color = RichText::ParseColor(value);
            return color && Push(TagKind::Color, [&](Style& s) { s.color = color; });
        }
        if (EqualsIgnoreCase(name, "size")) {
            int size = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
            // The whole value has to be a number in range: "12px", " 12" and a number too large
            // for int are refused, and the tag stays visible.
            if (ec != std::errc() || end != value.data() + value.size() || size < 1 || size > RichText::MaxTagSize)
                return false;
            return Push(TagKind::Size, [&](Style& s) { s.size = size; });
        }
        if (EqualsIgnoreCase(name, "link")) {
            // An empty link string is how a span says it has no link, so it cannot serve as an id.
            if (value.empty()) return false;
            return Push(TagKind::Link, [&](Style& s) { s.link = std::string(value); });
        }
        return false;
    }

    // Saves the style before changing it, so that closing restores what held outside the tag:
    // after a <size=20> nested in <size=30>, the size goes back to 30.
    template <typename F>
    bool Push(TagKind kind, F&& change) {
        _stack.push_back({kind, _style});
        change(_style);
        return true;
    }

    bool Close(std::string_view name) {
        TagKind kind;
        if (EqualsIgnoreCase(name, "b")) kind = TagKind::Bold;
        else if (EqualsIgnoreCase(name, "i")) kind = TagKind::Italic;
        else if (EqualsIgnoreCase(name, "color")) kind = TagKind::Color;
        else if (EqualsIgnoreCase(name, "size")) kind = TagKind::Size;
        else if (EqualsIgnoreCase(name, "link")) kind = TagKind::Link;
        else return false;
        // Only the top of the stack can be closed: in "<b><i>x</b>" the "</b>" is text, as italic
        // is still open. This strict nesting is what lets a whole saved style be restored.
        if (_stack.empty() || _stack.back().kind != kind) return false;
        _style = std::move(_stack.back().before);
        _stack.pop_back();
        return true;
    }

    // Text is cut wherever a '<' stands, so "1 < 2" arrives as "1 " and "< 2"; the equal style
    // joins them into one span again.
    void Append(std::string_view piece) {
        if (piece.empty()) return;
        if (!_spans.empty()) {
            RichTextSpan& last = _spans.back();
            if (last.bold == _style.bold && last.italic == _style.italic && last.size == _style.size &&
                last.color == _style.color && last.link == _style.link) {
                last.text.append(piece);
                return;
            }
        }
        _spans.push_back({std::string(piece), _style.bold, _style.italic, _style.size, _style.color, _style.link});
    }

    // A view of the caller's text, which must outlive the parser; the spans own copies.
    std::string_view _text;
    Style _style;
    std::vector<Open> _stack;
    std::vector<RichTextSpan> _spans;
};

}  // namespace

std::vector<RichTextSpan> RichText::Parse(std::string_view text) { return Parser(text).Run(); }

std::optional<Color> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 255, so six digits give an opaque colour. "#FF8000" gives 15 * 16 + 15 =
        // 255, then 8 * 16 + 0 = 128, then 0.
        uint8_t bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return Color::FromRGBA8(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    for (const auto& named : kNamedColors) {
        if (EqualsIgnoreCase(named.name, value)) {
            const uint32_t c = named.rgba;
            return Color::FromRGBA8(c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        }
    }
    return std::nullopt;
}

std::string RichText::StripTags(std::string_view text) {
    std::string out;
    for (const auto& span : Parse(text)) out += span.text;
    return out;
}

}  // namespace velto

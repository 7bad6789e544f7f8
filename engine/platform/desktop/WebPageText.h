#pragma once
// What the in-app web view shows of a page: its title and its text in blocks (headings, paragraphs, list
// items), with links marked, read by gumbo (an HTML5 parser) the way a browser builds the page. Scripts,
// styles and other invisible parts are left out; whitespace collapses as a browser's does.
//
// Bounded for hostile pages: only the first MAX_PARSED_BYTES are parsed, at most `maxChars` characters of
// text and MAX_BLOCKS blocks are kept (`truncated` says so), and the tree is walked without recursion.
// Invalid UTF-8 becomes U+FFFD. Parsing time still grows with the square of how deeply the markup nests (5,000
// nested elements take 20 ms, 20,000 take 0.4 s), so the app reads pages off the main thread (WebPageReader).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

// A run of a block's text; `link` indexes WebPageText::links, -1 for plain text.
struct WebPageSpan {
    std::string text;
    int link = -1;
};

struct WebPageBlock {
    std::vector<WebPageSpan> spans;
    int heading = 0;  // 1..6 for h1..h6, 0 otherwise

    std::string Text() const;  // what a reader sees
    bool HasLinks() const;
};

struct WebPageText {
    static constexpr size_t MAX_PARSED_BYTES = 512 * 1024;
    static constexpr size_t MAX_BLOCKS = 150;

    std::string title;                // <title>, else the first heading; empty when neither has text
    std::vector<WebPageBlock> blocks;
    std::vector<std::string> links;   // hrefs as written in the page
    bool truncated = false;

    // A body a web view would render as a page: text that starts with markup (after blanks and a byte-order
    // mark) and holds no NUL byte. JSON, pictures and plain text are not.
    static bool LooksLikeHtml(std::string_view body);
    static WebPageText Parse(std::string_view html, size_t maxChars);

    // Rich text of page text: every "<" is followed by a zero-width space so no page text reads as a tag.
    static std::string EscapeMarkup(std::string_view text);
};

}  // namespace velto

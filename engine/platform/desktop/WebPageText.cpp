/*
 * Turns HTML into a title and a flat list of text blocks whose spans carry link numbers. Parse
 * cuts and decodes the input, has gumbo build the tree, takes the title from the head and lets
 * TextCollector walk the tree. The collector gathers words into one open block, keeping a pending
 * blank, the current link, the heading level and the pre depth as state; block elements flush that
 * block into the page. Running out of text budget or blocks sets _full, which ends the walk early
 * and marks the page truncated.
 */
#include "engine/platform/desktop/WebPageText.h"

#include <gumbo.h>

#include <algorithm>
#include <utility>

#include "engine/platform/Utf8.h"

namespace velto {

namespace {

// ASCII blanks only: the bytes of a no-break space (C2 A0) count as text, so it is not collapsed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Elements whose content a reader never sees.
bool IsHidden(const GumboElement& e) {
    switch (e.tag) {
        case GUMBO_TAG_HEAD: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_NOSCRIPT:
        case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_SVG: case GUMBO_TAG_MATH: case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_OBJECT: case GUMBO_TAG_CANVAS: case GUMBO_TAG_SELECT: case GUMBO_TAG_DATALIST:
            return true;
        default:
            // The attribute's presence is enough; its value is not looked at.
            return gumbo_get_attribute(&e.attributes, "hidden") != nullptr;
    }
}

// Elements that start and end a block of text.
bool IsBlock(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_ADDRESS: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_ASIDE: case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_BODY: case GUMBO_TAG_CAPTION: case GUMBO_TAG_CENTER: case GUMBO_TAG_DD: case GUMBO_TAG_DETAILS:
        case GUMBO_TAG_DIV: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_FIELDSET:
        case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FOOTER: case GUMBO_TAG_FORM:
        case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5:
        case GUMBO_TAG_H6: case GUMBO_TAG_HEADER: case GUMBO_TAG_HGROUP: case GUMBO_TAG_HR: case GUMBO_TAG_HTML:
        case GUMBO_TAG_LI: case GUMBO_TAG_MAIN: case GUMBO_TAG_NAV: case GUMBO_TAG_OL: case GUMBO_TAG_P:
        case GUMBO_TAG_PRE: case GUMBO_TAG_SECTION: case GUMBO_TAG_SUMMARY: case GUMBO_TAG_TABLE: case GUMBO_TAG_TR:
        case GUMBO_TAG_UL:
            return true;
        default:
            return false;
    }
}

int HeadingLevel(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_H1: return 1;
        case GUMBO_TAG_H2: return 2;
        case GUMBO_TAG_H3: return 3;
        case GUMBO_TAG_H4: return 4;
        case GUMBO_TAG_H5: return 5;
        case GUMBO_TAG_H6: return 6;
        default: return 0;
    }
}

// The longest prefix of at most `bytes` bytes that ends on a character boundary.
class TextCollector {
public:
    TextCollector(WebPageText& page, size_t maxChars) : _page(page), _left(maxChars) {}

    void Walk(const GumboNode* root) {
        // An explicit stack: deeply nested markup cannot exhaust the call stack.
        struct Frame {
            const GumboNode* node;
            unsigned next;
        };
        std::vector<Frame> stack;
        // A node that Enter refuses gets no frame and so no Leave. Whatever Enter changes for
        // Leave to undo must therefore come after its early returns.
        if (Enter(root)) stack.push_back({root, 0});
        while (!stack.empty() && !_full) {
            Frame& top = stack.back();
            const GumboVector& children = Children(*top.node);
            if (top.next >= children.length) {
                Leave(top.node);
                stack.pop_back();
                continue;
            }
            // next is advanced before the push below, which may move the frames and leave `top`
            // dangling.
            const auto* child = static_cast<const GumboNode*>(children.data[top.next++]);
            if (Enter(child)) stack.push_back({child, 0});
        }
        // Stores text still open at the end, including the cut block when the budget ran out
        // before its element was left.
        Flush();
    }

private:
    static const GumboVector& Children(const GumboNode& node) {
        return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children : node.v.element.children;
    }

    // False when the node's content is not walked.
    bool Enter(const GumboNode* node) {
        switch (node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                AddText(node->v.text.text);
                return false;
            case GUMBO_NODE_COMMENT:
                return false;
            case GUMBO_NODE_DOCUMENT:
                return true;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                break;
        }
        const GumboElement& e = node->v.element;
        if (IsHidden(e)) return false;
        // The flush comes before the heading is set: in "intro<h2>News</h2>" the block "intro" is
        // stored with heading 0 and "News" with 2.
        if (IsBlock(e.tag)) {
            Flush();
            if (const int level = HeadingLevel(e.tag)) _heading = level;
        }
        if (e.tag == GUMBO_TAG_PRE) ++_pre;
        if (e.tag == GUMBO_TAG_BR) AddBreak();
        // Cells do not end a block, so a row stays on one line; the pending blank makes "A" and
        // "B" in neighbouring cells read "A B" instead of "AB".
        if (e.tag == GUMBO_TAG_TD || e.tag == GUMBO_TAG_TH) _space = true;
        if (e.tag == GUMBO_TAG_IMG)
            if (const GumboAttribute* alt = gumbo_get_attribute(&e.attributes, "alt")) AddText(alt->value);
        if (e.tag == GUMBO_TAG_A) {
            const GumboAttribute* href = gumbo_get_attribute(&e.attributes, "href");
            // An anchor with an empty href, or one past the limit of 600 links (150 * 4), adds no
            // link, but its text is still collected.
            if (href && *href->value && _page.links.size() < WebPageText::MAX_BLOCKS * 4) {
                _page.links.emplace_back(href->value);
                _link = static_cast<int>(_page.links.size()) - 1;
            }
        }
        return true;
    }

    void Leave(const GumboNode* node) {
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return;
        const GumboElement& e = node->v.element;
        if (e.tag == GUMBO_TAG_A) _link = -1;
        // Lowered before the flush below, so the end of the outermost pre block loses its trailing
        // blanks like other blocks.
        if (e.tag == GUMBO_TAG_PRE && _pre > 0) --_pre;
        if (IsBlock(e.tag)) {
            Flush();
            // Cleared after the flush, which still needs the level for the heading's own text.
            if (HeadingLevel(e.tag)) _heading = 0;
        }
    }

    void AddBreak() {
        // A break before the block's first text is dropped. Later ones add a newline and swallow
        // the blanks around them: "a <br> b" becomes "a\nb".
        if (_block.spans.empty()) return;
        _block.spans.back().text += '\n';
        _space = false;
        Count(1);
    }

    void AddText(std::string_view text) {
        for (size_t i = 0; i < text.size() && !_full;) {
            if (IsBlank(text[i]) && !_pre) {
                // Blanks are remembered, not written, so a run of them spread over several nodes
                // still yields one space, and none at the start of a block.
                _space = true;
                ++i;
                continue;
            }
            // Inside pre the whole node counts as one word, blanks and newlines included.
            size_t end = i;
            while (end < text.size() && (_pre || !IsBlank(text[end]))) ++end;
            AddWord(text.substr(i, end - i));
            i = end;
        }
    }

    // Writes the pending blank, then the word, opening a new span when the link changes. For "see
    // <a>here</a> now" the spans are "see " (plain), "here" (link) and " now" (plain). Between two
    // different links the blank goes to the earlier one.
    void AddWord(std::string_view word) {
        if (_space && !_block.spans.empty()) {
            WebPageSpan& last = _block.spans.back();
            if (!last.text.empty() && last.text.back() != '\n') {
                // The blank between a link and plain text belongs to the plain text, so a link ends at its word.
                if (last.link >= 0 && _link < 0) _block.spans.push_back({" ", -1});
                else last.text += ' ';
                Count(1);
            }
        }
        _space = false;
        // The blank itself may have used up the budget; Stop has then added the ellipsis and no
        // text may follow it.
        if (_full) return;
        if (_block.spans.empty() || _block.spans.back().link != _link) _block.spans.push_back({{}, _link});
        const std::string_view kept = Utf8::Prefix(word, _left);
        _block.spans.back().text.append(kept);
        Count(kept.size());
        // A cut word ends the text even if Count left some bytes of the budget over.
        if (kept.size() < word.size()) Stop();
    }

    void Count(size_t bytes) {
        // The budget is in bytes of UTF-8. Comparing before subtracting keeps the unsigned value
        // from wrapping below zero.
        _left = bytes >= _left ? 0 : _left - bytes;
        if (_left == 0) Stop();
    }

    void Stop() {
        // AddWord can get here twice for one word, through Count and then directly; the second
        // call must not add another ellipsis.
        if (_full) return;
        _full = true;
        _page.truncated = true;
        if (!_block.spans.empty()) _block.spans.back().text += "\xE2\x80\xA6";  // an ellipsis
    }

    void Flush() {
        // Trims trailing blanks backwards across spans and drops spans left empty, so a block of
        // nothing but blanks or breaks is not stored. Text inside pre is kept as it is.
        while (!_block.spans.empty() && !_pre) {
            std::string& last = _block.spans.back().text;
            while (!last.empty() && IsBlank(last.back())) last.pop_back();
            if (!last.empty()) break;
            _block.spans.pop_back();
        }
        if (!_block.spans.empty()) {
            // The block over the limit is discarded and the ellipsis goes on the last one kept.
            // That block has a span to take it, because blocks without spans are never stored.
            if (_page.blocks.size() >= WebPageText::MAX_BLOCKS) {
                _page.truncated = true;
                _full = true;
                _page.blocks.back().spans.back().text += "\xE2\x80\xA6";
            } else {
                _block.heading = _heading;
                _page.blocks.push_back(std::move(_block));
            }
        }
        // _link is left alone: a link that wraps several blocks marks the text in each of them.
        _block = {};
        _space = false;
    }

    WebPageText& _page;
    size_t _left;
    bool _full = false;
    WebPageBlock _block;
    bool _space = false;
    int _link = -1;
    int _heading = 0;
    int _pre = 0;
};

std::string CollapsedText(const GumboNode* node) {
    std::string out;
    bool space = false;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type != GUMBO_NODE_TEXT && child->type != GUMBO_NODE_WHITESPACE) continue;
        for (const char* c = child->v.text.text; *c; ++c) {
            if (IsBlank(*c)) {
                // Blanks before the first character are ignored, and a trailing run is never
                // written because no character follows it: "  My \n page " gives "My page".
                space = !out.empty();
                continue;
            }
            if (space) out += ' ';
            space = false;
            out += *c;
        }
    }
    return out;
}

// The first <title> in the document's head.
std::string FindTitle(const GumboNode* root) {
    if (root->type != GUMBO_NODE_ELEMENT) return {};
    // Looks only at direct children of the head, so a title inside an inline SVG is not taken. The
    // first title decides even when it is blank; Parse then falls back to a heading.
    const GumboVector& top = root->v.element.children;
    for (unsigned i = 0; i < top.length; ++i) {
        const auto* head = static_cast<const GumboNode*>(top.data[i]);
        if (head->type != GUMBO_NODE_ELEMENT || head->v.element.tag != GUMBO_TAG_HEAD) continue;
        const GumboVector& children = head->v.element.children;
        for (unsigned k = 0; k < children.length; ++k) {
            const auto* child = static_cast<const GumboNode*>(children.data[k]);
            if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_TITLE)
                return std::string(Utf8::Prefix(CollapsedText(child), 300));
        }
    }
    return {};
}

}  // namespace

std::string WebPageBlock::Text() const {
    std::string text;
    for (const auto& span : spans) text += span.text;
    return text;
}

bool WebPageBlock::HasLinks() const {
    return std::any_of(spans.begin(), spans.end(), [](const WebPageSpan& s) { return s.link >= 0; });
}

bool WebPageText::LooksLikeHtml(std::string_view body) {
    if (body.find('\0') != std::string_view::npos) return false;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    // A body that is empty or all blanks finds no first character and is refused.
    const size_t first = body.find_first_not_of(" \t\r\n\f");
    return first != std::string_view::npos && body[first] == '<';
}

WebPageText WebPageText::Parse(std::string_view html, size_t maxChars) {
    WebPageText page;
    const std::string_view parsed = Utf8::Prefix(html, MAX_PARSED_BYTES);
    if (parsed.size() < html.size()) page.truncated = true;
    // Gumbo reads UTF-8 and needs valid input for its positions; invalid bytes become U+FFFD first.
    const std::string text = Utf8::Decode(parsed);  // valid text passes unchanged
    // Gumbo's tree points into `text`, which therefore has to outlive the output.
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;  // a broken page is read anyway; its list of faults is not wanted
    GumboOutput* output = gumbo_parse_with_options(&options, text.data(), text.size());
    // Without a tree the page is returned empty, though it keeps the truncated mark set above.
    if (!output) return page;
    page.title = FindTitle(output->root);
    TextCollector(page, maxChars).Walk(output->root);
    // Title, blocks and links are copies by now, so the page does not depend on the tree.
    gumbo_destroy_output(&options, output);
    // Only headings that were collected can serve, so one beyond the text or block limit gives no
    // title.
    if (page.title.empty())
        for (const auto& block : page.blocks)
            if (block.heading) {
                page.title = std::string(Utf8::Prefix(block.Text(), 300));
                break;
            }
    return page;
}

// "a<b" becomes "a<", a zero-width space and "b". Each "<" adds three bytes, so the reserve is
// only a lower bound.
std::string WebPageText::EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '<') out += "\xE2\x80\x8B";
    }
    return out;
}

}  // namespace velto

/*
 * Lays out a text in its box: styled spans are cut into words, spaces and breaks, measured at a
 * base font size, gathered into lines, and placed as runs with link rectangles. With best fit on,
 * the breaking is repeated at trial sizes until the largest fitting one is found; the preferred
 * width and height come from the nominal size instead. Coordinates are y-up with the origin at the
 * box's bottom left. The public entry point first replaces unusable numbers in the settings, then
 * runs the builder, and last computes pixel bounds from the finished lines and runs.
 */
#include "engine/render/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <cmath>
#include <limits>

#include "engine/render/RichText.h"

namespace velto {
namespace {

// Length of the UTF-8 sequence starting at s[i]; malformed bytes count as one so breaking never splits a letter.
size_t CodepointLength(const std::string& s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so two bytes; 0xE2 >> 4 is 0xE,
    // so three. A stray continuation byte matches none of the patterns and counts as one.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the string, or lacking its continuation bytes, is stepped
    // over one byte at a time.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Expects n from CodepointLength, which has checked the continuation bytes. A single byte above
// 0x7F is malformed and becomes the replacement character U+FFFD.
uint32_t DecodeCodepoint(const std::string& s, size_t i, size_t n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (n == 1) return c < 0x80 ? c : 0xFFFD;
    // The mask keeps the lead byte's payload. For 0xC3 0xA9, n is 2: 0xC3 & 0x1F is 3, and (3 <<
    // 6) | 0x29 gives 0xE9.
    uint32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

}  // namespace

class TextLayoutBuilder {
    // Types of one build, kept inside the builder (it is named outside this file, as the layout's friend).
    struct SpanStyle {
        FontFace face;
        int size;
        Color color;
        // Index into _linkIds, and so into the layout's links; -1 for no link.
        int link;
    };

    // A word, a run of spaces or a line break, inside one span.
    struct Piece {
        enum Kind { Word, Space, Break } kind;
        size_t span;
        std::string text;
        // Measured at the base size the piece was tokenized for, so pieces of different base sizes
        // must not be mixed. Stays 0 for a break.
        int width = 0;
    };

    // The width is the sum of the pieces' widths and serves breaking and fitting; placing measures
    // the joined runs again. A line that holds only spaces has no word, and the next word is then
    // not moved off it as a whole.
    struct LinePieces {
        std::vector<Piece> pieces;
        float width = 0;
        bool hasWord = false;
    };

public:
    // Plain text becomes a single span with default style, so the later steps need no separate
    // path for it.
    TextLayoutBuilder(const TextSettings& settings, FontCache& fonts)
        : _settings(settings), _fonts(fonts),
          _spans(settings.richText ? RichText::Parse(settings.text)
                                   : std::vector<RichTextSpan>{RichTextSpan{settings.text}}) {
        // Ids are kept once, in order of first appearance: two tags with the same id share one
        // link with several rectangles.
        for (const auto& span : _spans) {
            if (span.link.empty()) continue;
            if (std::none_of(_linkIds.begin(), _linkIds.end(), [&](const std::string& id) { return id == span.link; }))
                _linkIds.push_back(span.link);
        }
    }

    std::shared_ptr<TextLayout> Build() {
        auto layout = std::shared_ptr<TextLayout>(new TextLayout());
        static std::atomic<uint64_t> nextId{1};
        layout->_id = nextId++;
        layout->_settings = _settings;

        const int nominal = std::clamp(_settings.fontSize, 1, FontCache::MaxSize);
        const float boxWidth = std::max(0.f, _settings.boxSize.x);
        // No line is wider than infinity, so with wrapping off only the text's own line breaks
        // start new lines.
        const float wrapWidth = _settings.wrap ? boxWidth : std::numeric_limits<float>::infinity();

        int size = nominal;
        std::vector<LinePieces> lines;
        if (_settings.bestFit) {
            // Taking min and max of the two settings accepts them in either order.
            int lo = std::clamp(std::min(_settings.minSize, _settings.maxSize), 1, FontCache::MaxSize);
            int hi = std::clamp(std::max(_settings.minSize, _settings.maxSize), 1, FontCache::MaxSize);
            // Fitting shrinks as the size grows, so the largest fitting size is found by bisection.
            while (lo < hi) {
                // Rounds up, because lo = mid must make progress: with lo 10 and hi 11, rounding
                // down would give 10 forever. From 10 to 20 with 17 the largest that fits, it
                // tries 15, 18, 16 and 17.
                const int mid = lo + (hi - lo + 1) / 2;
                if (Fits(BreakLines(mid, wrapWidth), mid)) lo = mid;
                else hi = mid - 1;
            }
            // The smallest size is taken even when nothing fits; _fits below then reports false.
            size = lo;
        }
        lines = BreakLines(size, wrapWidth);
        layout->_fontSize = size;
        layout->_fits = Fits(lines, size);
        Place(*layout, lines, size);

        // The preferred sizes describe the text at its nominal size, so a size chosen by best fit
        // does not feed back into them. The height is for the text wrapped as set, the width for
        // the text without wrapping.
        const auto& atNominal = size == nominal ? lines : BreakLines(nominal, wrapWidth);
        layout->_preferredHeight = TotalHeight(atNominal, nominal);
        float unwrapped = 0;
        for (const auto& line : _settings.wrap ? BreakLines(nominal, std::numeric_limits<float>::infinity()) : atNominal)
            unwrapped = std::max(unwrapped, line.width);
        layout->_preferredWidth = unwrapped;
        return layout;
    }

private:
    // A span can add bold or italic to the text's own style but not take it away. A size from a
    // tag is absolute: it stays the same at each trial size of best fit, and only the rest of the
    // text shrinks.
    SpanStyle StyleOf(size_t span, int baseSize) const {
        const RichTextSpan& s = _spans[span];
        int link = -1;
        if (!s.link.empty())
            link = static_cast<int>(std::find(_linkIds.begin(), _linkIds.end(), s.link) - _linkIds.begin());
        return {FaceFor(_settings.bold || s.bold, _settings.italic || s.italic), s.size > 0 ? s.size : baseSize,
                s.color.value_or(_settings.color), link};
    }

    int Measure(size_t span, int baseSize, const std::string& text) const {
        const SpanStyle st = StyleOf(span, baseSize);
        return _fonts.Width(st.face, st.size, text);
    }

    // The text's pieces measured at one size; best fit and the preferred sizes ask for the same sizes again.
    const std::vector<Piece>& Tokenize(int baseSize) const {
        // Few sizes are asked for in one build, so a linear search is enough. The returned
        // reference stays valid when a later size is added, because a deque's emplace_back does
        // not move its elements.
        for (const auto& [size, pieces] : _tokens)
            if (size == baseSize) return pieces;
        _tokens.emplace_back(baseSize, std::vector<Piece>());
        std::vector<Piece>& pieces = _tokens.back().second;
        auto add = [&](Piece::Kind kind, size_t span, char c) {
            // Breaks are not joined, so two in a row leave an empty line between them. Words and
            // spaces are joined only within a span, as a piece has just one style.
            if (kind != Piece::Break && !pieces.empty() && pieces.back().kind == kind && pieces.back().span == span) {
                pieces.back().text += c;
                return;
            }
            pieces.push_back({kind, span, kind == Piece::Break ? std::string() : std::string(1, c)});
        };
        for (size_t s = 0; s < _spans.size(); ++s) {
            const std::string& text = _spans[s].text;
            for (size_t i = 0; i < text.size(); ++i) {
                // Goes byte by byte: the bytes of a multi-byte letter are 0x80 or above, match
                // none of the separators and end up together in the same word.
                const char c = text[i];
                if (c == '\n') add(Piece::Break, s, c);
                else if (c == '\r') {
                    // In "\r\n" the '\r' is skipped and the '\n' makes the one break; a lone '\r'
                    // breaks by itself.
                    if (i + 1 >= text.size() || text[i + 1] != '\n') add(Piece::Break, s, c);
                } else if (c == ' ' || c == '\t') add(Piece::Space, s, ' ');
                else if (c != '\0') add(Piece::Word, s, c);
            }
        }
        // Measured once the pieces are complete, since shaped text need not be as wide as the sum
        // of its letters.
        for (auto& p : pieces)
            if (p.kind != Piece::Break) p.width = Measure(p.span, baseSize, p.text);
        return pieces;
    }

    std::vector<LinePieces> BreakLines(int baseSize, float maxWidth) const {
        const std::vector<Piece>& pieces = Tokenize(baseSize);
        std::vector<LinePieces> lines;
        // An empty text has no lines at all, and so a height of 0.
        if (pieces.empty()) return lines;
        lines.emplace_back();
        bool wrappedStart = false;  // a line begun by wrapping drops its leading spaces

        auto newLine = [&](bool wrapped) {
            // Spaces before a wrap are dropped with their width, or right-aligned and centred
            // lines would be shifted by blanks nobody sees. Lines ended by a break in the text
            // keep theirs.
            if (wrapped) {
                auto& cur = lines.back().pieces;
                while (!cur.empty() && cur.back().kind == Piece::Space) {
                    lines.back().width -= static_cast<float>(cur.back().width);
                    cur.pop_back();
                }
            }
            lines.emplace_back();
            wrappedStart = wrapped;
        };

        for (size_t i = 0; i < pieces.size();) {
            const Piece& p = pieces[i];
            if (p.kind == Piece::Break) {
                newLine(false);
                ++i;
                continue;
            }
            if (p.kind == Piece::Space) {
                // Spaces are added without testing the width. They may run past the edge, and are
                // taken off again if the line then wraps.
                if (!(wrappedStart && lines.back().pieces.empty())) {
                    lines.back().pieces.push_back(p);
                    lines.back().width += static_cast<float>(p.width);
                }
                ++i;
                continue;
            }
            // A word may be styled in several spans: it is broken only where it has to be.
            size_t end = i;
            float wordWidth = 0;
            while (end < pieces.size() && pieces[end].kind == Piece::Word) wordWidth += static_cast<float>(pieces[end++].width);
            // With a width of 100, a line at 70 and a word of 40, the word moves to a new line and
            // fits there. A word of 130 moves as well, and the second test, now against the fresh
            // line, sends it to BreakWord.
            if (lines.back().width + wordWidth > maxWidth && lines.back().hasWord) newLine(true);
            if (lines.back().width + wordWidth > maxWidth) {
                for (size_t k = i; k < end; ++k) BreakWord(pieces[k], baseSize, maxWidth, lines, newLine);
            } else {
                for (size_t k = i; k < end; ++k) lines.back().pieces.push_back(pieces[k]);
                lines.back().width += wordWidth;
                lines.back().hasWord = true;
            }
            i = end;
        }
        return lines;
    }

    // Places as many letters of a too-long word on each line as fit; at least one, so breaking always advances.
    template <typename NewLine>
    void BreakWord(const Piece& piece, int baseSize, float maxWidth, std::vector<LinePieces>& lines,
                   NewLine& newLine) const {
        const SpanStyle st = StyleOf(piece.span, baseSize);
        // Without a font the advances below stay 0, so the estimate takes the whole rest and the
        // measured width alone decides.
        TTF_Font* font = _fonts.Get(st.face, st.size);
        size_t pos = 0;
        while (pos < piece.text.size()) {
            const float room = maxWidth - lines.back().width;
            // Advances give a quick estimate; the shaped width of the chosen prefix has the last word.
            size_t end = pos;
            float estimate = 0;
            while (end < piece.text.size()) {
                const size_t n = CodepointLength(piece.text, end);
                int advance = 0;
                if (font) TTF_GlyphMetrics32(font, DecodeCodepoint(piece.text, end, n), nullptr, nullptr, nullptr, nullptr, &advance);
                // The end > pos condition lets the first letter through whatever the room, which
                // may even be negative after wide spaces.
                if (estimate + static_cast<float>(advance) > room && end > pos) break;
                estimate += static_cast<float>(advance);
                end += n;
            }
            std::string part = piece.text.substr(pos, end - pos);
            int width = _fonts.Width(st.face, st.size, part);
            while (static_cast<float>(width) > room && end > pos) {
                // Steps back one whole letter: continuation bytes have the form 10xxxxxx and are
                // skipped until a lead byte is found. When only one letter is left, it is kept
                // even if too wide.
                size_t back = end - 1;
                while (back > pos && (static_cast<unsigned char>(piece.text[back]) & 0xC0) == 0x80) --back;
                if (back == pos) break;
                end = back;
                part = piece.text.substr(pos, end - pos);
                width = _fonts.Width(st.face, st.size, part);
            }
            // Not even this part fits beside what the line holds. The fresh line has no pieces, so
            // the retry cannot come here again and places something.
            if (static_cast<float>(width) > room && !lines.back().pieces.empty()) {
                newLine(true);
                continue;  // retry on the fresh line
            }
            lines.back().pieces.push_back({Piece::Word, piece.span, part, width});
            lines.back().width += static_cast<float>(width);
            lines.back().hasWord = true;
            pos = end;
            // The line after the last part stays open, so the word's next span or the following
            // word can continue on it.
            if (pos < piece.text.size()) newLine(true);
        }
    }

    float LineHeight(const LinePieces& line, int baseSize) const {
        int height = 0;
        for (const auto& p : line.pieces) {
            const SpanStyle st = StyleOf(p.span, baseSize);
            height = std::max(height, _fonts.Metrics(st.face, st.size).lineSkip);
        }
        // A line without pieces, such as one between two breaks, takes the height of the text's
        // own font.
        if (height == 0) height = _fonts.Metrics(FaceFor(_settings.bold, _settings.italic), baseSize).lineSkip;
        return static_cast<float>(height);
    }

    float TotalHeight(const std::vector<LinePieces>& lines, int baseSize) const {
        // Spacing separates lines; the last line keeps its own height so nothing is cut off.
        float total = 0;
        // Three lines of height 20 with a spacing of 1.5 make 30 + 30 + 20 = 80.
        for (size_t i = 0; i < lines.size(); ++i) {
            const float h = LineHeight(lines[i], baseSize);
            total += i + 1 < lines.size() ? h * _settings.lineSpacing : h;
        }
        return total;
    }

    bool Fits(const std::vector<LinePieces>& lines, int baseSize) const {
        // Absorbs float rounding, so a text exactly as large as its box still fits.
        constexpr float kSlack = 0.01f;
        for (const auto& line : lines)
            if (line.width > _settings.boxSize.x + kSlack) return false;
        return TotalHeight(lines, baseSize) <= _settings.boxSize.y + kSlack;
    }

    void Place(TextLayout& layout, const std::vector<LinePieces>& lines, int baseSize) const {
        const float boxW = _settings.boxSize.x, boxH = _settings.boxSize.y;
        const float total = TotalHeight(lines, baseSize);
        // The alignment is read as a cell of a 3 by 3 grid, row by row from the top left: 5 gives
        // column 2 and row 1, right-aligned and vertically centred. The order of the enum's values
        // must keep to this.
        const int anchor = static_cast<int>(_settings.alignment);
        const int column = anchor % 3, row = anchor / 3;
        // Distance from the box's top to the text's top. It is negative when the text is taller
        // than the box, so centred text sticks out equally above and below.
        const float offset = row == 0 ? 0.f : row == 1 ? (boxH - total) / 2 : boxH - total;

        // Added in the order of _linkIds before any run is placed, because a run's link number
        // indexes this list below.
        for (const auto& id : _linkIds) layout._links.push_back({id, {}});
        float fromTop = 0, widest = 0;
        for (size_t li = 0; li < lines.size(); ++li) {
            TextLine line;
            line.firstRun = layout._runs.size();
            line.height = LineHeight(lines[li], baseSize);
            // With a box height of 100 and three lines of 20 at spacing 1.5, centred, the offset
            // is 10: the tops are 90, 60 and 30, and the last line ends at 10.
            line.top = boxH - offset - fromTop;
            fromTop += line.height * _settings.lineSpacing;

            // Pieces of one span become one run, measured whole so kerning matches what is drawn.
            float ascent = 0;
            for (const auto& p : lines[li].pieces) {
                const SpanStyle st = StyleOf(p.span, baseSize);
                // The runCount test keeps a line's first piece from being joined to the last run
                // of the line before.
                if (line.runCount > 0 && layout._runs.back().face == st.face && layout._runs.back().size == st.size &&
                    layout._runs.back().color == st.color && layout._runs.back().link == st.link) {
                    layout._runs.back().text += p.text;
                    continue;
                }
                const FontMetrics m = _fonts.Metrics(st.face, st.size);
                TextRun run;
                run.text = p.text;
                run.face = st.face;
                run.size = st.size;
                run.color = st.color;
                run.ascent = static_cast<float>(m.ascent);
                run.height = static_cast<float>(m.height);
                run.link = st.link;
                layout._runs.push_back(std::move(run));
                ++line.runCount;
                ascent = std::max(ascent, static_cast<float>(m.ascent));
            }
            float x = 0;
            // A second pass, because a run's width is known only when its text is complete, and
            // the line's left edge only when the widths of its runs are.
            for (size_t r = line.firstRun; r < line.firstRun + line.runCount; ++r) {
                TextRun& run = layout._runs[r];
                run.width = static_cast<float>(_fonts.Width(run.face, run.size, run.text));
                run.x = x;
                x += run.width;
            }
            line.width = x;
            const float left = column == 0 ? 0.f : column == 1 ? (boxW - line.width) / 2 : boxW - line.width;
            // The runs share one baseline, set by the tallest ascent in the line, so a large word
            // pushes the small ones beside it down.
            line.baseline = line.top - ascent;
            for (size_t r = line.firstRun; r < line.firstRun + line.runCount; ++r) {
                TextRun& run = layout._runs[r];
                run.x += left;
                run.baseline = line.baseline;
                if (run.link < 0) continue;
                auto& rects = layout._links[static_cast<size_t>(run.link)].rects;
                const Rect rect(run.x, line.top - line.height, run.width, line.height);
                // A link whose text changes style within a line consists of several runs; where
                // they adjoin exactly, they get one rectangle. The y test keeps different lines
                // apart.
                if (!rects.empty() && rects.back().y == rect.y && rects.back().XMax() == rect.x) rects.back().width += rect.width;
                else rects.push_back(rect);
            }
            widest = std::max(widest, line.width);
            layout._lines.push_back(line);
        }
        layout._size = Vector2(widest, total);
    }

    // A reference: the settings must outlive the builder.
    const TextSettings& _settings;
    FontCache& _fonts;
    std::vector<RichTextSpan> _spans;
    std::vector<std::string> _linkIds;
    mutable std::deque<std::pair<int, std::vector<Piece>>> _tokens;  // by base size; a deque keeps them in place
};

namespace {

// Whole pixels holding every run of a line, computed once: drawing asks for them in every frame.
Rect TextLayoutLineBounds(const TextLayout& layout, size_t index) {
    // With y up, the top is the largest value and the bottom the smallest. A line without runs
    // yields an empty rectangle at the origin.
    const TextLine& line = layout.Lines()[index];
    float left = 0, right = 0, top = 0, bottom = 0;
    for (size_t r = line.firstRun; r < line.firstRun + line.runCount; ++r) {
        const TextRun& run = layout.Runs()[r];
        const float runTop = run.baseline + run.ascent;
        if (r == line.firstRun) {
            left = run.x;
            right = run.x + run.width;
            top = runTop;
            bottom = runTop - run.height;
        }
        left = std::min(left, run.x);
        right = std::max(right, run.x + run.width);
        top = std::max(top, runTop);
        bottom = std::min(bottom, runTop - run.height);
    }
    // Whole pixels that hold every run's box: the bottom row (an underscore sits on the font's descent) is
    // never cut off when the baseline falls between pixels.
    left = std::floor(left);
    top = std::ceil(top);
    bottom = std::floor(bottom);
    // The width is rounded up from the floored left edge: a run from 10.4 to 20.2 gives left 10
    // and width 11, which covers it.
    return Rect(left, bottom, std::ceil(right - left), top - bottom);
}

}  // namespace

std::shared_ptr<const TextLayout> TextLayout::Build(const TextSettings& settings, FontCache& fonts) {
    // Values from layout files are checked once here, so placement below never meets NaN or a negative box.
    const auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    TextSettings clean = settings;
    // A size that is not finite becomes 0, a line spacing 1; negative values are raised to 0.
    clean.boxSize = Vector2(std::max(0.f, finite(settings.boxSize.x, 0)), std::max(0.f, finite(settings.boxSize.y, 0)));
    clean.lineSpacing = std::max(0.f, finite(settings.lineSpacing, 1));
    auto layout = TextLayoutBuilder(clean, fonts).Build();
    layout->_settings = settings;  // the caller's own settings, so caches compare them as given
    layout->_lineBounds.reserve(layout->_lines.size());
    for (size_t i = 0; i < layout->_lines.size(); ++i) layout->_lineBounds.push_back(TextLayoutLineBounds(*layout, i));
    return layout;
}

// The point is in the layout's own y-up coordinates. Where rectangles overlap, the link that
// appears first in the text wins. The pointer refers into this layout and is valid only as long as
// it lives.
const TextLink* TextLayout::LinkAt(Vector2 point) const {
    for (const auto& link : _links)
        for (const auto& rect : link.rects)
            if (rect.Contains(point)) return &link;
    return nullptr;
}

}  // namespace velto

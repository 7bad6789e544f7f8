/*
 * Holds a text with its settings and turns them into a cached TextLayout on demand. Setters skip
 * equal values and otherwise mark the layout or just the drawing dirty; nothing is shaped there.
 * Layout() gathers the present state through Settings() and asks the cache, and drawing, measuring
 * and link lookup all read that same result.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/render/RichText.h"
#include "engine/ui/UiTransform.h"

namespace velto {

// The usual dark grey of interface texts.
Text::Text() { _color = Color::FromRGBA8(50, 50, 50); }

void Text::SetText(std::string text) {
    if (_text == text) return;
    _text = std::move(text);
    Changed();
}

void Text::SetFontSize(int size) {
    // Clamped before the comparison, so -5 on a text already at size 0 counts as no change.
    size = std::max(size, 0);
    if (_fontSize == size) return;
    _fontSize = size;
    Changed();
}

void Text::SetFontStyle(FontStyle style) {
    if (_fontStyle == style) return;
    _fontStyle = style;
    Changed();
}

void Text::SetAlignment(TextAnchor alignment) {
    if (_alignment == alignment) return;
    _alignment = alignment;
    // Only a redraw is requested; the new alignment reaches the layout through Settings() when
    // Layout() is next called.
    MarkDrawDirty();
}

void Text::SetWrap(bool wrap) {
    if (_wrap == wrap) return;
    _wrap = wrap;
    Changed();
}

void Text::SetLineSpacing(float spacing) {
    if (_lineSpacing == spacing) return;
    _lineSpacing = spacing;
    Changed();
}

void Text::SetBestFit(bool bestFit) {
    if (_bestFit == bestFit) return;
    _bestFit = bestFit;
    Changed();
}

void Text::SetBestFitSizes(int minSize, int maxSize) {
    minSize = std::max(minSize, 1);
    // Uses the corrected minimum, so the range is never reversed: (20, 10) becomes 20 to 20, and
    // (0, 0) becomes 1 to 1.
    maxSize = std::max(maxSize, minSize);
    if (_minSize == minSize && _maxSize == maxSize) return;
    _minSize = minSize;
    _maxSize = maxSize;
    Changed();
}

void Text::SetRichText(bool richText) {
    if (_richText == richText) return;
    _richText = richText;
    Changed();
}

TextSettings Text::Settings() const {
    TextSettings s;
    s.text = _text;
    s.fontSize = _fontSize;
    s.bold = _fontStyle == FontStyle::Bold || _fontStyle == FontStyle::BoldAndItalic;
    s.italic = _fontStyle == FontStyle::Italic || _fontStyle == FontStyle::BoldAndItalic;
    if (GetNode()) {
        const Rect r = GetNode()->Transform().GetRect();
        // A rectangle can come out with a negative size; the layout gets 0 instead.
        s.boxSize = Vector2(std::max(r.width, 0.f), std::max(r.height, 0.f));
    }
    s.alignment = _alignment;
    s.wrap = _wrap;
    s.lineSpacing = _lineSpacing;
    s.bestFit = _bestFit;
    s.minSize = _minSize;
    s.maxSize = _maxSize;
    // Colours are baked into rasterized lines; the fade's alpha is applied when drawing instead.
    const Color drawn = DrawnColor();
    // Alpha is taken from _color alone, so a fade in progress leaves these settings equal from
    // frame to frame and needs no new layout.
    s.color = Color(drawn.r, drawn.g, drawn.b, _color.a);
    s.richText = _richText;
    return s;
}

const std::shared_ptr<const TextLayout>& Text::Layout() const { return _cache.Get(Settings()); }

std::string Text::PlainText() const { return _richText ? RichText::StripTags(_text) : _text; }

std::string Text::LinkAt(Vector2 screenPoint) const {
    if (!GetNode()) return {};
    Vector2 local;
    if (!UiTransform::ScreenToLocal(*GetNode(), screenPoint, local)) return {};
    const Rect r = GetNode()->Transform().GetRect();
    // Local space starts at the pivot, the layout's at the rectangle's lower-left corner: with r.x
    // at -100, a local x of -70 becomes 30.
    const TextLink* link = Layout()->LinkAt(Vector2(local.x - r.x, local.y - r.y));
    return link ? link->id : std::string();
}

float Text::PreferredSize(int axis) const { return axis == 0 ? PreferredWidth() : PreferredHeight(); }

void Text::Draw(const DrawContext& context) {
    if (_text.empty()) return;
    const float alpha = FadeTint().a;
    // Both alphas are tested before Layout(), so an invisible text costs no shaping here.
    if (alpha <= 0 || _color.a <= 0) return;
    const auto& layout = Layout();
    const Affine2& m = context.toScreen;
    const Vector2 origin = m.Apply({context.rect.x, context.rect.y});
    // The two vectors are the screen steps of one local unit along x and y, which carry the node's
    // scale and rotation to the glyphs.
    context.list.AddText(layout, origin, Vector2(m.a, m.b), Vector2(m.c, m.d), alpha);
}

void Text::OnRectTransformChanged() { MarkDrawDirty(); }

void Text::Changed() { MarkLayoutDirty(); }

}  // namespace velto

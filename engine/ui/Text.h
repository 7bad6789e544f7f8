#pragma once
// A text in its rectangle: font size and style, alignment, wrapping, line spacing, best fit and rich-text tags
// (<color=#RRGGBBAA>, <color=#RRGGBB>, <color=red>, <b>, <i>, <size=N>, <link=ID>; anything else shows as
// written). The layout is built only when the text, a setting or the rectangle's size changes.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FieldTraits.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextLayoutCache.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchorField.h"

namespace velto {

VELTO_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)

class Text : public Graphic, public ILayoutElement {
public:
    Text();

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);

    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle style);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment);
    // Lines break at spaces to fit the width (otherwise they overflow it).
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    // The largest size in [MinSize, MaxSize] that fits the rectangle.
    bool BestFit() const { return _bestFit; }
    void SetBestFit(bool bestFit);
    int BestFitMinSize() const { return _minSize; }
    int BestFitMaxSize() const { return _maxSize; }
    void SetBestFitSizes(int minSize, int maxSize);
    bool RichText() const { return _richText; }
    void SetRichText(bool richText);

    // The layout for the current text, settings and rectangle size.
    const std::shared_ptr<const TextLayout>& Layout() const;
    // The font size in use (the best-fit size when best fit is on).
    int ShownFontSize() const { return Layout()->FontSize(); }
    // What a reader sees: the text without its recognised tags.
    std::string PlainText() const;

    // Width of the widest line unwrapped, height of all lines wrapped to the rectangle's width.
    float PreferredWidth() const { return Layout()->PreferredWidth(); }
    float PreferredHeight() const { return Layout()->PreferredHeight(); }

    // The identifier of the <link=ID> under a screen point, or empty.
    std::string LinkAt(Vector2 screenPoint) const;

    // How many times a layout was built (text shaping happens only when something changed).
    uint64_t LayoutBuildCount() const { return _cache.BuildCount(); }

    void Draw(const DrawContext& context) override;

    float MinSize(int) const override { return 0; }
    float PreferredSize(int axis) const override;
    float FlexibleSize(int) const override { return -1; }

protected:
    void OnRectTransformChanged() override;

private:
    TextSettings Settings() const;
    void Changed();

    std::string _text;
    int _fontSize = 14;
    FontStyle _fontStyle = FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
    float _lineSpacing = 1.0f;
    bool _bestFit = false;
    int _minSize = 10;
    int _maxSize = 40;
    bool _richText = true;

    mutable TextLayoutCache _cache;

    VELTO_COMPONENT(Text, Graphic,
                    FIELDS(_text, _fontSize, _fontStyle, _alignment, _wrap, _lineSpacing, _bestFit, _minSize,
                           _maxSize, _richText),
                    METHODS(SetText, SetFontSize, SetBestFit));
};

}  // namespace velto

/*
 * Fills a row's texts and works out how high a row would be without creating it. Both paths take
 * their strings from ShownTexts, so the measured text is the text later shown. The height is built
 * up from the layout group's padding and spacing and a text layout made with each field's own
 * settings.
 */
#include "app/engagement/NotificationsItem.h"

#include <algorithm>

#include "engine/platform/Utf8.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace velto {
namespace {

// The wrapped height a row's text takes at `width`, as its own layout will build it.
float NotificationsTextHeight(const Text* text, const std::string& shown, float width) {
    TextSettings s;
    s.text = shown;
    s.fontSize = text->FontSize();
    s.bold = text->GetFontStyle() == FontStyle::Bold || text->GetFontStyle() == FontStyle::BoldAndItalic;
    s.italic = text->GetFontStyle() == FontStyle::Italic || text->GetFontStyle() == FontStyle::BoldAndItalic;
    // The width is clamped because the padding can be wider than a narrow or zero row.
    s.boxSize = Vector2(std::max(width, 0.f), 0);
    s.alignment = text->Alignment();
    s.wrap = text->Wrap();
    s.lineSpacing = text->LineSpacing();
    s.bestFit = text->BestFit();
    s.minSize = text->BestFitMinSize();
    s.maxSize = text->BestFitMaxSize();
    s.richText = text->RichText();
    return TextLayout::Build(s)->PreferredHeight();
}

}  // namespace

NotificationsItem::Shown NotificationsItem::ShownTexts(const NotificationsItemInfo& info) {
    // The cut comes before the prefix is added, so a date line can reach 4000 + 6 bytes.
    return {std::string(Utf8::Prefix(info._title, MAX_TEXT_BYTES)),
            std::string(Utf8::Prefix(info._content, MAX_TEXT_BYTES)),
            DATE_PREFIX + std::string(Utf8::Prefix(info._date, MAX_TEXT_BYTES))};
}

void NotificationsItem::SetInfo(const NotificationsItemInfo& info) {
    Shown shown = ShownTexts(info);
    if (_title) _title->SetText(std::move(shown.title));
    if (_content) _content->SetText(std::move(shown.content));
    if (_date) _date->SetText(std::move(shown.date));
}

float NotificationsItem::MeasureHeight(const NotificationsItemInfo& info, float width) const {
    const auto* group = GetNode() ? GetNode()->GetComponent<VerticalLayoutGroup>() : nullptr;
    const RectOffset padding = group ? group->Padding() : RectOffset{};
    const float spacing = group ? group->Spacing() : 0;
    const float inner = width - static_cast<float>(padding.Horizontal());
    const Shown shown = ShownTexts(info);
    float height = static_cast<float>(padding.Vertical());
    int parts = 0;
    for (const auto& [text, value] : {std::pair{_title.get(), &shown.title}, std::pair{_content.get(), &shown.content},
                                      std::pair{_date.get(), &shown.date}}) {
        // A text that is missing or takes no part in the layout adds neither its height nor a gap.
        if (!text || !text->GetNode() || !LayoutUtility::TakesPart(*text->GetNode())) continue;
        height += NotificationsTextHeight(text, *value, inner);
        ++parts;
    }
    // Gaps lie only between parts: vertical padding 20, texts of 30, 60 and 20 and spacing 5 give
    // 130 + 2 * 5 = 140. With no parts the clamp keeps the gap count from becoming -1.
    return height + spacing * static_cast<float>(std::max(parts - 1, 0));
}

}  // namespace velto

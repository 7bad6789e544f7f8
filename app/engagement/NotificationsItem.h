#pragma once
// One row of the notifications page: title, text and the date line.

#include <string>

#include "app/engagement/NotificationsItemInfo.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"

namespace velto {

class NotificationsItem final : public Component {
public:
    static constexpr const char* DATE_PREFIX = "Date: ";
    // Longest text a row shows; a longer one is cut at a whole character.
    static constexpr size_t MAX_TEXT_BYTES = 4000;

    void SetInfo(const NotificationsItemInfo& info);

    // The height this row's layout gives an announcement at a row width, measured with the row's own text
    // settings and spacing, so a list can place rows that do not exist yet. Called on the row template.
    float MeasureHeight(const NotificationsItemInfo& info, float width) const;

private:
    struct Shown {
        std::string title, content, date;
    };
    static Shown ShownTexts(const NotificationsItemInfo& info);

    Ref<Text> _title;    // layout
    Ref<Text> _content;  // layout
    Ref<Text> _date;     // layout

    VELTO_COMPONENT(NotificationsItem, Component, FIELDS(_title, _content, _date));
};

}  // namespace velto

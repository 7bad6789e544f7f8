#pragma once
// One row of the notifications page: title, text and the date line.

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

private:
    Ref<Text> _title;    // layout
    Ref<Text> _content;  // layout
    Ref<Text> _date;     // layout

    VELTO_COMPONENT(NotificationsItem, Component, FIELDS(_title, _content, _date));
};

}  // namespace velto

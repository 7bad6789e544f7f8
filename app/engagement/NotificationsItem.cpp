#include "app/engagement/NotificationsItem.h"

#include "engine/platform/Utf8.h"

namespace velto {

void NotificationsItem::SetInfo(const NotificationsItemInfo& info) {
    if (_title) _title->SetText(std::string(Utf8::Prefix(info._title, MAX_TEXT_BYTES)));
    if (_content) _content->SetText(std::string(Utf8::Prefix(info._content, MAX_TEXT_BYTES)));
    if (_date) _date->SetText(DATE_PREFIX + std::string(Utf8::Prefix(info._date, MAX_TEXT_BYTES)));
}

}  // namespace velto

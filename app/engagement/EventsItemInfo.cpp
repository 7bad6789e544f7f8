#include "app/engagement/EventsItemInfo.h"

#include "app/platform/JsonValue.h"
#include "engine/platform/Browser.h"

namespace velto {

EventsItemInfo EventsItemInfo::FromJson(const JsonNode& entry) {
    EventsItemInfo info;
    info._title = JsonValue::Text(entry["title"]);
    info._thumbUrl = JsonValue::Text(entry["image"]);
    info._date = JsonValue::Text(entry["date_posted"]);
    info._content = JsonValue::Text(entry["content"]);
    info._url = JsonValue::Text(entry["url"]);
    return info;
}

std::vector<EventsItemInfo> EventsItemInfo::ListFromDocument(const JsonNode& document) {
    std::vector<EventsItemInfo> infos;
    const JsonNode events = document["Events"];
    if (!events.IsArray()) return infos;
    const int count = events.Count();
    infos.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) infos.push_back(FromJson(events[i]));
    return infos;
}

bool EventsItemInfo::HasLink() const {
    // "blank" is the backend's word for no address, compared exactly; anything but a web address counts as none.
    if (_url.empty() || _url == "blank") return false;
    return Browser::IsWebAddress(_url);
}

}  // namespace velto

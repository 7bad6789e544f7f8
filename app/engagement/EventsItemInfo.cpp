/*
 * Turns the events document into records, one per entry of its "Events" array, and tells whether a
 * record's address counts as a link.
 */
#include "app/engagement/EventsItemInfo.h"

#include "app/platform/JsonValue.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Utf8.h"

namespace velto {

namespace {

// The limit counts bytes, not characters. With a limit of 100, a three-byte character that starts
// after byte 98 is dropped whole and 98 bytes remain.
std::string EventsTextCut(const JsonNode& node, size_t most) {
    std::string text = JsonValue::Text(node);
    if (text.size() > most) text = std::string(Utf8::Prefix(text, most));
    return text;
}

}  // namespace

EventsItemInfo EventsItemInfo::FromJson(const JsonNode& entry) {
    EventsItemInfo info;
    info._title = EventsTextCut(entry["title"], MAX_TITLE_BYTES);
    // Addresses are not cut, since a shortened one would name something else.
    info._thumbUrl = JsonValue::Text(entry["image"]);
    info._date = EventsTextCut(entry["date_posted"], MAX_DATE_BYTES);
    info._content = EventsTextCut(entry["content"], MAX_CONTENT_BYTES);
    info._url = JsonValue::Text(entry["url"]);
    return info;
}

std::vector<EventsItemInfo> EventsItemInfo::ListFromDocument(const JsonNode& document) {
    std::vector<EventsItemInfo> infos;
    const JsonNode events = document["Events"];
    // A missing or different "Events" value yields an empty list, which the page treats as zero
    // events and not as a failure.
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

#pragma once
// One event or promotion of the events document, in the shape of a news record: title, thumbnail address,
// date as the backend writes it, detail text and web address ("blank" or empty: none).

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct EventsItemInfo {
    std::string _title;
    std::string _thumbUrl;
    std::string _date;
    std::string _content;
    std::string _url;

    static EventsItemInfo FromJson(const JsonNode& entry);
    // The "Events" entries in order; empty when the document has none.
    static std::vector<EventsItemInfo> ListFromDocument(const JsonNode& document);
    // The event names a web address that may be opened and shared.
    bool HasLink() const;
};

}  // namespace velto

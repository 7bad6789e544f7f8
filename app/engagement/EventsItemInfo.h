#pragma once
// One event or promotion of the events document, in the shape of a news record: title, thumbnail address,
// date as the backend writes it, detail text and web address ("blank" or empty: none).

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct EventsItemInfo {
    // Longer texts are cut on whole characters: a row or the detail view lays out its whole text, and a few
    // hundred kilobytes of it hold the screen still for a tenth of a second.
    static constexpr size_t MAX_TITLE_BYTES = 300;
    static constexpr size_t MAX_DATE_BYTES = 100;
    static constexpr size_t MAX_CONTENT_BYTES = 8000;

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

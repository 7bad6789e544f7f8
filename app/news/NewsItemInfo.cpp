/*
 * Copies six texts of a Baseline entry into a row's record. The document's keys differ from the
 * field names: image fills _thumbUrl and link fills _url.
 */
#include "app/news/NewsItemInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

NewsItemInfo NewsItemInfo::FromBaselineEntry(const JsonNode& entry) {
    NewsItemInfo info;
    info._title = JsonValue::Text(entry["title"]);
    info._thumbUrl = JsonValue::Text(entry["image"]);
    info._url = JsonValue::Text(entry["link"]);
    info._date = JsonValue::Text(entry["date_posted"]);
    info._shortDescription = JsonValue::Text(entry["short_desc"]);
    info._content = JsonValue::Text(entry["content"]);
    return info;
}

}  // namespace velto

/*
 * Turns the videos document into a list of plain text records, reading each entry of its "Videos"
 * array through one shared conversion.
 */
#include "app/gallery/VideoItemInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

VideoItemInfo VideoItemInfo::FromJson(const JsonNode& entry) {
    VideoItemInfo info;
    info._title = JsonValue::Text(entry["title"]);
    info._link = JsonValue::Text(entry["link"]);
    info._thumbUrl = JsonValue::Text(entry["thumbnail"]);
    info._date = JsonValue::Text(entry["date_posted"]);
    return info;
}

std::vector<VideoItemInfo> VideoItemInfo::ListFromDocument(const JsonNode& document) {
    std::vector<VideoItemInfo> list;
    // A missing key or a value of another kind ends here with an empty list, so callers need no
    // separate check.
    const JsonNode entries = document["Videos"];
    if (!entries.IsArray()) return list;
    list.reserve(static_cast<size_t>(entries.Count()));
    for (int i = 0; i < entries.Count(); ++i) list.push_back(FromJson(entries[i]));
    return list;
}

}  // namespace velto

/*
 * Turns the parsed albums document into records, one for each array entry, with the fields read by
 * key through JsonValue.
 */
#include "app/gallery/AlbumInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

AlbumInfo AlbumInfo::FromJson(const JsonNode& entry) {
    AlbumInfo info;
    info._albumID = JsonValue::Int(entry["id"]);
    info._albumName = JsonValue::Text(entry["title"]);
    info._dateCreated = JsonValue::Text(entry["date_created"]);
    info._imageURL = JsonValue::Text(entry["image"]);
    info._albumPhotosCount = JsonValue::Int(entry["counter"]);
    return info;
}

std::vector<AlbumInfo> AlbumInfo::ListFromDocument(const JsonNode& document) {
    std::vector<AlbumInfo> list;
    const JsonNode entries = document["Albums"];
    // An empty list is not treated as a failure by the gallery: it builds one blank page and
    // counts the list as loaded.
    if (!entries.IsArray()) return list;
    list.reserve(static_cast<size_t>(entries.Count()));
    for (int i = 0; i < entries.Count(); ++i) list.push_back(FromJson(entries[i]));
    return list;
}

}  // namespace velto

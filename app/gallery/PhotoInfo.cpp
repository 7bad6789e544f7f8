/*
 * Turns an album document into its list of photos, numbering each by its index in "Images", which
 * Photo later uses in its log.
 */
#include "app/gallery/PhotoInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

std::vector<PhotoInfo> PhotoInfo::ListFromDocument(const JsonNode& document) {
    std::vector<PhotoInfo> list;
    const JsonNode entries = document["Images"];
    if (!entries.IsArray()) return list;
    list.reserve(static_cast<size_t>(entries.Count()));
    for (int i = 0; i < entries.Count(); ++i) list.push_back({i, JsonValue::Text(entries[i]["image"])});
    return list;
}

}  // namespace velto

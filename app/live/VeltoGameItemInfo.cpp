/*
 * Turns the league-apps document into plain records for the rows, one per array entry and in the
 * document's order.
 */
#include "app/live/VeltoGameItemInfo.h"

#include "app/live/LiveDocument.h"
#include "app/platform/JsonValue.h"

namespace velto {

VeltoGameItemInfo VeltoGameItemInfo::FromEntry(const JsonNode& entry) {
    VeltoGameItemInfo info;
    info._appBundleID = JsonValue::Text(entry["bundleId"]);
    info._appleID = JsonValue::Text(entry["appleId"]);
    info._appName = JsonValue::Text(entry["title"]);
    info._appLogoUrl = JsonValue::Text(entry["image"]);
    info._publisherName = JsonValue::Text(entry["publisher"]);
    info._appDescription = JsonValue::Text(entry["description"]);
    return info;
}

std::vector<VeltoGameItemInfo> VeltoGameItemInfo::ListFromDocument(const JsonNode& document) {
    std::vector<VeltoGameItemInfo> list;
    // A missing or empty array gives a missing node, so the loop adds nothing and the caller gets
    // an empty list.
    const JsonNode apps = LiveDocument::Entries(document, "Velto Games");
    // Entries are not filtered: three in the array give three records, even if some lack a field.
    for (int i = 0; i < apps.Count(); ++i) list.push_back(FromEntry(apps[i]));
    return list;
}

}  // namespace velto

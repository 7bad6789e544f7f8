/*
 * Turns the parsed transactions document into row records, one per array entry and in the array's
 * order.
 */
#include "app/league/TransactionItemInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

TransactionItemInfo TransactionItemInfo::FromJson(const JsonNode& entry) {
    TransactionItemInfo info;
    info._date = JsonValue::Text(entry["date_posted"]);
    info._description = JsonValue::Text(entry["content"]);
    // The team id decides before the logo is read: id 0 stores "default" even if the entry carries
    // a logo address, while id 7 stores the address as sent.
    info._teamLogo = JsonValue::Int(entry["teamId"]) != 0 ? JsonValue::Text(entry["logo"]) : DEFAULT_LOGO;
    return info;
}

std::vector<TransactionItemInfo> TransactionItemInfo::ListFromDocument(const JsonNode& document) {
    std::vector<TransactionItemInfo> list;
    const JsonNode entries = document["Transactions"];
    if (!entries.IsArray()) return list;  // an object or a text lists nothing
    list.reserve(static_cast<size_t>(entries.Count()));
    for (int i = 0; i < entries.Count(); ++i) list.push_back(FromJson(entries[i]));
    return list;
}

}  // namespace velto

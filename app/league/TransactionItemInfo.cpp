#include "app/league/TransactionItemInfo.h"

#include "app/league/LeagueJson.h"

namespace velto {

TransactionItemInfo TransactionItemInfo::FromJson(const JsonNode& entry) {
    TransactionItemInfo info;
    info._date = LeagueJson::Text(entry["date_posted"]);
    info._description = LeagueJson::Text(entry["content"]);
    info._teamLogo = LeagueJson::Int(entry["teamId"]) != 0 ? LeagueJson::Text(entry["logo"]) : DEFAULT_LOGO;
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

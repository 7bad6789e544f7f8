/*
 * Turns a players document into records: ListFromDocument walks the array and hands its objects to
 * FromJson, which reads the fields by key.
 */
#include "app/league/PlayerItemInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

// Rank, biography and the ranked value's text are not read here. They keep their defaults until a
// caller sets them, so a fresh record counts as unranked.
PlayerItemInfo PlayerItemInfo::FromJson(const JsonNode& entry) {
    PlayerItemInfo info;
    info._id = JsonValue::Int(entry["personId"]);
    info._firstName = JsonValue::Text(entry["firstName"]);
    info._familyName = JsonValue::Text(entry["lastName"]);
    info._playerImageURL = JsonValue::Text(entry["photo"]);
    info._playerShirtNumber = JsonValue::Text(entry["jersey_number"]);
    info._playerPosition = JsonValue::Text(entry["position"]);
    info._playerTeamLogoURL = JsonValue::Text(entry["t1"]);
    info._teamName = JsonValue::Text(entry["teamName"]);
    info._teamCode = JsonValue::Text(entry["teamCode"]);
    info._ppg = JsonValue::Float(entry["sPointsAverage"]);
    info._rpg = JsonValue::Float(entry["sReboundsTotalAverage"]);
    info._apg = JsonValue::Float(entry["sAssistsAverage"]);
    return info;
}

std::vector<PlayerItemInfo> PlayerItemInfo::ListFromDocument(const JsonNode& document) {
    std::vector<PlayerItemInfo> players;
    const JsonNode list = document["Players"];
    // Only an array lists players; anything else under the key lists none.
    const int count = list.IsArray() ? list.Count() : 0;
    // The full count is an upper bound: five entries of which one is a bare number give four
    // records.
    players.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (list[i].IsObject()) players.push_back(FromJson(list[i]));  // a bare value is no player
    return players;
}

}  // namespace velto

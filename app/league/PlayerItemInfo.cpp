#include "app/league/PlayerItemInfo.h"

#include "app/league/LeagueJson.h"

namespace velto {

PlayerItemInfo PlayerItemInfo::FromJson(const JsonNode& entry) {
    PlayerItemInfo info;
    info._id = LeagueJson::Int(entry["personId"]);
    info._firstName = LeagueJson::Text(entry["firstName"]);
    info._familyName = LeagueJson::Text(entry["lastName"]);
    info._playerImageURL = LeagueJson::Text(entry["photo"]);
    info._playerShirtNumber = LeagueJson::Text(entry["jersey_number"]);
    info._playerPosition = LeagueJson::Text(entry["position"]);
    info._playerTeamLogoURL = LeagueJson::Text(entry["t1"]);
    info._teamName = LeagueJson::Text(entry["teamName"]);
    info._teamCode = LeagueJson::Text(entry["teamCode"]);
    info._ppg = LeagueJson::Float(entry["sPointsAverage"]);
    info._rpg = LeagueJson::Float(entry["sReboundsTotalAverage"]);
    info._apg = LeagueJson::Float(entry["sAssistsAverage"]);
    return info;
}

std::vector<PlayerItemInfo> PlayerItemInfo::ListFromDocument(const JsonNode& document) {
    std::vector<PlayerItemInfo> players;
    const JsonNode list = document["Players"];
    // Only an array lists players; anything else under the key lists none.
    const int count = list.IsArray() ? list.Count() : 0;
    players.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (list[i].IsObject()) players.push_back(FromJson(list[i]));  // a bare value is no player
    return players;
}

}  // namespace velto

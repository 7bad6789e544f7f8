#include "app/league/StandingsItemInfo.h"

#include "app/league/LeagueJson.h"

namespace velto {

StandingsItemInfo StandingsItemInfo::FromJson(const JsonNode& game) {
    StandingsItemInfo info;
    info._homeTeamName = LeagueJson::Text(game["homeTeam"]);
    info._awayTeamName = LeagueJson::Text(game["awayTeam"]);
    info._homeTeamCode = LeagueJson::Text(game["homeCode"]);
    info._awayTeamCode = LeagueJson::Text(game["awayCode"]);
    info._homeScore = LeagueJson::Int(game["homeScore"]);
    info._awayScore = LeagueJson::Int(game["awayScore"]);
    info._homeTeamURL = LeagueJson::Text(game["homeImage"]);
    info._awayTeamURL = LeagueJson::Text(game["awayImage"]);
    info._status = LeagueJson::Text(game["status"]);
    return info;
}

}  // namespace velto

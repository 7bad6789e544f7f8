/*
 * Turns one game object of a playoff round into the plain record that a game row shows, reading
 * each field separately through JsonValue, the two scores as whole numbers and everything else as
 * text.
 */
#include "app/league/StandingsItemInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

StandingsItemInfo StandingsItemInfo::FromJson(const JsonNode& game) {
    StandingsItemInfo info;
    info._homeTeamName = JsonValue::Text(game["homeTeam"]);
    info._awayTeamName = JsonValue::Text(game["awayTeam"]);
    info._homeTeamCode = JsonValue::Text(game["homeCode"]);
    info._awayTeamCode = JsonValue::Text(game["awayCode"]);
    info._homeScore = JsonValue::Int(game["homeScore"]);
    info._awayScore = JsonValue::Int(game["awayScore"]);
    info._homeTeamURL = JsonValue::Text(game["homeImage"]);
    info._awayTeamURL = JsonValue::Text(game["awayImage"]);
    info._status = JsonValue::Text(game["status"]);
    return info;
}

}  // namespace velto

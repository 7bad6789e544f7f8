#pragma once
// One playoff game of a round.

#include <string>

#include "engine/platform/Json.h"

namespace velto {

struct StandingsItemInfo {
    std::string _homeTeamName, _awayTeamName;  // "homeTeam", "awayTeam"
    std::string _homeTeamCode, _awayTeamCode;  // "homeCode", "awayCode"
    int _homeScore = 0, _awayScore = 0;        // "homeScore", "awayScore"
    std::string _homeTeamURL, _awayTeamURL;    // "homeImage", "awayImage", carried
    std::string _status;                       // "status", shown as sent

    static StandingsItemInfo FromJson(const JsonNode& game);
};

}  // namespace velto
